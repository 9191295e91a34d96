// The autoplay player's taps on the pre-run shop: before a run it spends its coins on upgrades
// as a player following the shop's arrows does, the cheaper of the two first (fire rate on a
// tie), until the coins no longer reach it; never an upgrade a video would pay for. Without it
// a long autoplay session keeps its first squad's strength and meets every later level with it.
// The balance report spends its starting profiles the same way, so its plays find nothing to buy
// and start exactly as before. Taps go through the real input path.
#pragma once

#include "ScreenTapper.h"

namespace sr {

class Button;

class ShopTapper {
 public:
  static constexpr float kSettleSeconds = 0.3f;  // looks at the shop before the first tap
  static constexpr float kTapGapSeconds = 0.3f;  // between two taps
  static constexpr int kMaxTaps = 60;            // a shop whose taps buy nothing is left alone

  // Queues this frame's part of a tap. True while the shop wants the finger; false once nothing
  // affordable is left (the caller then starts the run).
  bool Tick();

 private:
  // The upgrade button to tap next, or null when the coins do not reach the cheaper upgrade.
  static Button* NextPurchase();

  ScreenTapper tap_;
  float settled_ = 0;  // s spent looking at the shop
  float gap_ = 0;      // s left before the next tap
  int taps_ = 0;
};

}  // namespace sr
