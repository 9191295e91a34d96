// What the run asks of its finish section and of the merge battle inside it. The sections, the
// battle and its floor live in the track library, above the run: the run owns these bases and the
// track's components implement them (FinishController, Finish3Controller, SlotFinish3), so the
// run finds them among a placed section's components without knowing the track.
#pragma once

#include "platform/Component.h"
#include "run/RunTypes.h"

#include <cstdint>

namespace sr {

class ChildController;
class MergeBattle;

// The root of a finish section.
class FinishSection : public Behaviour {
 public:
  TypeFinish typeFinish = TypeFinish::Type1;

  // The goal was reached: the flag goes shortly after.
  virtual void FlagAnimAction() = 0;
  // The fight button: the navigation floor is built, the bosses may move, the saved stage attacks.
  virtual void FinishType3Setup() = 0;
  // The active merge battle under the section, or null (every section carries one; outside a
  // Type3 section it has no units).
  MergeBattle* Battle() const;
};

// The merge battle's chain of units, which takes the squad over at the goal of a Type3 section.
class MergeBattle : public Behaviour {
 public:
  // Takes `copy` (a fresh copy of the squad's unit template, already placed) into the chain as a
  // unit of `level`. False when the copy carries no battle unit; the caller disposes of it.
  virtual bool AddUnit(GameObject& copy, int32_t level) = 0;
  // The squad's units form the chain: its head and tail from the squad's templates, the battle
  // camera on the head, every unit armed with the squad's firepower and aiming at the first boss
  // of the saved stage. False (and nothing done) while the chain has no unit.
  virtual bool FormChain(const ChildController& squad) = 0;
  // The fight has begun: every unit may fire.
  virtual void Fight() = 0;
  // A bought gun: `copy` (a fresh copy of the unit template) becomes a unit of `level` with the
  // squad's firepower, on a random slot of the squad's board or, without one, behind the last
  // unit. False when the copy carries no battle unit; the caller disposes of it.
  virtual bool AddBoughtUnit(ChildController& squad, GameObject& copy, int32_t level) = 0;
  // The run is over: every unit stops firing.
  virtual void EndGame() = 0;
};

// A place on the merge-battle floor where a bought unit stands.
class BattleSlot : public Behaviour {
 public:
  virtual bool isFree() const = 0;
  virtual Transform* posGun() const = 0;  // where a unit stands
  // Taken: not free, collider off.
  virtual void SetBusy() = 0;
};

}  // namespace sr
