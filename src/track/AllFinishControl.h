// The stage sequencer of the merge battle: the walled arenas in order, which one is being fought,
// opening the next wall when one is cleared and winning the section after the last.
//
// The saved Profile::CurrentStage is the first stage not yet cleared; stages before it are open
// and empty at load, so one section can be fought over several levels.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace sr {

class Finish3Controller;
class FinishState;

class AllFinishControl final : public Behaviour {
  SR_COMPONENT(AllFinishControl)

  static constexpr float kWinDelay = 1.0f;  // seconds (real time) from the last kill to WinFinish

  std::vector<Ref<FinishState>> listFinishState;  // hierarchy order; the index is the stage's
  Ref<Finish3Controller> finish3Controller;       // the battle controller on the same object

  // The stage being fought (Gameplay::currentStageIndex); 0 without a gameplay screen.
  static int32_t currentStage();
  static void SetcurrentStage(int32_t value);

  // The current stage is cleared: save the next and open its wall, or win 1 s after the last.
  void NextStage();
  // Opens the saved stage's wall and lets the units stand down until the chain goes through.
  void BreakState();
  // The saved stage attacks: its bosses chase the chain and the units aim at them.
  void Setup();

  void Reflect(FieldVisitor& v) override;
  // Runs before the stages' own start-up (see Awake): collects and initialises the stages.
  void Awake() override;
};

}  // namespace sr
