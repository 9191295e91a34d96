// Frame time. Scaled clocks follow Time::timeScale(); unscaled ones do not. In a world with a
// fixed frame step (headless runs and tests) every clock, real time included, advances by exactly
// that step per frame, so a run repeats frame for frame.
#pragma once

#include <cstdint>

namespace sr {

class TimeState {
 public:
  explicit TimeState(float fixedFrameDt);

  // Starts a frame: advances the clocks by one frame's real time.
  void BeginFrame();
  // Starts the next fixed step if one is due this frame (deltaTime() then answers the fixed
  // step until EndFixedStep()).
  bool BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }
  // The real time from the last frame to the next one did not pass for the game: the host was
  // suspended (a browser tab in the background). The next frame takes a typical step instead and
  // the real-time clock leaves the gap out, so countdowns on real time wait too.
  void SkipSuspendedTime() { skipGap_ = true; }

  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  // This frame's scaled step, also inside a fixed step.
  float frameDeltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0.0001f ? dt : 0.0001f; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  double fixedTime() const { return fixedTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool isFixedClock() const { return fixedFrameDt_ > 0; }

  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  // The step assumed for a frame whose predecessor's time is unknown or left out.
  static constexpr float kTypicalStep = 0.02f;

 private:
  double ReadRealClock() const;
  float fixedFrameDt_;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, smoothDeltaTime_ = 0;
  float timeScale_ = 1, fixedDeltaTime_ = 0.02f;
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
  double clockStart_ = 0, lastClock_ = 0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool started_ = false;
  bool skipGap_ = false;
};

// Shares a long frame's time between its physics steps and its Update, for what must keep pace
// with the physics: a runner carrying colliders past triggers, shooters launching bullets. In a
// frame longer than a physics step, each step's share runs from the last share to that step's
// time, and Update takes what is left. A frame up to a physics step long is Update's alone, its
// deltaTime untouched; so is a frame after one whose Update the owner missed (it was off), as
// where it stands in time is then unknown.
class LongFrameShare {
 public:
  // The share of the physics step now running (0: the frame is Update's alone).
  float Step();
  // Update's share of this frame.
  float Rest();

 private:
  double sharedTo_ = 0;     // the scaled time shared out so far
  uint64_t restFrame_ = 0;  // the frame of the last Rest (0: none yet)
  bool stepped_ = false;    // a step of this frame has taken a share
};

// Static facade over the current world's clocks (seconds).
class Time {
 public:
  static float deltaTime();          // scaled, capped at 1/3 s; the fixed step inside FixedUpdate
  static float unscaledDeltaTime();
  static float smoothDeltaTime();    // scaled, smoothed over recent frames
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float time();               // scaled time since start
  static float unscaledTime();
  static float realtimeSinceStartup();
  static int frameCount();
};

}  // namespace sr
