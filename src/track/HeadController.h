// The head of the merge-battle chain: turns and walks with the on-screen joystick while the battle
// runs. It is kept inside the section's floor and out of arenas whose wall still stands.
#pragma once

#include "platform/Component.h"

namespace sr {

class Finish3Controller;
class Joystick;

class HeadController final : public Behaviour {
  SR_COMPONENT(HeadController)

  static constexpr float kTurnRate = 6.0f;   // radians per second
  static constexpr float kMoveSpeed = 10.0f; // world units per second at full stick
  static constexpr float kFloorStart = 0.5f; // world units past the battle object's z the floor begins

  Ref<Finish3Controller> finish3Controller;
  Ref<Joystick> _joystick;  // the gameplay screen's joystick, taken at start

  void Init(Finish3Controller* f) { finish3Controller = f; }

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void KeepInside();
};

}  // namespace sr
