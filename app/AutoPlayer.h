// The built-in player of `squadrun --autoplay`: it watches the track in front of the squad the
// way a player watches the screen and plays with one finger through the real input path (mouse
// presses and moves queued into the world's InputSystem, applied at the next frame). It starts
// every run with its first drag, steers for good gates and pickups and away from bad gates and
// obstacles it cannot shoot down, and lifts and sets its finger down again when it nears the
// screen's edge, as a player does.
//
// Skill: it misreads an item now and then (a bad gate taken for a good one, an obstacle not
// noticed), as often on the last level as on the first: whether it wins is up to the level, so
// its results measure how hard each level is. The misreads come from its own random numbers,
// seeded by `seed`: a run with the same seed and the same frame time plays the same way every
// time, and the game's own random numbers are not touched.
//
// At the goal of a merge-battle finish it hands over to its BattlePilot, which presses the fight
// button and steers the chain with the on-screen joystick.
//
// Use: construct once, call Tick() once per frame before World::Frame().
#pragma once

#include "BattlePilot.h"
#include "HomeTapper.h"
#include "ShopTapper.h"
#include "LanePlanner.h"
#include "ResultScreenPlayer.h"
#include "TrackView.h"

#include "platform/Math.h"
#include "platform/Object.h"

#include <cstdint>
#include <random>
#include <unordered_map>

namespace sr {

class Gameplay;

struct AutoPlayerSettings {
  uint32_t seed = 1;
  float skill = 0.8f;            // 0..1: 1 never misreads, 0 misreads often
  float lookAhead = 45.0f;       // world units of track it reads in front of the squad
  float reactionSeconds = 0.3f;  // an item is acted on only after it has been in view this long
  float startDelaySeconds = 0.6f;  // pause on a fresh level before the first drag
  float steerSpeed = 14.0f;      // world units per second the finger moves the head at most
  PlannerSettings planner;       // plans with a slower head than the finger's best (margin)
};

class AutoPlayer {
 public:
  explicit AutoPlayer(AutoPlayerSettings settings = {});

  // Reads the scene and queues this frame's finger into the current world's input.
  void Tick();

  // ---- What it is doing (tests and logs) ----
  enum class Phase { Waiting, Starting, Playing, Finished };
  Phase phase() const { return phase_; }
  float targetX() const { return targetX_; }  // the head's target across the track
  bool pressed() const { return pressed_; }
  // The chance of misreading an item, the same on every level.
  float MisreadChance() const;

 private:
  void Wait(Gameplay* gameplay);
  void Start(Gameplay& gameplay);
  void Play(Gameplay& gameplay);
  void Steer(float dx);
  void Press(Vec2 at);
  void MoveTo(Vec2 at);
  void Release();
  bool Misread(const SeenItem& item);
  Vec2 GripPoint() const;

  AutoPlayerSettings settings_;
  TrackView view_;
  LanePlanner planner_;
  BattlePilot pilot_;
  HomeTapper home_;  // the home overlay's buttons at a merge-battle finish
  ShopTapper shop_;  // the upgrades bought before a run
  ResultScreenPlayer results_;  // the result screens between runs
  std::mt19937 random_;
  Phase phase_ = Phase::Waiting;
  Ref<Gameplay> gameplay_;  // the gameplay screen of the current run
  int framesOnPhase_ = 0;
  bool pressed_ = false;
  Vec2 finger_{0};
  float targetX_ = 0;

  struct Reading {
    float firstSeen = 0;  // game time it came into view
    bool wrong = false;
  };
  std::unordered_map<uint64_t, Reading> readings_;  // per item of the current run
};

}  // namespace sr
