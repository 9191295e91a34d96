// The autoplay player between runs: when a result screen (win or lose) is up and ready, it taps
// one of its buttons through the real input path (ScreenTapper), as a player would.
//
// It mostly takes the plain way on (no thanks, retry) and now and then the rewarded video
// (multiply the coins, revive), from its own random numbers seeded by `seed`, so a run with the
// same seed plays the same way. It looks at each screen for a varying moment first, so the win
// screen's arrow stops in different places. A button that led nowhere (a video not available)
// is followed by the other one after a while.
//
// Use: call Tick() once per frame before World::Frame(); it returns true while a screen has its
// attention (the caller then leaves the finger alone).
#pragma once

#include "ScreenTapper.h"

#include "platform/Object.h"

#include <cstdint>
#include <optional>
#include <random>

namespace sr {

class Button;
class SceneBase;

class ResultScreenPlayer {
 public:
  explicit ResultScreenPlayer(uint32_t seed, float videoChance = 0.25f);

  bool Tick();

  // The plain way on of the open result screen (no thanks, retry); null when none is up or it
  // is already on its way out.
  static Button* PlainButton();

 private:
  struct Choice {
    Button* first = nullptr;   // the button it means to press
    Button* second = nullptr;  // the one it falls back to when the first led nowhere
  };
  static std::optional<Choice> ChoiceFor(SceneBase& screen, bool video);

  ScreenTapper tapper_;
  std::mt19937 random_;
  float videoChance_;
  Ref<SceneBase> screen_;  // the result screen being handled
  bool video_ = false;     // chose the video path on it
  float look_ = 0;         // real seconds it looks at the screen before the first tap
  float seenFor_ = 0;      // real seconds since the screen was ready
  int taps_ = 0;           // taps on the current screen
};

}  // namespace sr
