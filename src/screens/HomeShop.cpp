/*
 * Sells the two upgrades and the x2 start, and animates the shop around them. Both upgrades share
 * one path: FireRate and Damage describe an upgrade as an Upgrade record, and OnUpgrade charges
 * coins or asks for a video before LogicUpgrade applies it. The profile holds the levels and
 * coins, so prices, badges and arrows are recomputed from it after each change. Start sets up the
 * labels and animations, and CloseUpdate ends them when the run begins.
 */
#include "screens/HomeShop.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/SoundManager.h"
#include "framework/Utility.h"
#include "platform/Button.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/RunScreens.h"
#include "screens/HomeUI.h"
#include "screens/HomeWidgets.h"

#include <algorithm>

namespace sr {

using namespace home_widgets;

// The record points at this shop's own price field, so it must not be used after the shop is gone.
HomeShop::Upgrade HomeShop::FireRate(const HomeUI& home) {
  return {&Profile::LevelFireRate, &Profile::SetLevelFireRate, home.dataConfig().goldPerLvFirerate, &fireRatePriceInt,
          fireRatePriceTxt, fireRateLvTxtOld, fireRateLvTxtNew, &ChildController::UpgradeFirerate,
          "UpgradeFirerateAds", "Upgrade_rate_ads", "UpgradeFireRate"};
}

HomeShop::Upgrade HomeShop::Damage(const HomeUI& home) {
  return {&Profile::LevelDmg, &Profile::SetLevelDmg, home.dataConfig().goldPerLvDmg, &DmgPriceInt,
          DmgPriceTxt, DmgLvTxtOld, DmgLvTxtNew, &ChildController::UpgradeDmg,
          "UpgradeDmgAds", "Upgrade_dame_ads", "UpgradeDmg"};
}

void HomeShop::Start(HomeUI& home) {
  // The first level offers no shop.
  if (Profile::Level() == 1) {
    SetActive(fireRateBtt, false);
    SetActive(DmgBtt, false);
    SetActive(x2Bigger, false);
  }
  ShowUpgradeLevels(FireRate(home));
  ShowUpgradeLevels(Damage(home));
  if (x2Bigger) tweener = ScreenTweens::HeartBeat(x2Bigger->transform(), 1.1f, 0.5f);
  CheckUpdateButton(home);
  AnimHand(home);
}

void HomeShop::CloseUpdate() {
  // Both legs of the hand hint are killed, since either may be the one running.
  tweener2.Kill();
  tweener1.Kill();
  SetActive(UpdateUIGO, false);
  tweener.Kill(true);  // an endless pulse just stops
  tweener4.Kill();
  tweener5.Kill();
}

// The price grows with the current level: at level 3 and 50 gold per level the labels read 3 and 4
// and the price is 150.
void HomeShop::ShowUpgradeLevels(const Upgrade& u) {
  SetLabel(u.levelOld, std::to_string(u.level()));
  SetLabel(u.levelNew, std::to_string(u.level() + 1));
  *u.price = u.level() * u.goldPerLevel;
  SetLabel(u.priceText, Utility::Convert(*u.price));
}

// Handles both upgrades together because paying for one can put the other out of reach. With 120
// coins and prices of 150 and 100, only the fire rate gets a video badge; an exact match counts as
// affordable.
void HomeShop::CheckUpdateButton(const HomeUI& home) {
  const int32_t coins = Profile::CoinAmount();
  fireRatePriceInt = Profile::LevelFireRate() * home.dataConfig().goldPerLvFirerate;
  DmgPriceInt = Profile::LevelDmg() * home.dataConfig().goldPerLvDmg;
  // The badges are set before the arrows, which read whether a badge is visible.
  SetActive(adsFirerate, coins < fireRatePriceInt);
  SetActive(adsDmg, coins < DmgPriceInt);
  // The arrow invites either way: for coins, or for a video while the badge is on screen.
  SetActive(updateArrowFireRate, coins >= fireRatePriceInt || VisibleInHierarchy(adsFirerate));
  SetActive(updateArrowDmg, coins >= DmgPriceInt || VisibleInHierarchy(adsDmg));
  RestartPulse(tweener4, updateArrowFireRate ? updateArrowFireRate->transform() : nullptr, 1.2f, 0.5f);
  RestartPulse(tweener5, updateArrowDmg ? updateArrowDmg->transform() : nullptr, 1.2f, 0.5f);
}

void HomeShop::OnFirerateUpgrade(HomeUI& home) { OnUpgrade(home, FireRate(home)); }
void HomeShop::OnDmgUpgrate(HomeUI& home) { OnUpgrade(home, Damage(home)); }

void HomeShop::OnUpgrade(HomeUI& home, const Upgrade& u) {
  const int32_t price = u.level() * u.goldPerLevel;
  *u.price = price;
  if (Profile::CoinAmount() < price) {
    // The reward goes to the overlay that asked, if it is still open; `u` points into its shop.
    Ads::ShowRewardedVideo(u.videoPlace, [self = Ref<HomeUI>(&home), u](RewardedVideoState state) {
      HomeUI* h = self.get();
      if (state != RewardedVideoState::Watched || !h) return;
      h->shop.LogicUpgrade(*h, u);
      Analytics::LogEvent(LevelEvent(u.videoEvent));
    });
    return;
  }
  // Coins are taken before LogicUpgrade, whose button check reads the balance. With 200 coins and
  // a price of 150, 50 remain, and the next price is compared with those 50.
  Profile::SetCoinAmount(Profile::CoinAmount() - price);
  LogicUpgrade(home, u);
  Analytics::LogEvent(LevelEvent(u.coinEvent));
  RunScreens::UpdateMoney(false);
}

void HomeShop::LogicUpgrade(const HomeUI& home, const Upgrade& u) {
  // The new level is stored first because the labels and prices below are read back from the
  // profile. The upgrade is kept even when there is no squad to apply it to.
  u.setLevel(u.level() + 1);
  ShowUpgradeLevels(u);
  if (ChildController* squad = Squad()) (squad->*u.apply)();
  SoundManager::PlaySfx("upgrade");
  CheckUpdateButton(home);
}

void HomeShop::OnClickBigger(HomeUI& home) {
  Ads::ShowRewardedVideo("X2_start_ads", [self = Ref<HomeUI>(&home)](RewardedVideoState state) {
    HomeUI* h = self.get();
    if (state != RewardedVideoState::Watched || !h) return;
    ChildController* squad = Squad();
    Char2048* first = squad && !squad->listChar2048s.empty() ? squad->listChar2048s[0].get() : nullptr;
    // Without a first shooter the level, the sound and the event are all skipped.
    if (!first) return;
    first->currentLevel += 1;
    first->ChangeMatText(first->currentLevel, true);
    SoundManager::PlaySfx("upgrade");
    Analytics::LogEvent(LevelEvent("X2_start_ads"));
    const auto& colors = h->dataConfig().colorConfig;
    // Two below the highest owned card, held inside the list: card 4 gives entry 2, while -1 for a
    // new player gives entry 0.
    size_t i = static_cast<size_t>(std::max(Profile::MaxIndexLevelCard() - 2, 0));
    // The offer ends once the first shooter is past the level of the cards the player owns.
    if (colors.empty() || first->currentLevel > colors[std::min(i, colors.size() - 1)].level)
      SetActive(h->shop.x2Bigger, false);
  });
}

void HomeShop::AnimHand(HomeUI& home) {
  GameObject* h = hand.get();
  if (!h) return;
  Transform* t = h->transform();
  // The first leg brings the hand to -200 in 1 s, and only its completion starts the loop, which
  // then swings between -200 and 200, 2 s each way.
  tweener1 = Tweens::LocalMoveX(t, -200, 1).SetEase(Ease::Linear).OnComplete([self = Ref<HomeUI>(&home), t] {
    if (HomeUI* owner = self.get())
      owner->shop.tweener2 = Tweens::LocalMoveX(t, 200, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  });
}

// The five tweens are left out: they are run-time handles, set up by Start, CheckUpdateButton and
// AnimHand.
void HomeShop::Reflect(FieldVisitor& v) {
  v("UpdateUIGO", UpdateUIGO);
  v("fireRateBtt", fireRateBtt);
  v("DmgBtt", DmgBtt);
  v("fireRatePriceTxt", fireRatePriceTxt);
  v("DmgPriceTxt", DmgPriceTxt);
  v("fireRateLvTxtOld", fireRateLvTxtOld);
  v("fireRateLvTxtNew", fireRateLvTxtNew);
  v("DmgLvTxtOld", DmgLvTxtOld);
  v("DmgLvTxtNew", DmgLvTxtNew);
  v("fireRatePriceInt", fireRatePriceInt);
  v("DmgPriceInt", DmgPriceInt);
  v("updateArrowFireRate", updateArrowFireRate);
  v("updateArrowDmg", updateArrowDmg);
  v("adsFirerate", adsFirerate);
  v("adsDmg", adsDmg);
  v("x2Bigger", x2Bigger);
  v("hand", hand);
}

}  // namespace sr
