#include "track/SlotFinish3.h"

#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"

namespace sr {

void SlotFinish3::SetBusy() {
  _isFree = false;
  if (BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
}

void SlotFinish3::SetFree() {
  _isFree = true;
  if (BoxCollider* box = boxCollider.get()) box->SetEnabled(true);
  SetColor(Color(1, 1, 1, 1));
}

void SlotFinish3::SetColor(const Color& color) {
  if (SpriteRenderer* marker = spriteRenderer.get()) marker->SetColor(color);
}

bool SlotFinish3::InBound(const Vec3& pos) const {
  const Transform *xMin = bounderXMin.get(), *xMax = bounderXMax.get();
  const Transform *zMin = bounderZMin.get(), *zMax = bounderZMax.get();
  if (!xMin || !xMax || !zMin || !zMax) return false;
  return xMin->position().x < pos.x && pos.x < xMax->position().x && zMin->position().z < pos.z &&
         pos.z < zMax->position().z;
}

void SlotFinish3::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("index", index);
  v("_isFree", _isFree);
  v("boxCollider", boxCollider);
  v("spriteRenderer", spriteRenderer);
  v("_posGun", _posGun);
  v("bounderXMax", bounderXMax);
  v("bounderXMin", bounderXMin);
  v("bounderZMax", bounderZMax);
  v("bounderZMin", bounderZMin);
}

}  // namespace sr
