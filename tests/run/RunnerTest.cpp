// The runner and the drag input: steering within its bounds, the head's history the shooters
// turn to, the states and what they switch, and the drag field started through real pointer
// input on an interface canvas.
#include "RunFixture.h"

#include "platform/Canvas.h"
#include "platform/CameraRig.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Spline.h"
#include "run/CanvasController.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/FixedTouchField.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/FinishController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr {
namespace {

using PlayerState = PlayerController::PlayerState;

// Adds direct control of the drag field to the run fixture. The default speed of 0 keeps the
// runner in place, so that only dragging moves the head; tests about following the track pass 10.
class RunnerTest : public test::RunTest {
 protected:
  void Build(TypeFinish type = TypeFinish::Type1, float speed = 0) {
    BuildRun(type);
    // The speed is set between the two calls because BuildRun creates the tuning record and
    // StepUntilReady runs the first frames with it.
    tuning().playerMovingSpeed = speed;
    StepUntilReady();
  }
  FixedTouchField* Field() { return gameplay->touchField.get(); }
  // Holds the drag field down with the mouse at `at` (as a press on it would).
  void Press(Vec2 at) {
    // The mouse moves and a frame passes before the field counts as pressed, so the jump to the
    // start point is not taken for a drag. PointerOld then makes the first measured distance start
    // at `at`. The fields are set directly, without any pointer event.
    MouseMove(at);
    Step();
    Field()->Pressed = true;
    Field()->PointerId = -1;
    Field()->PointerOld = at;
  }
  // The local position leaves out the runner's own progress along the track, so this is the
  // sideways steering alone.
  float HeadX() { return runner->headRun->transform()->localPosition().x; }
};

TEST_F(RunnerTest, InitFollowsTheLevelTrackAndWaitsForTheRun) {
  Build();
  SplineFollower* follower = runner->splineFollower.get();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->spline.get(), gameplay->Level()->splineComputer.get());
  EXPECT_TRUE(follower->enabled());
  EXPECT_EQ(follower->followSpeed, 0.0f);
  // Nothing has called Play or ChangeState yet, so the runner is still in the state it has before
  // a run.
  EXPECT_EQ(runner->currentState(), PlayerState::Any);
}

TEST_F(RunnerTest, DragSteersTheHeadAndLeaderWithinTheBounds) {
  struct SteerCase {
    float pixelsPerFrame;
    int frames;
    float x;
  };
  // Gain 0.05 on a 540-pixel screen (2 reference units a pixel): 10 pixels move one unit.
  const SteerCase cases[] = {{6000, 1, 6.1f}, {-6000, 1, -6.1f}, {10, 3, 3.0f}, {-5, 2, -1.0f}, {0, 3, 0.0f}};
  // 6000 pixels would be 600 units, so those cases stop at the bound of 6.1. The others stay
  // inside it: -5 pixels over 2 frames is -10 pixels, or -1 unit.
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelsPerFrame) + " px a frame");
    Build();
    StartRun();
    Vec2 at(270, 480);
    Press(at);
    for (int i = 0; i < c.frames; ++i) {
      at.x += c.pixelsPerFrame;
      MouseMove(at);
      Step();
    }
    Field()->Pressed = false;
    Step(2);  // the field reads zero again: nothing moves further
    EXPECT_NEAR(HeadX(), c.x, 0.02f);
    EXPECT_NEAR(Squad()[0]->transform()->localPosition().x, HeadX(), 1e-5f);
    EXPECT_NEAR(Squad()[0]->transform()->localPosition().z, 0.0f, 1e-6f);
    // A fresh world puts the head back at the centre for the next case. Pointers into the old one
    // must not be used until Build has set them again.
    MakeWorld();
  }
}

TEST_F(RunnerTest, OneSwipeMovesTheSquadAlikeOnEveryScreenAndAtEveryFrameRate) {
  struct ScreenCase {
    int width, height;
    float frameDt;
  };
  // The swipe is 54, 108 or 72 pixels on the three widths, and 108 reference units on each of
  // them. The 720x960 case changes the aspect ratio, so a scale taken from the height would miss
  // the expected 5.4 units.
  const ScreenCase cases[] = {
      {540, 960, 1.0f / 60}, {1080, 1920, 1.0f / 60}, {540, 960, 1.0f / 30}, {1080, 1920, 1.0f / 30}, {720, 960, 1.0f / 60}};
  // A tenth of the screen's width (108 reference units) over 0.2 s: 5.4 units at gain 0.05, at
  // 27 units a second, which leans the head by 27 × 0.75 = 20.25 degrees while it moves.
  constexpr float kSwipeSeconds = 0.2f;
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(std::lround(1 / c.frameDt)) + " frames a second");
    MakeWorld({}, c.frameDt);
    input().SetScreenSize(c.width, c.height);
    Build();
    StartRun();
    const float swipe = static_cast<float>(c.width) / 10;
    const int frames = static_cast<int>(std::lround(kSwipeSeconds / c.frameDt));
    Vec2 at(static_cast<float>(c.width) / 2, static_cast<float>(c.height) / 4);
    Press(at);
    float yaw = 0;
    for (int i = 0; i < frames; ++i) {
      at.x += swipe / static_cast<float>(frames);
      MouseMove(at);
      Step();
      // The lean is sampled halfway, in frame 6 of 12 or 3 of 6, because the head faces straight
      // ahead again once the drag ends.
      if (i == frames / 2) {
        Vec3 forward = runner->headRun->transform()->forward();
        // atan2(x, z) measures from +z towards +x, so a drag to the right gives a positive angle.
        yaw = std::atan2(forward.x, forward.z) * 180.0f / kPi;
      }
    }
    Field()->Pressed = false;
    Step(2);
    EXPECT_NEAR(HeadX(), 5.4f, 0.01f);
    EXPECT_NEAR(yaw, 20.25f, 0.1f);
  }
}

TEST_F(RunnerTest, WithoutDragTheHeadFacesStraightAhead) {
  // The runner moves at 10 here, which shows that forward motion alone does not turn the head.
  Build(TypeFinish::Type1, 10);
  StartRun();
  Step(5);
  EXPECT_EQ(Field()->TouchDist, Vec2(0));
  EXPECT_EQ(runner->variable, 0.0f);
  Vec3 forward = runner->headRun->transform()->forward();
  EXPECT_NEAR(forward.x, 0, 1e-5f);
  EXPECT_NEAR(forward.z, 1, 1e-5f);
}

TEST_F(RunnerTest, ShootersTurnToTheOldestPointUntilTheHistoryIsLongEnough) {
  Build(TypeFinish::Type1, 10);
  AddShooters({0, 0});
  StartRun();
  Step(2);
  const auto& history = runner->PositionsHistory;
  // The newest point is at the front and the oldest at the back. With fewer than 11 entries index
  // 10 does not exist yet, so the shooters fall back on the oldest point.
  ASSERT_LT(history.size(), 11u);
  for (Char2048* c : Squad()) {
    Vec3 toOldest = history.back() - c->transform()->position();
    // A shooter standing on the oldest point has no direction to compare, and normalizing a zero
    // vector would give NaN.
    if (glm::length(toOldest) < 1e-4f) continue;
    EXPECT_NEAR(glm::dot(c->transform()->forward(), glm::normalize(toOldest)), 1.0f, 1e-4f) << c->id();
  }
  Step(40);
  // Three shooters give 3 × 10 + 11 = 41 entries, indices 0 to 40. The second shooter, at index 1,
  // now aims at entry 20 instead of the oldest.
  ASSERT_EQ(history.size(), 3u * 10 + 11);  // trimmed to what is ever read
  Char2048* second = Squad()[1];
  Vec3 toPoint = history[20] - second->transform()->position();
  EXPECT_NEAR(glm::dot(second->transform()->forward(), glm::normalize(toPoint)), 1.0f, 1e-4f);
}

TEST_F(RunnerTest, StopKeepsFiringOnlyAtATypeTwoFinish) {
  const std::pair<TypeFinish, bool> cases[] = {
      {TypeFinish::Type1, false}, {TypeFinish::Type2, true}, {TypeFinish::Type3, false}};
  for (auto [type, fires] : cases) {
    SCOPED_TRACE(EnumName(type));
    Build(type, 10);
    // Run comes first so that Stop has something to change: the speed falls from 10 to 0, and the
    // head and tail go from shown to hidden.
    runner->ChangeState(PlayerState::Run);
    EXPECT_EQ(runner->splineFollower->followSpeed, 10.0f);
    EXPECT_TRUE(runner->canFire);
    runner->ChangeState(PlayerState::Stop);
    EXPECT_EQ(runner->splineFollower->followSpeed, 0.0f);
    EXPECT_EQ(runner->charCanFire(), fires);
    EXPECT_FALSE(runner->headRun->activeSelf());  // leaving Run hides head and tail
    EXPECT_FALSE(runner->tailRun->activeSelf());
    MakeWorld();
  }
}

TEST_F(RunnerTest, GoalShowsConfettiAndStopsFiring) {
  // Type2 is the kind that keeps firing in Stop, so using it here shows that Goal ends the firing
  // even there.
  Build(TypeFinish::Type2, 10);
  AddShooters({1});
  runner->ChangeState(PlayerState::Run);
  runner->ChangeState(PlayerState::Goal);
  EXPECT_FALSE(runner->canFire);
  EXPECT_EQ(runner->splineFollower->followSpeed, 0.0f);
  for (Char2048* c : Squad()) EXPECT_TRUE(c->confetti->activeSelf());
}

TEST_F(RunnerTest, EnteringTheCurrentStateAgainDoesNothing) {
  Build(TypeFinish::Type1, 10);
  runner->ChangeState(PlayerState::Run);
  // Entering Run sets canFire, so clearing it by hand leaves a mark: if the second call ran the
  // entry code again, the flag would be true.
  runner->canFire = false;
  runner->ChangeState(PlayerState::Run);
  EXPECT_FALSE(runner->canFire);
}

TEST_F(RunnerTest, MergeBattleCameraTakesOverWhenTheRunCameraGoes) {
  Build();
  // Called directly, so no battle has to be played; the check is that the run camera's object has
  // been switched off.
  runner->UpdateCamFinish3();
  EXPECT_FALSE(runner->cm->gameObject()->activeSelf());
}

// ---- The drag field on a real canvas ----

class DragFieldTest : public RunnerTest {
 protected:
  // Rebuilds the field as an interface element, so that these tests go through real pointer events
  // instead of Press. Stretching it over the canvas lets presses at points such as (100, 400) land
  // on it.
  void SetUp() override {
    Build(TypeFinish::Type1, 10);
    GameObject* canvas = GameObject::Create("Canvas", gameplay->transform());
    canvas->AddComponent<Canvas>();
    GameObject* fieldObject = Field()->gameObject();
    fieldObject->transform()->SetParent(canvas->transform(), false);
    RectTransform::Ensure(fieldObject)->StretchToParent();
    // Alpha 0 keeps the image invisible while still giving the pointer something to hit.
    fieldObject->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    starter = fieldObject->AddComponent<CanvasController>();
    auto* trigger = fieldObject->AddComponent<EventTrigger>();
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::BeginDrag;
    // The method is bound by name, so renaming CanvasController or OnDragStart breaks this link
    // without a compile error.
    entry.callback.persistentCalls().push_back({fieldObject, "CanvasController", "OnDragStart", ""});
    trigger->triggers.push_back(entry);
    Step();
  }
  CanvasController* starter = nullptr;
};

TEST_F(DragFieldTest, FirstDragStartsTheRunAndTheFieldMeasuresThePointer) {
  MouseDown({100, 400});
  Step();
  EXPECT_TRUE(Field()->Pressed);
  EXPECT_EQ(Field()->PointerId, -1);
  EXPECT_EQ(gameplay->state(), Gameplay::State::Init);  // a press alone is no drag
  MouseMove({130, 400});
  Step();
  EXPECT_TRUE(starter->isPlay);
  EXPECT_EQ(gameplay->state(), Gameplay::State::Play);
  // TouchDist is in screen pixels, 130 - 100 = 30, not in reference units, and covers the last
  // frame only.
  EXPECT_EQ(Field()->TouchDist, Vec2(30, 0));
  Step();
  EXPECT_EQ(Field()->TouchDist, Vec2(0));  // the pointer held still
  MouseUp({130, 400});
  Step();
  EXPECT_FALSE(Field()->Pressed);
  EXPECT_EQ(Field()->TouchDist, Vec2(0));
}

TEST_F(DragFieldTest, LaterDragsDoNotStartTheRunAgain) {
  Drag({100, 400}, {200, 400}, 5);
  ASSERT_EQ(gameplay->state(), Gameplay::State::Play);
  // Lose moves the run out of Play, so a second start would show up as a change of state.
  gameplay->Lose();
  Drag({100, 400}, {200, 400}, 5);
  EXPECT_EQ(gameplay->state(), Gameplay::State::Lose);
}

TEST_F(DragFieldTest, SwitchingTheFieldOffMidDragStopsTheSteering) {
  MouseDown({100, 400});
  Step();
  MouseMove({160, 400});
  Step();
  ASSERT_NE(Field()->TouchDist, Vec2(0));
  // The button is still down and no frame is stepped before the checks, so the reset has to happen
  // while the object is being switched off.
  Field()->gameObject()->SetActive(false);  // the goal sequence hides it
  EXPECT_FALSE(Field()->Pressed);
  EXPECT_EQ(Field()->TouchDist, Vec2(0));
}

}  // namespace
}  // namespace sr
