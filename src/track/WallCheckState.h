// The trigger across an open arena's entrance: the first battle unit through it starts the
// arena's attack. One contact per wall.
#pragma once

#include "platform/Component.h"

namespace sr {

class AllFinishControl;

class WallCheckState final : public Behaviour {
  SR_COMPONENT(WallCheckState)

  Ref<AllFinishControl> _allFinishControl;  // found among the ancestors at start

  void Start() override;
  // "2048": hides its own object and starts the attack of the saved stage.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
