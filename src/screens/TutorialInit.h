// The merge-battle tutorial's set-up: it gives one battle unit a known number (level 2) and holds
// its fire while the hand and arrow hints show the player what to do. The first frame the unit's
// level differs from that number (the player merged it), the hints go, the set-up switches itself
// off and the unit starts firing. Switched off earlier (the finish removed), it only hides the
// hints: the unit keeps holding its fire.
#pragma once

#include "platform/Component.h"

#include <cstdint>

namespace sr {

class BossType2;
class CharFinish3;
class Finish3Controller;
class HandTut;
class SlotFinish3;
class TutorialArrow;

class TutorialInit final : public Behaviour {
  SR_COMPONENT(TutorialInit)
  static constexpr int32_t kStartLevel = 2;

  Ref<CharFinish3> charFinish3;   // the unit to merge
  Ref<SlotFinish3> slotFinish3;   // its slot
  Ref<Finish3Controller> finish3Controller;
  Ref<TutorialArrow> arrow;
  Ref<HandTut> handTut;
  int32_t currentLv = 0;          // the unit's level when the tutorial began
  Ref<BossType2> target;          // the chain's target when the tutorial ended

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void HideHints();
};

}  // namespace sr
