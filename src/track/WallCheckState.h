// The trigger across an open arena's entrance: the first battle unit through it starts the
// arena's attack, if that arena is the one being fought. One contact per wall.
#pragma once

#include "platform/Component.h"

namespace sr {

class AllFinishControl;
class FinishState;

class WallCheckState final : public Behaviour {
  SR_COMPONENT(WallCheckState)

  Ref<AllFinishControl> _allFinishControl;  // found among the ancestors at start

  void Start() override;
  // "2048": hides its own object and starts the attack of its stage when that is the saved one.
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<FinishState> stage_;  // the stage whose entrance this is, found among the ancestors at start
};

}  // namespace sr
