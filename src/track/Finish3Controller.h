// The merge battle's chain: the living battle units in order, the head the player steers, the
// tail model, the boss the chain aims at and the battle camera. While the pointer is held it pulls
// the units along the head's recorded path like the body of a snake, in steps of 1/60 s of play
// whatever the frame time (see MoveChain); it picks which
// unit plays the firing sound, retargets the units at the boss nearest the head, adds the three
// units of a claimed stage gift and freezes every unit when the run ends.
//
// Every finish section carries one (the run's end states call EndGame); outside a Type3 section it
// simply has no units.
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"
#include "run/FinishSection.h"

#include <deque>
#include <vector>

namespace sr {

class AllFinishControl;
class BossType2;
class BoxCollider;
class CharFinish3;
class ChildController;
class FightFocus;
class HeadController;
class VirtualCamera;

class Finish3Controller final : public MergeBattle {
  SR_COMPONENT(Finish3Controller)

  static constexpr int kFollowStride = 8;   // history entries between two units
  static constexpr int kTailStride = 7;     // the tail reads entry 7 x n + 7
  static constexpr float kFollowRate = 10;  // share of the gap closed per second
  static constexpr float kChainStep = 1.0f / 60;  // seconds of play per history entry and pull
  static constexpr int kGiftUnits = 3;
  static constexpr float kHeadAhead = 0.6f;   // the chain head stands this far before the first unit
  static constexpr float kTailBehind = 1.6f;  // and the tail this far behind the last

  // ---- Fields ----
  std::vector<Ref<CharFinish3>> listCharFinish;  // the living units, in chain order
  Ref<HeadController> headFinish;
  Ref<GameObject> tailFinish;
  Ref<AllFinishControl> allFinishControl;        // the sequencer on the same object
  Ref<BossType2> target;                         // what the chain aims at; given to new units
  AssetRef<Prefab> charFinish3;                  // template of the gift units
  std::deque<Vec3> PositionsHistory;             // head positions (world), newest first
  Ref<VirtualCamera> cmFinish;                   // the battle camera
  Ref<ChildController> childController;          // the squad, fetched when a stage is cleared
  int32_t currentCount = 0;                      // unit count at the last sound check
  float boundX = 6.2f;                           // the head stays within ±boundX of the section's x (local)
  Ref<BoxCollider> floor;                        // the battle floor: the head stops before its far end
  Ref<FightFocus> cameraFocus;                   // what the battle camera frames (the head when unset)

  // Colour variant of the chain for the player's progress (Profile::Level()).
  static int32_t IndexColor();

  // The battle camera is shown, following and looking at the fight around `head` (cameraFocus),
  // or at `head` itself without a focus.
  void UpdateCamFinish(Transform* head);
  // Every unit (and the chain, when it has a target) aims at the boss nearest the head.
  void SetupGoal3(const std::vector<Ref<BossType2>>& listBossType2);
  // The boss of the list nearest the head; the earlier one on a tie; null for an empty list.
  BossType2* ClosestBoss(const std::vector<Ref<BossType2>>& listBossType2) const;
  // A stage is cleared: units drop their targets and celebrate.
  void BreakState();
  // Three new level-0 units at `pos` (world) + (i, 0, i), aiming at the chain's target.
  void AddCharFinish(Transform* pos);
  // ---- The squad's hand-over (see MergeBattle) ----
  bool AddUnit(GameObject& copy, int32_t level) override;
  bool FormChain(const ChildController& squad) override;
  void Fight() override;
  bool AddBoughtUnit(ChildController& squad, GameObject& copy, int32_t level) override;
  // The run is over: every unit stops firing and its collider goes off.
  void EndGame() override;
  // The first boss of the saved stage (Profile::CurrentStage()): what every unit aims at when the
  // battle begins; null without one.
  BossType2* FirstBossOfSavedStage() const;
  // Gives the firing sound to the first unit of the highest level.
  void CheckSfx();
  // Drops `unit` from the chain (a dying unit calls this).
  void RemoveUnit(const CharFinish3* unit);
  // The z (world) beyond which the head may not go: just before the first wall still standing, or
  // before the floor's far end once every wall is down.
  float HeadLimitZ() const;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void MoveChain();
  // One step of kChainStep seconds: the head's position `head` enters the history, every unit
  // and the tail are pulled towards their entries.
  void StepChain(const Vec3& head);
  void Pull(Transform* t, size_t historyIndex, float dt) const;

  float chainTime_ = 0;  // play time not yet turned into chain steps (less than one step)
};

}  // namespace sr
