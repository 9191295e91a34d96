// The home overlay's between-run shop: the fire-rate and damage upgrades, paid in coins from
// Profile::CoinAmount at once (or for a rewarded video when the player cannot pay), the x2-start
// button that raises the first shooter one level for a video, and the swipe hint over the shop.
// Rewards of rewarded videos are granted only on RewardedVideoState::Watched.
//
// A part of HomeUI: its fields are the overlay's authored fields of the same names.
#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"

#include <cstdint>

namespace sr {

class Button;
class ChildController;
class FieldVisitor;
class HomeUI;
class Text;

class HomeShop {
 public:
  // ---- Fields (widgets configured in the layout) ----
  Ref<GameObject> UpdateUIGO;  // the whole pre-run shop
  Ref<Button> fireRateBtt, DmgBtt;
  Ref<Text> fireRatePriceTxt, DmgPriceTxt;
  Ref<Text> fireRateLvTxtOld, fireRateLvTxtNew;
  Ref<Text> DmgLvTxtOld, DmgLvTxtNew;
  int32_t fireRatePriceInt = 0, DmgPriceInt = 0;  // coins
  Ref<GameObject> updateArrowFireRate, updateArrowDmg;  // invite an upgrade (coins or video)
  Ref<GameObject> adsFirerate, adsDmg;                  // video badges: offered for a video
  Ref<Button> x2Bigger;
  Ref<GameObject> hand;      // swipe hint over the shop
  Tween tweener;             // pulse of x2Bigger
  Tween tweener4, tweener5;  // pulses of the two arrows
  Tween tweener1, tweener2;  // first and looping leg of the hand hint

  // The overlay opens: the first level offers no shop; levels, prices, pulses and the hint.
  void Start(HomeUI& home);
  // The run started: the shop closes and its animations stop.
  void CloseUpdate();
  // Recomputes both upgrade prices and shows the video badges and arrows for them.
  void CheckUpdateButton(const HomeUI& home);
  void OnFirerateUpgrade(HomeUI& home);
  void OnDmgUpgrate(HomeUI& home);
  void OnClickBigger(HomeUI& home);

  void Reflect(FieldVisitor& v);

 private:
  // One of the two upgrades: its profile level, price per level and widgets.
  struct Upgrade {
    int32_t (*level)();
    void (*setLevel)(int32_t);
    int32_t goldPerLevel;
    int32_t* price;
    Ref<Text> priceText, levelOld, levelNew;
    void (ChildController::*apply)();
    const char* videoPlace;
    const char* videoEvent;
    const char* coinEvent;
  };
  Upgrade FireRate(const HomeUI& home);
  Upgrade Damage(const HomeUI& home);
  void OnUpgrade(HomeUI& home, const Upgrade& u);
  void LogicUpgrade(const HomeUI& home, const Upgrade& u);
  void ShowUpgradeLevels(const Upgrade& u);
  void AnimHand(HomeUI& home);
};

}  // namespace sr
