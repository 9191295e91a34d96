// Buying guns for the merge battle from the home overlay: the price rising with each gun bought
// with coins, the spend recorded against the run's coins, the video path, the price carried over
// to the next level, and the idle hint over the buy button.
#include "HomeFixture.h"

#include "framework/Profile.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/RunScreens.h"
#include "screens/HomeUI.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using Events = std::vector<std::string>;

class HomeBuyGunTest : public test::HomeTest {
 protected:
  // The squad has reached a merge-battle goal with `earned` coins collected on the way.
  void ReachTheFinish(int32_t earned) {
    Gameplay::SetCoinsEarned(earned);
    gameplay().isGoal = true;
    home().ShowFightButton();
    Step();
  }
  GameObject* buyButton() { return home().gunPurchase.fn3BuyGun->gameObject(); }
  int32_t step() { return home().dataConfig().baseMoneyBuyGun; }
};

TEST_F(HomeBuyGunTest, EachGunBoughtWithCoinsRaisesThePriceAndTheWinCarriesItOver) {
  Boot({.level = 2, .coins = 100, .baseMoneyBuyGun = 0});
  ASSERT_GT(step(), 0);
  ReachTheFinish(6 * step());
  EXPECT_TRUE(Visible(home().gunPurchase.FightButton.get()));
  ASSERT_TRUE(Visible(buyButton()));
  EXPECT_EQ(home().gunPurchase.amountMoney, 100 + 6 * step());
  EXPECT_EQ(home().gunPurchase.fn3BuyText->text(), std::to_string(step()));

  for (int k = 1; k <= 3; ++k) Tap(buyButton());  // step, 2 step, 3 step: 6 steps in all
  EXPECT_EQ(home().gunPurchase.buyGunCount, 3);
  EXPECT_EQ(gameplay().CoinsLost, 6 * step());
  EXPECT_EQ(home().gunPurchase.amountMoney, 100);
  EXPECT_EQ(Profile::CoinAmount(), 100) << "the result screen settles the spend";
  EXPECT_EQ(home().gunPurchase.fn3BuyInt, 4 * step());
  EXPECT_EQ(LevelEvents(), Events(3, "level_2_BuyGun2Ads"));

  gameplay().Win();
  EXPECT_EQ(Profile::BaseMoneyBuyGun(), 3 * step()) << "the next level's first gun costs what this one showed last";
  EXPECT_FALSE(Visible(buyButton()));
}

TEST_F(HomeBuyGunTest, AGunForAVideoLeavesThePriceAndIsStrongerOnHardLevels) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard level" : "normal level");
    MakeWorld();
    Boot({.level = 2, .coins = 0, .baseMoneyBuyGun = 0});
    gameplay().Level()->hardLevel = hard;
    ReachTheFinish(0);
    EXPECT_EQ(home().gunPurchase.buyGunAds.get(), (hard ? home().gunPurchase.buyGun16Ads : home().gunPurchase.buyGun2Ads).get());
    TapAndWatch(buyButton());
    EXPECT_EQ(home().gunPurchase.fn3BuyInt, step());
    EXPECT_EQ(home().gunPurchase.buyGunCount, 0);
    EXPECT_EQ(gameplay().CoinsLost, 0);
    EXPECT_EQ(LevelEvents(), Events{hard ? "level_2_BuyGun16" : "level_2_BuyGun2"});
  }
}

TEST_F(HomeBuyGunTest, AfterTheFightStartsOnlyCoinsBuyGuns) {
  Boot({.level = 2, .coins = 0});
  ReachTheFinish(step());
  Tap(home().gunPurchase.FightButton.get());
  EXPECT_TRUE(home().gunPurchase.fighting);
  EXPECT_FALSE(Visible(home().gunPurchase.FightButton.get()));
  Tap(buyButton());  // paid with the coins of the run
  EXPECT_EQ(home().gunPurchase.buyGunCount, 1);
  TapAndWatch(buyButton());  // not enough coins left: nothing, no video
  EXPECT_EQ(AdService::overlay().kind, AdOverlayKind::None);
  EXPECT_EQ(LevelEvents(), Events{"level_2_BuyGun2Ads"});
  Wait(0.6f);
  EXPECT_NEAR(home().gunPurchase.fn3BuyGun->transform()->localPosition().x, 0, 1e-3) << "the button slides to the centre";
}

// Coins collected during the battle (a boss drops them) reach the budget through the coin
// overlay's refresh.
TEST_F(HomeBuyGunTest, CoinsWonInTheBattlePayForTheNextGun) {
  Boot({.level = 2, .coins = 0});
  ReachTheFinish(0);
  Gameplay::SetCoinsEarned(step());
  RunScreens::UpdateMoney(true);
  EXPECT_EQ(home().gunPurchase.amountMoney, step());
  Tap(buyButton());
  EXPECT_EQ(home().gunPurchase.buyGunCount, 1);
  EXPECT_EQ(home().gunPurchase.amountMoney, 0);
  EXPECT_EQ(AdService::overlay().kind, AdOverlayKind::None);
}

TEST_F(HomeBuyGunTest, AWinWithNoGunPriceStoresZero) {
  Boot({.level = 2, .baseMoneyBuyGun = 700});
  gameplay().Win();
  EXPECT_EQ(Profile::BaseMoneyBuyGun(), 0);
}

// The hint shows after 4 s of idling at the finish; a coin purchase restarts the wait, a video
// purchase only hides it, so it is back on the next frame.
TEST_F(HomeBuyGunTest, TheBuyHintFollowsTheIdleTime) {
  Boot({.level = 2, .coins = 0});
  ReachTheFinish(step());
  GameObject* hint = home().gunPurchase.handBuyGun.get();
  Wait(3.8f);
  EXPECT_FALSE(Visible(hint));
  Wait(0.3f);
  EXPECT_TRUE(Visible(hint));

  Tap(buyButton());  // coins
  EXPECT_FALSE(Visible(hint));
  Wait(3.5f);
  EXPECT_FALSE(Visible(hint));

  Wait(0.6f);
  ASSERT_TRUE(Visible(hint));
  TapAndWatch(buyButton());  // a video: the wait has run out, the hint is back at once
  EXPECT_TRUE(Visible(hint));
  EXPECT_EQ(LevelEvents(), (Events{"level_2_BuyGun2Ads", "level_2_BuyGun2"}));
}

// In the battle the buy button sits over the joystick, and so does its hint: the hint leaves for
// good once the player takes the stick, and the level's progress bar, full by now, makes room for
// the far arena.
TEST_F(HomeBuyGunTest, TheBuyHintLeavesForGoodOnceTheJoystickIsTaken) {
  Boot({.level = 2, .coins = 0});
  ReachTheFinish(0);
  EXPECT_FALSE(Visible(home().progress.get()));
  Wait(4.5f);
  ASSERT_TRUE(Visible(home().gunPurchase.handBuyGun.get()));
  Joystick* stick = gameplay().joystick.get();
  ASSERT_NE(stick, nullptr);
  stick->gameObject()->SetActive(true);
  PointerEventData e;
  e.pointerId = 0;
  e.position = stick->Centre();
  stick->OnPointerDown(e);
  Step();
  EXPECT_FALSE(Visible(home().gunPurchase.handBuyGun.get()));
  stick->OnPointerUp(e);
  Wait(5.0f);
  EXPECT_FALSE(Visible(home().gunPurchase.handBuyGun.get()));
}

TEST_F(HomeBuyGunTest, TheLossStopsTheButtonAndItsHint) {
  Boot({.level = 2, .coins = 0});
  ReachTheFinish(0);
  Wait(4.5f);
  ASSERT_TRUE(Visible(home().gunPurchase.handBuyGun.get()));
  gameplay().Lose();
  EXPECT_FALSE(Visible(buyButton()));
  EXPECT_FALSE(Visible(home().gunPurchase.handBuyGun.get()));
  EXPECT_EQ(Profile::BaseMoneyBuyGun(), 0) << "a loss carries no price over";
}

}  // namespace
}  // namespace sr
