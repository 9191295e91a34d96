#include "platform/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

#include <cmath>

namespace sr {
namespace {

// The xy part of a world matrix as a 2D affine map, inverted: world point → local point.
// False when the map is degenerate (a widget scaled to zero covers nothing).
bool InvertPlanar(const Mat4& m, Vec2 point, Vec2* local) {
  float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  Vec2 p = point - Vec2(m[3][0], m[3][1]);
  *local = Vec2((d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det);
  return true;
}

void SyncBelow(Transform* t) {
  const std::vector<Transform*>& children = t->children();
  for (size_t i = 0; i < children.size(); ++i) {
    // A sync reads a child's placement line and its rectangle's two lines, never its object or
    // components: only those are asked for ahead (a long list of rows after a screen change).
    if (i + 4 < children.size()) __builtin_prefetch(&children[i + 4]->children());
    if (i + 2 < children.size())
      if (const RectTransform* ahead = children[i + 2]->rectTransform()) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
      }
    Transform* child = children[i];
    if (RectTransform* rt = child->rectTransform()) rt->SyncSubtree();
    else SyncBelow(child);
  }
}

float SafeScale(float s) { return std::fabs(s) < 1e-6f ? 1.0f : s; }

}  // namespace

// ---- Geometry ------------------------------------------------------------------------------------

Rect RectTransform::RectOfNode(const Transform* t) {
  if (!t) return {};
  if (const RectTransform* rt = t->rectTransform()) return rt->rect();
  // A plain node passes its parent's rectangle on, seen from its own origin.
  Rect pr = RectOfNode(t->parent());
  Vec3 lp = t->localPosition(), ls = t->localScale();
  float sx = SafeScale(ls.x), sy = SafeScale(ls.y);
  return {(pr.x - lp.x) / sx, (pr.y - lp.y) / sy, pr.width / sx, pr.height / sy};
}

Rect RectTransform::rect() const {
  Vec2 size = sizeDelta_;
  if (anchorMin_ != anchorMax_) size += RectOfNode(transform()->parent()).size() * (anchorMax_ - anchorMin_);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::ReferencePoint() const {
  Rect pr = RectOfNode(transform()->parent());
  return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
  Sync();
  Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.y + r.height, 0}),
          t->TransformPoint({r.x + r.width, r.y + r.height, 0}), t->TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::WorldBounds() {
  auto corners = GetWorldCorners();
  Vec2 lo(corners[0]), hi(corners[0]);
  for (const Vec3& c : corners) {
    lo = glm::min(lo, Vec2(c));
    hi = glm::max(hi, Vec2(c));
  }
  return Rect::MinMax(lo, hi);
}

Vec2 RectTransform::WorldToLocal(Vec2 point) {
  Sync();
  Vec2 local(NAN);
  InvertPlanar(transform()->localToWorldMatrix(), point, &local);
  return local;
}

bool RectTransform::ContainsWorldPoint(Vec2 point) {
  Sync();
  Vec2 local;
  if (!InvertPlanar(transform()->localToWorldMatrix(), point, &local)) return false;
  return rect().Contains(local);
}

// ---- Placement -----------------------------------------------------------------------------------

void RectTransform::Sync() {
  if (driven_) return;
  Transform* t = transform();
  Vec2 reference = ReferencePoint();
  Vec3 lp = t->localPosition();
  Vec2 local(lp.x, lp.y);
  ObjectHandle parent = t->parent() ? ObjectOf(t->parent())->handle() : ObjectHandle{};
  if (synced_) {
    // Someone moved the Transform (or reparented it) since the last sync: its position wins.
    if (parent != syncedParent_) anchoredPosition_ = local - reference;
    else if (local != syncedLocal_) anchoredPosition_ = local - syncedReference_;
  }
  Vec2 wanted = reference + anchoredPosition_;
  if (wanted != local) t->SetLocalPosition({wanted.x, wanted.y, lp.z});
  synced_ = true;
  syncedLocal_ = wanted;
  syncedReference_ = reference;
  syncedParent_ = parent;
}

void RectTransform::SyncSubtree() {
  Sync();
  SyncBelow(transform());
}

void RectTransform::Changed() {
  transform()->MarkInterfaceChanged();
  SyncSubtree();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Sync();
  anchorMin_ = v;
  Changed();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Sync();
  anchorMax_ = v;
  Changed();
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  // Asked before this call marks anything.
  bool belowInStep = BelowInStep();
  Sync();
  anchoredPosition_ = v;
  if (!belowInStep) return Changed();
  // Moving a rectangle leaves every reference point below it where it was: a sync of those below
  // would find them as they are. A list's rows moved every frame then read only their own lines.
  transform()->MarkInterfaceChanged();
  Sync();
}

void RectTransform::Place(Vec2 anchoredPosition) {
  Sync();
  anchoredPosition_ = anchoredPosition;
  Changed();
}

bool RectTransform::BelowInStep() const {
  // The interface clears a transform's mark just before it syncs it, parents first, and a change
  // marks the transform and its parents up to the first one marked: a rectangle it has walked that
  // is not marked has had no change below it since. Plain transforms are left out, as one that
  // moves while its placement is stale marks nothing. A rectangle whose anchors meet has a size of
  // its own, which nothing above it changes.
  return rectsBelow_ && anchorMin_ == anchorMax_ && !transform()->interfaceChanged();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  sizeDelta_ = v;
  Changed();
}

void RectTransform::SetPivot(Vec2 v) {
  Sync();
  pivot_ = v;
  Changed();
}

Vec2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta_ * (Vec2(1) - pivot_); }

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  Place(anchoredPosition_ + offset * (Vec2(1) - pivot_));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta_ += offset;
  Place(anchoredPosition_ + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vec2 parentSize = RectOfNode(transform()->parent()).size();
  Vec2 delta = sizeDelta_;
  delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetAnchorsAndSize(Vec2 anchor, Vec2 size) {
  Sync();
  anchorMin_ = anchorMax_ = anchor;
  sizeDelta_ = size;
  Changed();
}

void RectTransform::StretchToParent() {
  Sync();
  anchorMin_ = Vec2(0);
  anchorMax_ = Vec2(1);
  sizeDelta_ = Vec2(0);
  anchoredPosition_ = Vec2(0);
  Changed();
}

RectTransform* RectTransform::Ensure(GameObject* object) {
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  auto* rt = object->AddComponent<RectTransform>();
  Vec3 lp = object->transform()->localPosition();
  rt->anchoredPosition_ = Vec2(lp.x, lp.y) - rt->ReferencePoint();
  rt->Sync();
  return rt;
}

void RectTransform::Reflect(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("anchoredPosition", anchoredPosition_);
  v("sizeDelta", sizeDelta_);
  v("pivot", pivot_);
}

}  // namespace sr
