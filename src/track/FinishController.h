// The root of a finish section: its kind, the goal flag, and for the merge battle (Type3) the
// arenas object with the stages, the sequencer and the battle controller.
//
// Type1: the squad runs on through the section until it is used up (a win). Type2: the runner
// halts at the goal and the squad fights where it stands; the section is won once nothing it
// held something to shoot and none of it is left standing, lost with the last shooter.
// Type3: the merge battle.
#pragma once

#include "run/FinishSection.h"

#include <vector>

namespace sr {

class BossType2;
class NavMeshSurface;

// The kind (typeFinish) is the run's, on FinishSection.
class FinishController final : public FinishSection {
  SR_COMPONENT(FinishController)

  static constexpr float kFlagHideDelay = 0.5f;  // seconds (real time) from FlagAnimAction

  Ref<GameObject> obtaclesType3;   // stages, sequencer and battle controller; shown for Type3
  Ref<GameObject> flag;            // the goal flag, hidden shortly after the goal
  Ref<NavMeshSurface> surface;     // the battle floor, rebuilt when the battle starts
  std::vector<Ref<BossType2>> listAllBoss;  // every boss active under the section at start

  // Hides `flag` 0.5 s from now (real time).
  void FlagAnimAction() override;
  // Prepares the merge battle: rebuilds the navigation floor, takes every boss's agent (held
  // stopped), then the saved stage attacks.
  void FinishType3Setup() override;
  // Rebuilds the navigation floor once the battle has started (a wall was opened); before the
  // battle it does nothing.
  void RebuildFloor();
  // Type2: true while something under the section can still be shot (a standing block or rock).
  bool HasStandingTargets() const;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  bool battleStarted_ = false;
  bool heldTargets_ = false;  // a Type2 section with nothing to shoot has no win of its own
};

}  // namespace sr
