// The autoplay player's taps on the home overlay at a merge-battle finish: the guns the run's
// coins pay for, then the fight button, pressed through the input queue.
#include "GameRun.h"

#include "HomeTapper.h"
#include "run/Gameplay.h"
#include "screens/HomeUI.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class HomeTapperTest : public test::GameRunTest {};

TEST_F(HomeTapperTest, BuysWhatTheCoinsPayForThenFights) {
  struct Case {
    int32_t coinsInSteps;  // coins of the run, in gun price steps
    int32_t guns;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 2}, Case{100, HomeTapper::kMaxGuns}}) {
    SCOPED_TRACE(c.coinsInSteps);
    MakeWorld();
    BootOnLevel({});
    ASSERT_TRUE(WaitForLevel());
    HomeUI* home = HomeUI::Instance();
    ASSERT_NE(home, nullptr);
    const int32_t step = home->dataConfig().baseMoneyBuyGun;
    Gameplay::SetCoinsEarned(c.coinsInSteps * step);  // 1 + 2 steps for two guns, 3 more for a third
    Screen()->isGoal = true;
    home->ShowFightButton();

    HomeTapper tapper;
    ASSERT_TRUE(StepUntil([&] { return !tapper.Tick(); }, 600));
    EXPECT_TRUE(home->gunPurchase.fighting);
    EXPECT_EQ(home->gunPurchase.buyGunCount, c.guns);
  }
}

}  // namespace
}  // namespace sr
