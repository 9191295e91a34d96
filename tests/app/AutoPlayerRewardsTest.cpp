// The autoplay player meets the track's shootable rewards: it steers its line of fire into a coin
// box it can shoot down and into a gift holding a shooter, and keeps clear of a coin box it
// cannot break, so nobody runs into it.
#include "AutoPlayer.h"
#include "GameRun.h"

#include "framework/RunRecorder.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr {
namespace {

class AutoPlayerRewardsTest : public test::GameRunTest {
 protected:
  void SetUp() override { RunRecorder::Reset(); }
  bool PlayTo(float distance) {
    return StepUntil([&] { return Travelled() >= distance; }, [&] { player.Tick(); });
  }
  bool StartRun() {
    return StepUntil([] { return Screen() && Screen()->state() == Gameplay::State::Play; }, [&] { player.Tick(); },
                     600);
  }

  AutoPlayer player{AutoPlayerSettings{/*seed*/ 1, /*skill*/ 1.0f}};
};

TEST_F(AutoPlayerRewardsTest, ShootsDownACoinBoxAndAGiftOffToTheSide) {
  BootOnLevel({
      {"Prefabs/Track/MoneyBox", 35, 3.0f, R"({"MoneyBox.hp": 3})"},
      {"Prefabs/Track/Gift", 65, -3.0f,
       R"({"GiftController.hp": 3, "GiftController.typeGift": "Gun", "Pickup:Char2048.currentLevel": 0})"},
  });
  ASSERT_TRUE(StartRun()) << "the first drag starts the run";
  ASSERT_EQ(Squad().size(), 1u);

  ASSERT_TRUE(PlayTo(40));
  EXPECT_EQ(Gameplay::CoinsEarned(), 50) << "the coin box was shot down";
  ASSERT_TRUE(PlayTo(70));
  EXPECT_EQ(Squad().size(), 2u) << "the gift was opened and its shooter collected";
}

TEST_F(AutoPlayerRewardsTest, KeepsClearOfACoinBoxItCannotBreak) {
  BootOnLevel({{"Prefabs/Track/MoneyBox", 25, 0, R"({"MoneyBox.hp": 100000})"}});
  ASSERT_TRUE(StartRun());
  ASSERT_TRUE(PlayTo(30));
  EXPECT_EQ(Squad().size(), 1u) << "the head ran into the coin box";
  EXPECT_GT(std::abs(HeadX()), 1.2f) << "it went around";
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
}

}  // namespace
}  // namespace sr
