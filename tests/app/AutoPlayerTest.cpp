// The autoplay player on hand-made tracks, through the real input path: it starts the run with its
// first drag, takes the good gate of each pair wherever it stands, steers around a wall it cannot
// shoot down, and starts the next run when the screen reloads.
#include "AutoPlayer.h"
#include "GameRun.h"

#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <gtest/gtest.h>

#include <string>

namespace sr {
namespace {

class AutoPlayerTest : public test::GameRunTest {
 protected:
  void SetUp() override { RunRecorder::Reset(); }
  // Plays until the runner is `distance` along the track.
  bool PlayTo(float distance) {
    return StepUntil([&] { return Travelled() >= distance; }, [&] { player.Tick(); });
  }
  static float SquadFireRate() { return Screen()->playerController->childController->fireRate; }

  AutoPlayer player{AutoPlayerSettings{/*seed*/ 1, /*skill*/ 1.0f}};
};

struct Side {
  std::string name;
  float good;  // +1: the good gates stand on the right, -1: on the left
};

TEST_F(AutoPlayerTest, TakesTheGoodGatesAndSteersAroundAWall) {
  for (const Side& side : {Side{"good gates on the right", 1}, Side{"good gates on the left", -1}}) {
    SCOPED_TRACE(side.name);
    RunRecorder::Reset();
    Profile::SetLevelFinish(1);  // the first case's win moved the section on; both end in the same one
    const float s = side.good;
    BootOnLevel({
        {"Prefabs/Gates/Lvx2", 20, 3 * s, ""},
        {"Prefabs/Gates/LvDiv2", 20, -3 * s, ""},
        {"Prefabs/Gates/FireRateDown", 40, 3 * s, ""},
        {"Prefabs/Gates/AddChar", 40, -3 * s, ""},
        // Coming out of the AddChar gate the squad faces this wall: it must move across.
        {"Prefabs/Obstacles/ObstacleGoal", 60, -2.6f * s, R"({"Obtacles.hp": 5000})"},
        {"Prefabs/Obstacles/ObstacleGoal", 60, -5.2f * s, R"({"Obtacles.hp": 5000})"},
        {"Prefabs/Obstacles/ObstacleGoal", 60, 0, R"({"Obtacles.hp": 5000})"},
    });
    player = AutoPlayer(AutoPlayerSettings{1, 1.0f});
    ASSERT_TRUE(StepUntil([] { return Screen() && Screen()->state() == Gameplay::State::Play; },
                          [&] { player.Tick(); }, 600))
        << "the first drag starts the run";
    const float startRate = SquadFireRate();

    ASSERT_TRUE(PlayTo(24));
    ASSERT_EQ(Squad().size(), 1u);
    EXPECT_EQ(Squad()[0]->currentLevel, 1) << "through the level-up gate, not the level-down one";

    ASSERT_TRUE(PlayTo(44));
    EXPECT_EQ(Squad().size(), 2u) << "through the gate that adds a shooter";
    EXPECT_FLOAT_EQ(SquadFireRate(), startRate) << "not through the one that takes fire rate";

    ASSERT_TRUE(PlayTo(64));
    EXPECT_EQ(Squad().size(), 2u) << "nobody ran into the wall";
    EXPECT_GT(HeadX() * s, 1.2f) << "the squad passed the wall on the open side";

    ASSERT_TRUE(StepUntil([] { return !RunRecorder::levels().empty(); }, [&] { player.Tick(); }));
    EXPECT_EQ(RunRecorder::levels()[0].result, "Win");
  }
}

TEST_F(AutoPlayerTest, StartsTheNextRunWhenTheScreenReloads) {
  BootOnLevel({{"Prefabs/Obstacles/ObstacleGoal", 20, 0, R"({"Obtacles.hp": 5000})"},
               {"Prefabs/Obstacles/ObstacleGoal", 20, -2.6f, R"({"Obtacles.hp": 5000})"},
               {"Prefabs/Obstacles/ObstacleGoal", 20, 2.6f, R"({"Obtacles.hp": 5000})"},
               {"Prefabs/Obstacles/ObstacleGoal", 20, -5.2f, R"({"Obtacles.hp": 5000})"},
               {"Prefabs/Obstacles/ObstacleGoal", 20, 5.2f, R"({"Obtacles.hp": 5000})"}});
  // A wall across the whole road: a lone shooter cannot get past, whatever it does.
  ASSERT_TRUE(StepUntil([] { return RunRecorder::levels().size() == 1; }, [&] { player.Tick(); }));
  EXPECT_EQ(RunRecorder::levels()[0].result, "Lose");
  player.Tick();
  EXPECT_FALSE(player.pressed()) << "the finger is lifted when the run ends";
  Ref<Gameplay> first(Screen());
  ASSERT_TRUE(StepUntil([&] { return Screen() && Screen() != first.get() && Screen()->state() == Gameplay::State::Play; },
                        [&] { player.Tick(); }, 900))
      << "the reloaded level is started by a new first drag";
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

}  // namespace
}  // namespace sr
