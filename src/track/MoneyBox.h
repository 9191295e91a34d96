// The coin box: a crate on the track with hidden hit points. Every bullet that reaches it takes
// its damage off (it shows no number and does not bounce); at zero or below it pays kCoins into
// the run's earnings, refreshes the coin overlay with its coin-fly effect, hides itself and lets
// its coin burst play on under the gameplay screen.
//
// Bullets reach the box through its trigger; its solid body is a child tagged "MoneyBox" on a
// non-kinematic (frozen, weightless) rigidbody, so that a shooter's kinematic body colliding with
// it raises a collision, and the shooter dies (the shooter's side). The box stays where it is and
// can still be shot down for its coins.
#pragma once

#include "platform/Component.h"

namespace sr {

class MoneyBox final : public Behaviour {
  SR_COMPONENT(MoneyBox)

  static constexpr int32_t kCoins = 50;  // paid into Gameplay::CoinsEarned when the box breaks

  // ---- Fields ----
  int32_t hp = 0;        // hit points left (set on the placed box); may go below zero
  Ref<GameObject> eff;   // the coin burst, hidden until the box breaks

  // True once the box has paid out (it is hidden from then on).
  bool broken() const { return broken_; }

  void Reflect(FieldVisitor& v) override;
  // "Bullet": the impact step, then the damage; at zero or below the box breaks. Nothing else.
  void OnTriggerEnter(Collider& other) override;

 private:
  void Break();

  bool broken_ = false;
};

}  // namespace sr
