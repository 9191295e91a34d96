// The game's own layouts and levels end to end: the boot layout opens the gameplay screen, the
// first drag on its drag field starts the run, the squad runs the level into its finish section
// and the run ends; the result screen's plain button leads to the next run.
#include "support/TestWorld.h"

#include "ResultScreenPlayer.h"
#include "ScreenTapper.h"

#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/FinishController.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class PlaythroughTest : public test::WorldTest {
 protected:
  void SetUp() override { RunRecorder::Reset(); }
  // Steps until the gameplay screen has placed its level and the covers over it have gone (the
  // loading shield fades out in 0.5 s, the boot screen's cover stands 1 s); false after `frames`
  // frames.
  bool WaitForLevel(int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      Gameplay* g = Gameplay::Instance();
      if (g && g->Level() && g->playerController) {
        StepSeconds(1.0f);
        return true;
      }
      Step();
    }
    return false;
  }
};

TEST_F(PlaythroughTest, BootOpensTheFirstLevelAndADragStartsTheRun) {
  world().layouts().LoadNow("GameManager");
  ASSERT_TRUE(WaitForLevel());
  Gameplay* g = Gameplay::Instance();
  EXPECT_EQ(g->levelName(), "Level01");
  ASSERT_NE(g->FinishController(), nullptr);
  EXPECT_EQ(g->state(), Gameplay::State::Init);
  Step(5);
  EXPECT_EQ(g->state(), Gameplay::State::Init);  // nothing runs before the first drag

  Drag({270, 300}, {300, 300}, 4);
  EXPECT_EQ(g->state(), Gameplay::State::Play);
  EXPECT_EQ(g->playerController->currentState(), PlayerController::PlayerState::Run);
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

// The first level is won by a player who does not steer yet: whatever lane the squad is left in
// after the first drag, nothing there kills it before the goal.
TEST_F(PlaythroughTest, FirstLevelIsWonWithoutSteering) {
  struct Case {
    const char* lane;
    float dragTo;  // screen x the first drag ends at (the drag starts in the middle, at 270)
  };
  for (const Case& c : {Case{"middle", 285}, Case{"left edge", 20}, Case{"right edge", 520}}) {
    SCOPED_TRACE(c.lane);
    MakeWorld();
    RunRecorder::Reset();
    Profile::SetLevel(1);  // a new player each time: the case before may have won the level
    Profile::SetLevelFinish(1);
    world().layouts().LoadNow("GameManager");
    ASSERT_TRUE(WaitForLevel());
    Drag({270, 300}, {c.dragTo, 300}, 12);
    ASSERT_EQ(Gameplay::Instance()->state(), Gameplay::State::Play);
    for (int i = 0; i < 60 * 60 && RunRecorder::levels().empty(); ++i) Step();
    ASSERT_EQ(RunRecorder::levels().size(), 1u);
    EXPECT_EQ(RunRecorder::levels()[0].levelName, "Level01");
    EXPECT_EQ(RunRecorder::levels()[0].result, "Win");
  }
}

TEST_F(PlaythroughTest, RunEndsAndTheNextOneStarts) {
  world().layouts().LoadNow("GameManager");
  ASSERT_TRUE(WaitForLevel());
  Drag({270, 300}, {285, 300}, 6);  // just past the drag threshold: the squad stays near the middle
  ASSERT_EQ(Gameplay::Instance()->state(), Gameplay::State::Play);
  // The level is about 140 units of track plus the finish at 9 units a second.
  for (int i = 0; i < 60 * 40 && RunRecorder::levels().empty(); ++i) Step();
  ASSERT_EQ(RunRecorder::levels().size(), 1u);
  const LevelRecord& run = RunRecorder::levels()[0];
  EXPECT_EQ(run.levelName, "Level01");
  EXPECT_EQ(run.finish, "Type1");
  EXPECT_TRUE(run.result == "Win" || run.result == "Lose") << run.result;
  EXPECT_EQ(Profile::Level(), run.result == "Win" ? 2 : 1);

  // The result screen stands between the runs: its plain button reloads the gameplay screen.
  std::optional<Vec2> tap;
  for (int i = 0; i < 600 && !(tap = ScreenTapper::TapPoint(ResultScreenPlayer::PlainButton())); ++i) Step();
  ASSERT_TRUE(tap) << "no result screen to leave";
  MouseDown(*tap);
  Step();
  MouseUp(*tap);
  Ref<Gameplay> finished(Gameplay::Instance());
  for (int i = 0; i < 600 && finished; ++i) Step();
  ASSERT_FALSE(finished);
  ASSERT_TRUE(WaitForLevel());
  EXPECT_EQ(Gameplay::Instance()->state(), Gameplay::State::Init);
  EXPECT_EQ(Gameplay::Instance()->levelName(), run.result == "Win" ? "Level02" : "Level01");
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

}  // namespace
}  // namespace sr
