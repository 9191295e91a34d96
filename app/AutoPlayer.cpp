#include "AutoPlayer.h"

#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/FinishController.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

constexpr float kEdgeMargin = 0.08f;    // share of the screen width the finger keeps from the edges
constexpr float kStartPixels = 5.0f;    // per frame while the first drag gets going
constexpr int kStartFrames = 30;        // a first drag that has not started the run by then is retried
constexpr float kSteerGain = 0.45f;     // share of the remaining distance steered in a frame
constexpr float kSteerFrame = 1.0f / 60;  // ... of up to this long
constexpr float kMisreadAtSkill0 = 0.35f;  // misread chance of an item at skill 0

// A longer frame steers the share that as many frames of kSteerFrame would, so the finger keeps
// its pace at long frames instead of taking seconds to change lanes.
float SteerShare(float frame) {
  if (frame <= kSteerFrame) return kSteerGain;
  return 1.0f - std::pow(1.0f - kSteerGain, frame / kSteerFrame);
}

bool RunOver(Gameplay::State s) {
  return s == Gameplay::State::Win || s == Gameplay::State::Lose || s == Gameplay::State::WinFinish;
}

}  // namespace

AutoPlayer::AutoPlayer(AutoPlayerSettings settings)
    : settings_(settings), planner_(settings.planner), results_(settings.seed), random_(settings.seed) {}

float AutoPlayer::MisreadChance() const {
  return (1 - std::clamp(settings_.skill, 0.0f, 1.0f)) * kMisreadAtSkill0;
}

void AutoPlayer::Tick() {
  if (results_.Tick()) return;  // a result screen stands between the runs
  Gameplay* gameplay = Gameplay::Instance();
  ++framesOnPhase_;
  switch (phase_) {
    case Phase::Waiting:
    case Phase::Finished:
      Wait(gameplay);
      return;
    case Phase::Starting:
    case Phase::Playing:
      if (!gameplay || gameplay != gameplay_.get() || RunOver(gameplay->state())) {
        // The run ended (or its screen went): lift the finger and wait for the next one.
        Release();
        pilot_.Release();
        phase_ = Phase::Finished;
        framesOnPhase_ = 0;
        return;
      }
      if (phase_ == Phase::Starting) Start(*gameplay);
      else Play(*gameplay);
      return;
  }
}

// ---- Between runs ----

void AutoPlayer::Wait(Gameplay* gameplay) {
  bool fresh = gameplay && gameplay->state() == Gameplay::State::Init && gameplay->Level() &&
               gameplay->playerController && (phase_ == Phase::Waiting || gameplay != gameplay_.get());
  if (!fresh) {
    framesOnPhase_ = 0;
    return;
  }
  if (gameplay != gameplay_.get()) {
    gameplay_ = gameplay;
    framesOnPhase_ = 0;
    readings_.clear();
    phase_ = Phase::Waiting;
    shop_ = ShopTapper{};
  }
  // Coins go on upgrades first; the look at the level starts once the shop is done.
  if (shop_.Tick()) {
    framesOnPhase_ = 0;
    return;
  }
  // A player looks at the new level a moment before touching the screen.
  if (static_cast<float>(framesOnPhase_) * Time::unscaledDeltaTime() < settings_.startDelaySeconds) return;
  phase_ = Phase::Starting;
  framesOnPhase_ = 0;
  Press(GripPoint());
}

void AutoPlayer::Start(Gameplay& gameplay) {
  if (gameplay.state() != Gameplay::State::Init) {
    phase_ = Phase::Playing;
    framesOnPhase_ = 0;
    Play(gameplay);
    return;
  }
  if (framesOnPhase_ > kStartFrames) {
    // Something took the press (a shield still fading out): lift and try again.
    Release();
    phase_ = Phase::Waiting;
    framesOnPhase_ = 0;
    return;
  }
  // The first drag: a short move towards where the squad should go.
  view_.Read(settings_.lookAhead);
  float toward = planner_.Plan(view_.squad(), view_.items()) >= view_.squad().x ? 1.0f : -1.0f;
  MoveTo(finger_ + Vec2(toward * kStartPixels, 0));
}

// ---- Playing ----

void AutoPlayer::Play(Gameplay& gameplay) {
  if (gameplay.state() == Gameplay::State::Goal && gameplay.isGoal && gameplay.finishController &&
      gameplay.finishController->typeFinish == TypeFinish::Type3) {
    Release();  // the drag finger goes; the battle is played on the joystick
    // First the guns the coins pay for and the fight button, then the battle itself.
    if (!home_.Tick()) pilot_.Tick(gameplay);
    return;
  }
  if (gameplay.state() != Gameplay::State::Play) return;  // at the goal the drag field is off
  view_.Read(settings_.lookAhead);
  const SquadView& squad = view_.squad();
  // Only what has been in view for the reaction time counts.
  std::vector<SeenItem> noticed;
  float now = Time::time();
  for (const SeenItem& item : view_.items()) {
    auto [it, added] = readings_.try_emplace(item.id);
    if (added) {
      it->second.firstSeen = now;
      it->second.wrong = std::uniform_real_distribution<float>(0, 1)(random_) < MisreadChance();
    }
    if (now - it->second.firstSeen >= settings_.reactionSeconds) noticed.push_back(item);
  }
  targetX_ = planner_.Plan(squad, noticed, [this](const SeenItem& item) { return Misread(item); });
  float maxStep = settings_.steerSpeed * Time::deltaTime();
  Steer(std::clamp((targetX_ - squad.x) * SteerShare(Time::deltaTime()), -maxStep, maxStep));
}

bool AutoPlayer::Misread(const SeenItem& item) {
  auto it = readings_.find(item.id);
  return it != readings_.end() && it->second.wrong;
}

void AutoPlayer::Steer(float dx) {
  float unitsPerPixel = view_.squad().unitsPerPixel;
  if (!pressed_) {
    Press(GripPoint());  // set the finger down again after lifting it at an edge
    return;
  }
  if (unitsPerPixel <= 0 || std::abs(dx) < 1e-4f) return;
  float px = dx / unitsPerPixel;
  float width = static_cast<float>(World::Current()->input().screenWidth());
  float margin = width * kEdgeMargin;
  if (finger_.x + px < margin || finger_.x + px > width - margin) {
    Release();  // out of room: lift the finger; it comes down again in the middle next frame
    return;
  }
  MoveTo(finger_ + Vec2(px, 0));
}

// ---- The finger ----

Vec2 AutoPlayer::GripPoint() const {
  const InputSystem& input = World::Current()->input();
  return {static_cast<float>(input.screenWidth()) * 0.5f, static_cast<float>(input.screenHeight()) * 0.25f};
}

void AutoPlayer::Press(Vec2 at) {
  finger_ = at;
  pressed_ = true;
  World::Current()->input().QueueMouseMove(at);
  World::Current()->input().QueueMouseButton(0, true, at);
}

void AutoPlayer::MoveTo(Vec2 at) {
  finger_ = at;
  World::Current()->input().QueueMouseMove(at);
}

void AutoPlayer::Release() {
  if (!pressed_) return;
  pressed_ = false;
  World::Current()->input().QueueMouseButton(0, false, finger_);
}

}  // namespace sr
