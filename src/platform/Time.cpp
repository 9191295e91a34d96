#include "platform/Time.h"

#include "platform/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sr {

TimeState::TimeState(float fixedFrameDt) : fixedFrameDt_(fixedFrameDt) {}

double TimeState::ReadRealClock() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TimeState::BeginFrame() {
  float unscaled;
  if (fixedFrameDt_ > 0) {
    unscaled = fixedFrameDt_;
    realtime_ += unscaled;
  } else {
    double now = ReadRealClock();
    if (!started_) {
      clockStart_ = lastClock_ = now;
      started_ = true;
      unscaled = kTypicalStep;  // the first frame has no predecessor
    } else if (skipGap_) {
      clockStart_ += now - lastClock_ - kTypicalStep;
      lastClock_ = now;
      unscaled = kTypicalStep;
    } else {
      unscaled = static_cast<float>(now - lastClock_);
      lastClock_ = now;
    }
    realtime_ = now - clockStart_;
  }
  skipGap_ = false;
  unscaledDeltaTime_ = unscaled;
  unscaledTime_ += unscaled;
  deltaTime_ = std::min(unscaled, kMaximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
  smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
  ++frameCount_;
}

bool TimeState::BeginFixedStep() {
  // A step is due while the fixed clock lags the frame clock by a whole step. The small epsilon
  // keeps a frame of exactly n steps from losing the last one to rounding.
  if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) return false;
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

namespace {
TimeState& T() { return World::Current()->time(); }
}  // namespace

float LongFrameShare::Step() {
  const TimeState& clock = T();
  // Only from a share of the last frame, whose time is known, and only in a long frame.
  if (restFrame_ == 0 || restFrame_ + 1 != clock.frameCount()) return 0;
  if (!(clock.frameDeltaTime() > clock.fixedDeltaTime())) return 0;
  const double now = clock.fixedTime();
  if (!(now > sharedTo_)) return 0;
  const auto share = static_cast<float>(now - sharedTo_);
  sharedTo_ = now;
  stepped_ = true;
  return share;
}

float LongFrameShare::Rest() {
  const TimeState& clock = T();
  float rest = clock.deltaTime();
  if (stepped_) rest = std::max(0.0f, static_cast<float>(clock.time() - sharedTo_));
  stepped_ = false;
  sharedTo_ = clock.time();
  restFrame_ = clock.frameCount();
  return rest;
}

float Time::deltaTime() { return T().deltaTime(); }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime(); }
float Time::smoothDeltaTime() { return T().smoothDeltaTime(); }
float Time::timeScale() { return T().timeScale(); }
void Time::SetTimeScale(float scale) { T().SetTimeScale(scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime(); }
void Time::SetFixedDeltaTime(float dt) { T().SetFixedDeltaTime(dt); }
float Time::time() { return static_cast<float>(T().time()); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup()); }
int Time::frameCount() { return static_cast<int>(T().frameCount()); }

}  // namespace sr
