#include "platform/Canvas.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

bool Near(const Vec3& a, const Vec3& b, float tolerance) {
  Vec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

float Ratio(float want, float have) { return std::fabs(have) < 1e-9f ? want : want / have; }

}  // namespace

// ---- Canvas --------------------------------------------------------------------------------------

RectTransform* Canvas::rectTransform() const { return RectTransform::Ensure(gameObject()); }

void Canvas::SetRenderMode(RenderMode mode) {
  if (renderMode_ != mode) transform()->MarkInterfaceChanged();
  renderMode_ = mode;
  rectTransform()->driven_ = mode == RenderMode::ScreenSpaceOverlay;
}

void Canvas::SetSortingOrder(int32_t order) {
  if (sortingOrder_ == order) return;
  sortingOrder_ = order;
  transform()->MarkInterfaceChanged();
}

float Canvas::ScreenScale(float width, float height) {
  return std::min(width / kReferenceWidth, height / kReferenceHeight);
}

void Canvas::FitScreen(int width, int height) {
  if (renderMode_ == RenderMode::WorldSpace) return;
  float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  // The layouts are drawn for a 1080 × 1920 screen: a tall screen gets all 1080 units of the width
  // (and more height), a screen wider than 9:16 all 1920 of the height (and more width), so what
  // was laid out fits on a tablet too instead of losing its top and bottom.
  scaleFactor_ = keepReferenceWidth_ ? w / kReferenceWidth : ScreenScale(w, h);
  RectTransform* rt = rectTransform();
  Vec2 size = Vec2(w, h) / scaleFactor_;
  if (rt->anchorMin_ != Vec2(0.5f) || rt->anchorMax_ != Vec2(0.5f) || rt->pivot_ != Vec2(0.5f) ||
      rt->anchoredPosition_ != Vec2(0) || rt->sizeDelta_ != size)
    transform()->MarkInterfaceChanged();
  rt->driven_ = true;
  rt->anchorMin_ = rt->anchorMax_ = rt->pivot_ = Vec2(0.5f);
  rt->anchoredPosition_ = Vec2(0);
  rt->sizeDelta_ = size;

  // World placement: the screen's centre, unrotated, one reference unit = scaleFactor pixels.
  Transform* t = transform();
  WarnIfMovedByOthers(width, height);
  Quat identity(1, 0, 0, 0);
  if (std::fabs(glm::dot(t->rotation(), identity)) < 1.0f - 1e-6f) t->SetRotation(identity);
  Vec3 lossy = t->lossyScale(), want(scaleFactor_);
  if (!Near(lossy, want, want.x * 1e-5f)) {
    Vec3 local = t->localScale();
    t->SetLocalScale({local.x * Ratio(want.x, lossy.x), local.y * Ratio(want.y, lossy.y), local.z * Ratio(want.z, lossy.z)});
  }
  Vec3 centre(w * 0.5f, h * 0.5f, 0);
  if (!Near(t->position(), centre, 1e-3f)) t->SetPosition(centre);
  placed_ = {true, {width, height}, ParentHandle(), t->localPosition(), t->localScale(), t->localRotation()};
}

ObjectHandle Canvas::ParentHandle() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->handle() : ObjectHandle{};
}

void Canvas::WarnIfMovedByOthers(int width, int height) {
  // The placement is ours: a tween or a script moving the canvas itself would be undone at every
  // frame without a trace, so say so once.
  if (!placed_.valid || warned_ || placed_.screen != glm::ivec2(width, height) || placed_.parent != ParentHandle()) return;
  const Transform* t = transform();
  if (t->localPosition() == placed_.position && t->localScale() == placed_.scale && t->localRotation() == placed_.rotation)
    return;
  warned_ = true;
  Debug::LogWarning("[UI] '" + name() + "': a canvas places itself over the screen; move, scale or fade a child panel instead");
}

Canvas* Canvas::Of(const GameObject* object) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Canvas::Reflect(FieldVisitor& v) {
  v("renderMode", renderMode_);
  v("sortingOrder", sortingOrder_);
  v("keepReferenceWidth", keepReferenceWidth_);
}

void Canvas::OnValidate() {
  if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->driven_ = renderMode_ == RenderMode::ScreenSpaceOverlay;
}

void Canvas::Awake() {
  SetRenderMode(renderMode_);
  UiSystem::Get();
}

void Canvas::OnEnable() { UiSystem::Get().AddCanvas(this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->RemoveCanvas(this);
}

// ---- CanvasGroup ---------------------------------------------------------------------------------

namespace {
uint64_t g_interactionChanges = 0;
}  // namespace

void CanvasGroup::SetAlpha(float a) {
  a = mathf::Clamp01(a);
  if (alpha_ == a) return;
  alpha_ = a;
  transform()->MarkInterfaceChanged();
}

void CanvasGroup::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  ++g_interactionChanges;
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
  if (blocksRaycasts_ == v) return;
  blocksRaycasts_ = v;
  transform()->MarkInterfaceChanged();
}

void CanvasGroup::OnEnable() {
  ++g_interactionChanges;
  transform()->MarkInterfaceChanged();
}

void CanvasGroup::OnDisable() {
  ++g_interactionChanges;
  transform()->MarkInterfaceChanged();
}

uint64_t CanvasGroup::interactionChanges() { return g_interactionChanges + Transform::orderChanges(); }

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* g = c->As<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable())
        return false;
  return true;
}

void CanvasGroup::Reflect(FieldVisitor& v) {
  v("alpha", alpha_);
  v("interactable", interactable_);
  v("blocksRaycasts", blocksRaycasts_);
}

}  // namespace sr
