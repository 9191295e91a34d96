// A place on the merge-battle floor where a bought unit is put, with a floor marker and bounds.
#pragma once

#include "platform/Math.h"
#include "run/FinishSection.h"

namespace sr {

class BoxCollider;
class SpriteRenderer;

class SlotFinish3 final : public BattleSlot {
  SR_COMPONENT(SlotFinish3)

  int32_t index = 0;
  bool _isFree = true;
  Ref<BoxCollider> boxCollider;
  Ref<SpriteRenderer> spriteRenderer;  // the floor marker
  Ref<Transform> _posGun;              // where a unit stands
  Ref<Transform> bounderXMax, bounderXMin, bounderZMax, bounderZMin;  // world x or z bounds

  bool isFree() const override { return _isFree; }
  Transform* posGun() const override { return _posGun.get(); }

  // Taken: not free, collider off.
  void SetBusy() override;
  // Free again: collider on, marker white.
  void SetFree();
  void SetColor(const Color& color);
  // True when `pos` (world) lies strictly inside the x and z bounds.
  bool InBound(const Vec3& pos) const;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace sr
