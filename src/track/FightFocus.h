// Where the merge battle's camera looks: a point that every LateUpdate moves to the middle of the
// fight — the box around the chain head, the living units and the boss they aim at (when it is
// near) — so the camera keeps the whole fight in view wherever the joystick walks the head.
#pragma once

#include "platform/Component.h"

namespace sr {

class Finish3Controller;

class FightFocus final : public Behaviour {
  SR_COMPONENT(FightFocus)
  // A target boss farther than this from the head (world units) is left out of the picture: it is
  // not fighting yet.
  static constexpr float kBossRange = 14.0f;

  Ref<Finish3Controller> battle;  // the chain it frames; the controller on an ancestor when unset

  // Moves to the middle of the fight at once (the camera snaps there when it goes live).
  void Place();

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
};

}  // namespace sr
