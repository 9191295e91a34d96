#include "platform/Graphic.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sr {

namespace {
uint64_t g_stateTintChanges = 0;
}  // namespace

void Graphic::SetStateTint(const Color& c) {
  if (!SameTint(c, stateTint_)) ++g_stateTintChanges;
  stateTint_ = c;
}

uint64_t Graphic::stateTintChanges() { return g_stateTintChanges; }

RectTransform* Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Graphic::Reflect(FieldVisitor& v) {
  v("material", material_);
  v("color", color_);
  v("raycastTarget", raycastTarget_);
}

void Graphic::Awake() {
  RectTransform::Ensure(gameObject());
  UiSystem::Get();
}

}  // namespace sr
