// A level played end to end with scripted drags on the drag field, as a player would: the first
// drag starts the run, the squad steers through a pickup, a gate and the gap of a wall, and the
// finish section uses it up for the win; or it runs into the wall and loses.
#include "GameRun.h"

#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "run/Char2048.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sr {
namespace {

// A pickup on the right, a level gate on the left with a bad one on the right, then a wall of
// blocks nobody can shoot down with a gap in the middle.
const std::vector<test::LevelItem> kLevel = {
    {"Prefabs/Collect2048", 14, 3, R"({"Char2048.currentLevel": 0})"},
    {"Prefabs/Gates/Lvx2", 30, -3, ""},
    {"Prefabs/Gates/LvDiv2", 30, 3, ""},
    {"Prefabs/Obstacles/ObstacleGoal", 48, -5.2f, R"({"Obtacles.hp": 5000})"},
    {"Prefabs/Obstacles/ObstacleGoal", 48, -2.6f, R"({"Obtacles.hp": 5000})"},
    {"Prefabs/Obstacles/ObstacleGoal", 48, 2.6f, R"({"Obtacles.hp": 5000})"},
    {"Prefabs/Obstacles/ObstacleGoal", 48, 5.2f, R"({"Obtacles.hp": 5000})"},
};

class EndToEndTest : public test::GameRunTest {
 protected:
  void SetUp() override {
    RunRecorder::Reset();
    BootOnLevel(kLevel);
    ASSERT_TRUE(WaitForLevel());
  }
  // Steps until the runner is `distance` along the track.
  void RunTo(float distance) { ASSERT_TRUE(StepUntil([&] { return Travelled() >= distance; })); }
  bool RunEnded() const { return !RunRecorder::levels().empty(); }
  // The event-analytics events of the first run, from its start on.
  std::vector<std::string> LevelEvents() const {
    std::vector<std::string> events;
    for (const std::string& e : AnalyticsEvents())
      if (e.rfind("level_", 0) == 0) events.push_back(e);
    return events;
  }
};

TEST_F(EndToEndTest, SteeringThroughPickupGateAndGapWinsInTheFinish) {
  ASSERT_EQ(Screen()->state(), Gameplay::State::Init);
  const int32_t coinsBefore = Profile::CoinAmount();
  Swipe(40);  // the first drag starts the run
  ASSERT_EQ(Screen()->state(), Gameplay::State::Play);

  SteerTo(3);
  RunTo(17);
  ASSERT_EQ(Squad().size(), 2u) << "the pickup joined the squad";

  SteerTo(-3);
  RunTo(33);
  for (Char2048* c : Squad()) EXPECT_EQ(c->currentLevel, 1) << "the level gate raised every shooter";

  SteerTo(0);
  RunTo(52);
  EXPECT_EQ(Squad().size(), 2u) << "the squad went through the gap";

  ASSERT_TRUE(StepUntil([&] { return RunEnded(); }, 60 * 40));
  const LevelRecord& run = RunRecorder::levels()[0];
  EXPECT_EQ(run.result, "Win");
  EXPECT_EQ(run.level, 1);
  EXPECT_EQ(run.finish, "Type1");
  EXPECT_EQ(run.coins, Gameplay::kWinCoins);
  EXPECT_EQ(Profile::Level(), 2);
  std::vector<std::string> events = LevelEvents();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0], "level_1_start");
  EXPECT_EQ(events[1], "level_1_CompleteRun");
  EXPECT_EQ(events[2].rfind("level_1_Internet_", 0), 0u) << events[2];
  EXPECT_EQ(events[3], "level_1_complete");

  // The win screen's "no thanks" credits the run's coins once and starts the next level.
  ASSERT_TRUE(LeaveResultScreen());
  Ref<Gameplay> finished(Screen());
  ASSERT_TRUE(StepUntil([&] { return !finished; }, 600));
  ASSERT_TRUE(WaitForLevel());
  EXPECT_EQ(Profile::CoinAmount(), coinsBefore + run.coins);
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_EQ(Screen()->state(), Gameplay::State::Init);
}

TEST_F(EndToEndTest, RunningIntoTheWallLosesAndTheLevelIsPlayedAgain) {
  Swipe(-40);
  ASSERT_EQ(Screen()->state(), Gameplay::State::Play);
  SteerTo(-2.6f);  // past the pickup, through the good gate, into a block of the wall
  ASSERT_TRUE(StepUntil([&] { return RunEnded(); }, 60 * 20));
  const LevelRecord& run = RunRecorder::levels()[0];
  EXPECT_EQ(run.result, "Lose");
  EXPECT_EQ(run.coins, 0);
  EXPECT_LT(Travelled(), 52.0f) << "the run ended at the wall";
  EXPECT_EQ(Profile::Level(), 1);
  std::vector<std::string> events = LevelEvents();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "level_1_start");
  EXPECT_EQ(events[1], "level_1_fail");
  EXPECT_EQ(events[2].rfind("level_1_Internet_", 0), 0u) << events[2];

  // The lose screen's retry reloads the same level for another go.
  ASSERT_TRUE(LeaveResultScreen());
  Ref<Gameplay> finished(Screen());
  ASSERT_TRUE(StepUntil([&] { return !finished; }, 600));
  ASSERT_TRUE(WaitForLevel());
  EXPECT_EQ(Screen()->levelName(), "TestRun");
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

}  // namespace
}  // namespace sr
