// One arena of the merge battle: its bosses, the wall in front of it with the trigger that starts
// the attack, the count label, the flag and marker shown when it is cleared, and its gift.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace sr {

class AllFinishControl;
class BossType2;
class BoxCollider;
class Finish3Controller;
class MeshRenderer;
class TextMesh;

class FinishState final : public Behaviour {
  SR_COMPONENT(FinishState)

  // ---- Fields ----
  Ref<Finish3Controller> fn3;              // found among the ancestors at start
  Ref<AllFinishControl> allFinishControl;  // given by Init
  std::vector<Ref<BossType2>> listBossType2;  // after each kill: the living ones by hit points
  Ref<TextMesh> textCountBoss;
  Ref<TextMesh> textAmountBoss;            // "/" and the starting boss count
  int32_t countBoss = 0;
  int32_t amountBoss = 0;                  // declared; nothing reads it
  int32_t indexStage = 0;
  Ref<GameObject> wall;
  Ref<BoxCollider> wallCheckState;         // the wall trigger
  Ref<GameObject> flag;                    // shown when cleared
  Ref<MeshRenderer> meshRenderer;          // marker, gold when cleared
  Ref<GameObject> giftFinish;              // shown on clear when haveGift
  bool haveGift = false;

  // The marker colour of a cleared stage.
  static Color ClearedColor() { return Color(0.9f, 0.76f, 0.47f, 1); }

  // Stores the sequencer and index, collects the stage's active bosses and initialises them;
  // bosses of stages cleared in earlier levels are hidden.
  void Init(int32_t index, AllFinishControl* _allFinishControl, Finish3Controller* finish3);
  // Open (true): wall hidden, trigger on. Closed: wall shown, trigger off.
  void ActiveWall(bool active);
  // Every boss of the stage chases the chain, and the units aim at the nearest.
  void Attack();
  // The living bosses, by ascending hit points (ties keep their order).
  void NextTarget();
  // A boss died: retarget the units, or clear the stage. The argument is not used.
  void CheckWinState(int32_t index = 0);

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace sr
