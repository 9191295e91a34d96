// The autoplay player's hands in a merge battle: it presses the fight button when one is shown,
// then steers the chain with the on-screen joystick (a press on the stick and moves of the same
// finger, through the world's input queue). It keeps the chain's head at firing distance from
// the nearest living boss, backing off when one comes too close and circling otherwise, and once
// an arena is cleared it walks the chain through the opened wall into the next.
//
// Use: Tick() once per frame while the run is at a Type3 goal; Release() when the run ends.
#pragma once

#include "ScreenTapper.h"

#include "platform/Math.h"

#include <optional>

namespace sr {

class Finish3Controller;
class Gameplay;

class BattlePilot {
 public:
  static constexpr float kNear = 6.0f;   // world units: closer than this, back off
  static constexpr float kFar = 8.5f;    // farther than this, close in (the units reach 10)

  void Tick(Gameplay& gameplay);
  void Release();
  bool pressed() const { return pressed_; }

  // Where the head should walk (flat world direction, not normalised; zero to stand): towards,
  // away from or around `boss`, or towards `waypoint` when there is no boss; the floor spans
  // centreX ± halfWidth and begins at backZ (world). `orbitSide` (±1) is the way round the boss,
  // turned when a side of the floor comes near.
  static Vec2 Plan(Vec3 head, std::optional<Vec3> boss, std::optional<Vec3> waypoint, float centreX, float halfWidth,
                   float backZ, float& orbitSide);

 private:
  void Steer(Vec2 direction);
  std::optional<Vec3> NearestBoss(const Finish3Controller& chain, Vec3 head) const;
  std::optional<Vec3> NextGate(const Finish3Controller& chain) const;

  ScreenTapper tapper_;
  bool pressed_ = false;
  Vec2 finger_{0};
  float orbitSide_ = 1;
  int framesShown_ = 0;  // frames the joystick has been shown
  static constexpr int kReachFrames = 12;
};

}  // namespace sr
