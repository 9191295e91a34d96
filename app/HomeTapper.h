// The autoplay player's taps on the home overlay: at a merge-battle finish it buys the guns the
// run's coins pay for, then presses the fight button, as a player would. Taps go through the
// real input path (mouse presses queued at the buttons' places on the screen).
#pragma once

#include "platform/Math.h"

namespace sr {

class GameObject;

class HomeTapper {
 public:
  static constexpr float kSettleSeconds = 0.5f;  // looks at the finish before the first tap
  static constexpr float kTapGapSeconds = 0.3f;  // between two taps
  static constexpr int kMaxGuns = 3;             // guns bought at one finish at most

  // Queues this frame's part of a tap. True while the overlay wants the finger (the caller then
  // lifts its own and leaves the input alone); false when there is nothing to press.
  bool Tick();

 private:
  void TapDown(GameObject* button);

  float settled_ = 0;   // s the fight button has been on screen
  float gap_ = 0;       // s left before the next tap
  bool down_ = false;   // a tap is pressed, released next frame
  Vec2 at_{0};
  int guns_ = 0;        // guns bought at this finish
};

}  // namespace sr
