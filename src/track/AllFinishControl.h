// The stage sequencer of the merge battle: the walled arenas in order, which one is being fought,
// opening the next wall when one is cleared and winning the section after the last.
//
// The saved Profile::CurrentStage is the first stage not yet cleared; stages before it are open
// and empty at load, so one section can be fought over several levels. A saved stage that the
// section does not have (an edited save, a section with fewer arenas) starts at the first arena.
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
  // The saved stage attacks: its bosses chase the chain and the units aim at them. A stage attacks
  // once; asking again (the fight button, then its entrance trigger) changes nothing.
  void Setup();
  // The entrance trigger of stage `indexStage` was crossed: that stage attacks if it is the saved
  // one (a cleared stage's entrance starts nothing).
  void EnterStage(int32_t indexStage);

  void Reflect(FieldVisitor& v) override;
  // Runs before the stages' own start-up (see Awake): collects and initialises the stages.
  void Awake() override;

 private:
  int32_t attacked_ = -1;  // the stage whose attack has started, -1 for none
};

}  // namespace sr
