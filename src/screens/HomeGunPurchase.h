// The home overlay at a merge-battle finish: the fight button and the buy-gun button, whose price
// rises with every gun bought with coins on the level and is carried over to the next level on a
// win, and the hint over the buy button after a while of idling.
//
// Guns are paid from `amountMoney` (profile coins + coins of this run - coins spent on guns), and
// the spend is only recorded in Gameplay::CoinsLost: the result screens settle it with the
// profile. Without the coins a gun is offered for a rewarded video (before the fight only),
// granted only on RewardedVideoState::Watched.
//
// A part of HomeUI: its fields are the overlay's authored fields of the same names.
#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"

#include <cstdint>

namespace sr {

class Button;
class FieldVisitor;
class HomeUI;
class Text;

class HomeGunPurchase {
 public:
  static constexpr float kHandHintDelay = 4.0f;  // s of idling at the finish before the buy hint

  // ---- Fields (widgets configured in the layout) ----
  Ref<Button> fn3BuyGun;
  Ref<Text> fn3BuyText;
  int32_t fn3BuyInt = 0;    // current gun price, coins
  int32_t buyGunCount = 0;  // guns bought with coins on this level
  Ref<GameObject> handBuyGun;  // hint over the buy-gun button (its HandEffect bobs it)
  Ref<GameObject> FightButton;
  Ref<GameObject> buyGun2Ads, buyGun16Ads;  // video badges of the buy button (normal, hard level)
  Ref<GameObject> buyGunAds;                // the one that applies to this level
  Tween tweener3;                           // pulse of fn3BuyGun
  int32_t amountMoney = 0;                  // coins available for guns during the finish
  float delayTime = kHandHintDelay;         // s left before handBuyGun shows
  bool fighting = false;
  bool joystickUsed = false;  // the battle's stick was used: the buy hint, which then sits over it,
                              // stays away

  // Shows FightButton, then the buy-gun button.
  void ShowFightButton(const HomeUI& home);
  // The budget from the profile and this run, then the button with its price.
  void ShowBuyGunButton(const HomeUI& home);
  void HideBuyGunBtt();
  // The run ended: the buy-gun pulse, button and hint go.
  void EndTween();
  // Carries the raised gun price to the next level.
  void SetMoneyBuyGun(const HomeUI& home);
  // Recomputes the gun price and shows it.
  void CheckBuyGun(const HomeUI& home);
  void OnClickBuyGun(HomeUI& home);
  void Fight(const HomeUI& home);
  // Every frame: counts the idle time at the finish down to the buy hint, until the player first
  // takes the battle's joystick.
  void UpdateHandHint();

  void Reflect(FieldVisitor& v);
};

}  // namespace sr
