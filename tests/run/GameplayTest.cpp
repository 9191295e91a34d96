// The run state machine and level loading: which level and finish section a player gets, what
// each state does to the profile, the coins and the run record, and what it refuses.
#include "RunFixture.h"

#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "platform/Assets.h"
#include "platform/FileUtil.h"
#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/World.h"
#include "platform/CameraRig.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/FixedTouchField.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/FinishController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace sr {
namespace {

using State = Gameplay::State;
using PlayerState = PlayerController::PlayerState;

class GameplayTest : public test::RunTest {
 protected:
  void SetUp() override { RunRecorder::Reset(); }
  void Build(TypeFinish type = TypeFinish::Type1) {
    BuildRun(type);
    StepUntilReady();
  }
};

// ---- Choosing the level and the finish ----

class LevelCycleTest : public GameplayTest {
 protected:
  // `levels` level templates L1.. in the list and `finishes` finish templates F1.., in an
  // asset folder searched before the game's.
  void WriteTemplates(int levels, int finishes) {
    std::string csv = "Level,Note\n";
    for (int i = 1; i <= levels; ++i) {
      csv += "L" + std::to_string(i) + ",x\n";
      assets->Write("Levels/L" + std::to_string(i) + ".json", R"({ "name": "L)" + std::to_string(i) + R"(",
        "components": [ { "type": "Level", "finishTransform": "FinishPoint" } ],
        "children": [
          { "name": "Track", "components": [ { "type": "SplineComputer", "points": [[0,0,0],[0,0,300]] } ] },
          { "name": "FinishPoint", "transform": { "position": [0, 0, )" + std::to_string(50 + i) + R"(] } } ] })");
    }
    assets->Write("Levels.csv", csv);
    for (int i = 1; i <= finishes; ++i)
      assets->Write("Finish/F" + std::to_string(i) + ".json", R"({ "name": "F)" + std::to_string(i) +
                                                               R"(", "components": [ { "type": "FinishController" } ] })");
  }
  void BuildLoading(int finishes) {
    MakeWorld({assets->path().string()});
    BuildRun();
    gameplay->needLoad = true;
    // The placed level of the fixture goes; the screen loads one of its own.
    DestroyImmediate(gameplay->GetComponentInChildren<Level>()->gameObject());
    for (int i = 1; i <= finishes; ++i)
      tuning().listFinishController.emplace_back(Resources::Load<Prefab>("Finish/F" + std::to_string(i)));
  }
  std::unique_ptr<test::TempDir> assets = std::make_unique<test::TempDir>();
};

TEST_F(LevelCycleTest, LevelAndFinishRepeatInACycleOfTheirOwnCounters) {
  WriteTemplates(10, 3);
  struct CycleCase {
    int32_t level, levelFinish;
    const char* levelName;
    const char* finishName;
  };
  const CycleCase cases[] = {{1, 1, "L1", "F1"},  {10, 3, "L10", "F3"}, {11, 4, "L1", "F1"},
                             {12, 2, "L2", "F2"}, {25, 9, "L5", "F3"}};
  for (const CycleCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", finish " + std::to_string(c.levelFinish));
    BuildLoading(3);
    Profile::SetLevel(c.level);
    Profile::SetLevelFinish(c.levelFinish);
    StepUntilReady();
    EXPECT_EQ(gameplay->levelName(), c.levelName);
    EXPECT_EQ(gameplay->Level()->gameObject()->name(), c.levelName);
    ASSERT_NE(gameplay->FinishController(), nullptr);
    EXPECT_EQ(gameplay->FinishController()->gameObject()->name(), c.finishName);
    EXPECT_EQ(gameplay->FinishController(), gameplay->finishController.get());
    // The finish sits under the level at its finish point.
    EXPECT_EQ(gameplay->FinishController()->transform()->parent(), gameplay->Level()->transform());
    EXPECT_EQ(gameplay->FinishController()->transform()->position(),
              gameplay->Level()->finishTransform->position());
    EXPECT_FLOAT_EQ(gameplay->distance, gameplay->Level()->finishTransform->position().z);
  }
}

// A finish section's template stays while its level is played again and is let go once another is
// placed: placing it later builds it from its file anew, as the first time; a level is built from
// its file each time it is placed.
TEST_F(LevelCycleTest, TemplatesPlacedAgainAfterOthersAreBuiltAnewFromTheirFiles) {
  WriteTemplates(2, 2);
  MakeWorld({assets->path().string()});
  struct Round {
    int32_t level;
    const char* levelName;
    const char* finishName;
    float finishZ;
  };
  // L1's file (finish point 51 -> 70) and F1's (its name) are rewritten once L2 is in play: only
  // fresh builds see them.
  const Round rounds[] = {{1, "L1", "F1", 51}, {1, "L1", "F1", 51}, {2, "L2", "F2", 52}, {1, "L1", "F1b", 70}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(std::string("level ") + r.levelName + " at z " + std::to_string(r.finishZ));
    if (gameplay) DestroyImmediate(gameplay->gameObject());
    BuildRun();
    gameplay->needLoad = true;
    DestroyImmediate(gameplay->GetComponentInChildren<Level>()->gameObject());
    for (const char* section : {"Finish/F1", "Finish/F2"}) tuning().listFinishController.emplace_back().Set(section, nullptr);
    Profile::SetLevel(r.level);
    Profile::SetLevelFinish(r.level);
    StepUntilReady();
    EXPECT_EQ(gameplay->Level()->gameObject()->name(), r.levelName);
    ASSERT_NE(gameplay->FinishController(), nullptr);
    EXPECT_EQ(gameplay->FinishController()->gameObject()->name(), r.finishName);
    EXPECT_FLOAT_EQ(gameplay->FinishController()->transform()->position().z, r.finishZ);
    if (r.level == 2) {
      std::string text = *ReadFileText(assets->path() / "Levels/L1.json");
      text.replace(text.find("51]"), 2, "70");
      assets->Write("Levels/L1.json", text);
      assets->Write("Finish/F1.json", R"({ "name": "F1b", "components": [ { "type": "FinishController" } ] })");
    }
  }
}

TEST_F(LevelCycleTest, EmptyListsStopTheLoadWithAConfigurationError) {
  struct EmptyCase {
    int levels, finishes;
    const char* error;
  };
  const EmptyCase cases[] = {{0, 2, "level list (Levels) is empty"}, {3, 0, "listFinishController is empty"}};
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.error);
    assets = std::make_unique<test::TempDir>();
    WriteTemplates(c.levels, c.finishes);
    BuildLoading(c.finishes);
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_EQ(gameplay->Level(), nullptr);
    EXPECT_TRUE(logs.Contains(c.error));
  }
}

TEST_F(LevelCycleTest, MissingLevelTemplateIsReportedByName) {
  WriteTemplates(2, 1);
  assets->Write("Levels.csv", "Level\nL1\nNoSuchLevel\n");
  BuildLoading(1);
  Profile::SetLevel(2);
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_EQ(gameplay->Level(), nullptr);
  EXPECT_TRUE(logs.Contains("Levels/NoSuchLevel"));
}

TEST_F(LevelCycleTest, TestLevelIsLoadedByNameWithAFinishChosenInTurn) {
  WriteTemplates(3, 2);
  BuildLoading(2);
  gameplay->isTest = true;
  gameplay->levelTest = "L3";
  Profile::SetLevelFinish(2);
  StepUntilReady();
  EXPECT_EQ(gameplay->levelName(), "L3");
  EXPECT_EQ(gameplay->FinishController()->gameObject()->name(), "F2");
}

// ---- States ----

TEST_F(GameplayTest, PlayStartsTheRunnerAndTheRunRecord) {
  Build();
  Gameplay::SetCoinsEarned(0);
  gameplay->Play();
  EXPECT_EQ(gameplay->state(), State::Play);
  EXPECT_EQ(runner->currentState(), PlayerState::Run);
  EXPECT_TRUE(RunRecorder::inRun());
  Step();
  auto events = AnalyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "level_1_start"), events.end());
}

TEST_F(GameplayTest, WinAddsExactlyFiveHundredAndAdvancesTheLevel) {
  Build();
  Profile::SetLevel(4);
  gameplay->Play();
  Gameplay::SetCoinsEarned(37);
  gameplay->Win();
  EXPECT_EQ(Gameplay::CoinsEarned(), 537);
  EXPECT_EQ(Profile::Level(), 5);
  EXPECT_EQ(runner->currentState(), PlayerState::Goal);
  ASSERT_EQ(RunRecorder::levels().size(), 1u);
  EXPECT_EQ(RunRecorder::levels()[0].result, "Win");
  EXPECT_EQ(RunRecorder::levels()[0].coins, 537);
  EXPECT_EQ(RunRecorder::levels()[0].level, 4);
}

// A won Type1 or Type2 section has nothing to resume, so the next level gets the next section; a
// lost merge battle (also a Win) keeps its section and stage for the next try.
TEST_F(GameplayTest, WinMovesTheFinishCounterOnUnlessAMergeBattleWasLost) {
  struct WinCase {
    TypeFinish type;
    int32_t levelFinishAfter;
  };
  for (const WinCase c : {WinCase{TypeFinish::Type1, 3}, WinCase{TypeFinish::Type2, 3}, WinCase{TypeFinish::Type3, 2}}) {
    SCOPED_TRACE(EnumName(c.type));
    Build(c.type);
    Profile::SetLevelFinish(2);
    Profile::SetCurrentStage(1);
    gameplay->Play();
    gameplay->Win();
    EXPECT_EQ(Profile::LevelFinish(), c.levelFinishAfter);
    EXPECT_EQ(Profile::CurrentStage(), 1);
    MakeWorld();
  }
}

TEST_F(GameplayTest, FinishWinAdvancesBothCountersAndResetsTheStage) {
  Build(TypeFinish::Type3);
  Profile::SetLevel(4);
  Profile::SetLevelFinish(2);
  Profile::SetCurrentStage(2);
  gameplay->Play();
  gameplay->WinFinish();
  EXPECT_EQ(Profile::Level(), 5);
  EXPECT_EQ(Profile::LevelFinish(), 3);
  EXPECT_EQ(Profile::CurrentStage(), 0);
  EXPECT_EQ(Gameplay::CoinsEarned(), 500);
  EXPECT_EQ(RunRecorder::levels().back().result, "WinFinish");
}

TEST_F(GameplayTest, AnEndedRunIgnoresEveryLaterEnd) {
  // The first end state reached stands: no second event, record, sound, payment or counter move.
  const std::pair<State, State> cases[] = {{State::Lose, State::Lose},     {State::Lose, State::Win},
                                           {State::Win, State::WinFinish}, {State::Win, State::Lose},
                                           {State::WinFinish, State::Win}};
  for (auto [first, second] : cases) {
    SCOPED_TRACE(EnumName(first) + " then " + EnumName(second));
    Build();
    gameplay->Play();
    gameplay->ChangeState(first);
    Step();
    const size_t events = AnalyticsEvents().size();
    const size_t records = RunRecorder::levels().size();
    const int32_t level = Profile::Level(), finishCounter = Profile::LevelFinish(), coins = Gameplay::CoinsEarned();
    gameplay->ChangeState(second);
    Step();
    EXPECT_EQ(gameplay->state(), first);
    EXPECT_EQ(AnalyticsEvents().size(), events);
    EXPECT_EQ(RunRecorder::levels().size(), records);
    EXPECT_EQ(Profile::Level(), level);
    EXPECT_EQ(Profile::LevelFinish(), finishCounter);
    EXPECT_EQ(Gameplay::CoinsEarned(), coins);
    if (first == State::Lose) {
      EXPECT_EQ(runner->currentState(), PlayerState::Stop);
      EXPECT_EQ(Profile::Level(), 1);  // a loss replays the same level
    }
    MakeWorld();
  }
}

TEST_F(GameplayTest, LoseSendsTheFailAndInternetEvents) {
  Build();
  gameplay->Play();
  gameplay->Lose();
  Step();
  auto events = AnalyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "level_1_fail"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "level_1_Internet_ReachableViaLocalAreaNetwork"), events.end());
}

TEST_F(GameplayTest, StateOutsideTheEnumerationIsRefused) {
  Build();
  EXPECT_THROW(gameplay->ChangeState(static_cast<State>(42)), std::out_of_range);
}

struct GoalCase {
  TypeFinish type;
  PlayerState runnerState;
  bool canFire;
  bool joystick;  // shown: only the merge battle is steered with it
};

TEST_F(GameplayTest, GoalSequenceFollowsTheFinishKind) {
  const GoalCase cases[] = {{TypeFinish::Type1, PlayerState::Run, true, false},
                            {TypeFinish::Type2, PlayerState::Stop, true, false},
                            {TypeFinish::Type3, PlayerState::Stop, false, true}};
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    Build(c.type);
    GameObject* flag = GameObject::Create("Flag", finish->transform());
    finish->flag = flag;
    GameObject* stick = GameObject::Create("Joystick");
    gameplay->joystick = stick->AddComponent<Joystick>();
    stick->SetActive(false);
    gameplay->Play();
    gameplay->Goal();
    Step();
    EXPECT_FALSE(gameplay->isGoal);  // half a second after the advert flow
    StepSeconds(0.55f);
    EXPECT_TRUE(gameplay->isGoal);
    EXPECT_FALSE(gameplay->touchField->gameObject()->activeSelf());
    EXPECT_EQ(runner->currentState(), c.runnerState);
    EXPECT_EQ(runner->canFire, c.canFire);
    EXPECT_EQ(stick->activeSelf(), c.joystick);
    EXPECT_TRUE(flag->activeSelf());
    StepSeconds(0.55f);
    EXPECT_FALSE(flag->activeSelf());  // hidden half a second after the sequence
    MakeWorld();
  }
}

TEST_F(GameplayTest, RunEndedDuringTheAdvertGetsNoFinishSequence) {
  Build(TypeFinish::Type3);
  gameplay->Play();
  gameplay->Goal();
  gameplay->Lose();
  StepSeconds(0.7f);
  EXPECT_FALSE(gameplay->isGoal);
  EXPECT_TRUE(runner->cm->gameObject()->activeSelf());  // no merge-battle camera
  for (const auto& shooter : squad->listChar2048s) EXPECT_TRUE(shooter->gameObject()->activeSelf());
}

}  // namespace
}  // namespace sr
