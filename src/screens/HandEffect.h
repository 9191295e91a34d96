// The bob of a hand hint (the buy-gun hint of the home overlay): while enabled, the hand's local y
// swings between where it was created and kLift above it, endlessly.
#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"

namespace sr {

class HandEffect final : public Behaviour {
  SR_COMPONENT(HandEffect)

  static constexpr float kLift = 40.0f;     // reference units above the rest position
  static constexpr float kHalfSwing = 0.5f; // s from rest to the top (and as long back)

  float basePos = 0;  // local y when created (run-time state)
  Tween tweener;      // the running bob

  // Stops the bob and hides the hand.
  void KillAnim();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
