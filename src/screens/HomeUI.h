// The home overlay: the screen over the gameplay screen for the whole life of one level.
//
// Before the run it is the between-run shop: fire-rate and damage upgrades paid in coins (or for
// a rewarded video when the player cannot pay), the x2-start button that raises the first shooter
// one level for a video, and the gun collection. While running it shows the level progress bar.
// At a merge-battle finish it shows the fight button and the buy-gun button, whose price rises
// with every gun bought with coins on the level and is carried over to the next level on a win.
//
// Coins: upgrades are paid from Profile::CoinAmount at once. Guns are paid from `amountMoney`
// (profile coins + coins of this run - coins spent on guns), and the spend is only recorded in
// Gameplay::CoinsLost: the result screens settle it with the profile.
// Rewards of rewarded videos are granted only on RewardedVideoState::Watched.
//
// The screen manager creates a fresh instance for every level and destroys it on close, so every
// field below starts from its authored value at each level.
#pragma once

#include "framework/SceneBase.h"
#include "platform/Assets.h"
#include "platform/Tween.h"
#include "run/DataConfig.h"
#include "run/RunScreens.h"

#include <string>

namespace sr {

class Button;
class Image;
class Text;

class HomeUI final : public Scene, public HomeOverlay {
  SR_COMPONENT(HomeUI)

  static constexpr float kHandHintDelay = 4.0f;  // s of idling at the finish before the buy hint

  // ---- Fields (widgets configured in the layout) ----
  Ref<GameObject> UpdateUIGO;  // the whole pre-run shop
  Ref<Button> fireRateBtt, DmgBtt;
  Ref<Text> fireRatePriceTxt, DmgPriceTxt;
  Ref<Text> fireRateLvTxtOld, fireRateLvTxtNew;
  Ref<Text> DmgLvTxtOld, DmgLvTxtNew;
  int32_t fireRatePriceInt = 0, DmgPriceInt = 0;  // coins
  AssetRef<DataConfigSO> dataConfigSO;
  Ref<GameObject> updateArrowFireRate, updateArrowDmg;  // invite an upgrade (coins or video)
  Ref<GameObject> adsFirerate, adsDmg;                  // video badges: offered for a video
  Ref<Text> lvTxtNew, LvTxtOld;                         // ends of the progress bar
  Ref<Image> processBar;                                // level progress (fill amount)
  Ref<GameObject> progress;  // the bar with its two level numbers; hidden in the merge battle,
                             // where it would cover the far arena
  Ref<Button> x2Bigger;
  Ref<Button> fn3BuyGun;
  Ref<Text> fn3BuyText;
  int32_t fn3BuyInt = 0;    // current gun price, coins
  int32_t buyGunCount = 0;  // guns bought with coins on this level
  Ref<GameObject> hand;        // swipe hint over the shop
  Ref<GameObject> handBuyGun;  // hint over the buy-gun button (its HandEffect bobs it)
  Ref<GameObject> FightButton;
  Ref<GameObject> popUpCard;        // carries a PopUpNewGun
  Ref<GameObject> collectionBtt;
  Ref<GameObject> collectionPanel;  // carries a PanelCollectionController
  Ref<GameObject> buyGun2Ads, buyGun16Ads;  // video badges of the buy button (normal, hard level)
  Ref<GameObject> buyGunAds;                // the one that applies to this level
  Tween tweener;             // pulse of x2Bigger
  Tween tweener4, tweener5;  // pulses of the two arrows
  int32_t amountMoney = 0;   // coins available for guns during the finish
  Tween tweener1, tweener2;  // first and looping leg of the hand hint
  Tween tweener3;            // pulse of fn3BuyGun
  float delayTime = kHandHintDelay;  // s left before handBuyGun shows
  bool fighting = false;

  // ---- Class-wide ----
  static HomeUI* Instance();  // the live home overlay, or null

  // The tuning record: the configured asset's, else the gameplay screen's.
  const sr::DataConfig& dataConfig() const;

  // ---- Called by the run (HomeOverlay) ----
  void SetProgressBar(float percent) override;  // fill of processBar (clamped by the image)
  void CloseUpdate() override;
  void HideBuyGunBtt() override;
  void EndTween() override;
  void SetMoneyBuyGun() override;
  // Shows FightButton, then the buy-gun button (ShowBuyGunButton).
  void ShowFightButton() override;

  // ---- Bound to the layout's controls ----
  void OnFirerateUpgrade();
  void OnDmgUpgrate();
  void OnClickBigger();
  void OnClickBuyGun();
  void Fight();
  void OpenCollection();
  void CloseCollection();
  void ShowBuyGunButton();
  void ShowPopUpNewGun(int32_t max);

  // Recomputes the gun price and shows it (also called by the coin overlay).
  void CheckBuyGun();
  // The coin overlay's refresh during the finish: `owned` coins become the gun budget
  // (amountMoney) and the price is shown again. Nothing without an open home overlay.
  static void OnFinishBudget(int32_t owned);
  // Recomputes both upgrade prices and shows the video badges and arrows for them.
  void CheckUpdateButton();

  // The highest gun card the player has earned on profile level `level`: the card of the shooter
  // level a run on that level starts with (a new card at levels 3, 6, 10 and 15).
  static int32_t EarnedCardIndex(int32_t level);

  // ---- Engine callbacks ----
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One of the two upgrades: its profile level, price per level and widgets.
  struct Upgrade;
  Upgrade FireRate();
  Upgrade Damage();
  void OnUpgrade(const Upgrade& u);
  void LogicUpgrade(const Upgrade& u);
  void ShowUpgradeLevels(const Upgrade& u);
  void AnimHand();
  void UnlockEarnedCards();
  void UpdateHandHint();
  bool joystickUsed_ = false;  // the battle's stick was used: the buy hint, which then sits over
                               // it, stays away
  static std::string LevelEvent(const std::string& what);  // "level_{Profile.Level}_{what}"
};

}  // namespace sr
