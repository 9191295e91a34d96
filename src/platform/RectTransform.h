// Rectangles of the interface: where a widget sits inside its parent's rectangle.
//
// A RectTransform sits beside its object's Transform. The rectangle is given by anchors (fractions
// of the parent rectangle), a pivot (fraction of the own rectangle), an anchored position (pivot
// relative to the anchors' reference point) and a size delta (size beyond the anchors' span).
// Everything is in the parent's local units; a canvas makes those "reference units" of a
// 1080-wide screen, and world space of the interface is screen pixels (y up).
//
// Design note: the Transform's local position is kept equal to the anchor reference point plus the
// anchored position. Both can be written: SetAnchoredPosition moves the Transform at once, and a
// change made through the Transform (a tween of the local position, a popup flying in) is read
// back into the anchored position at the next sync. Syncs happen on every RectTransform call, for
// the whole interface at the start of each frame and before drawing, so a parent that changes
// size (a resized screen) takes its anchored children along. The Transform's local scale and
// rotation apply about the pivot, as the local origin is the pivot.
// A child reparented to a new parent keeps its local position (the anchored position is
// recomputed from it); a copy made by Instantiate keeps the anchored position of its original.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"

#include <array>

namespace sr {


// An axis-aligned rectangle: x, y is its minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
  SR_COMPONENT(RectTransform)
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // ---- Authored placement (parent's local units) ----
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  // Position of the pivot relative to the anchors' reference point (reads the Transform first).
  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 v);
  // Size minus the anchors' span: equal to the size when both anchors are one point.
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v);  // keeps the anchored position: the rectangle moves about the pivot

  // Edges relative to the anchors: lower-left and upper-right corner offsets.
  Vec2 offsetMin();
  void SetOffsetMin(Vec2 v);
  Vec2 offsetMax();
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis, keeping the anchors (and the pivot's place).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors on one point with the given size (a fixed-size widget).
  void SetAnchorsAndSize(Vec2 anchor, Vec2 size);
  // Anchors on the parent's corners with zero offsets (fills the parent).
  void StretchToParent();

  // ---- Derived geometry ----
  // The rectangle in its own local space (the pivot is the origin).
  Rect rect() const;
  // Corners in world space (screen pixels for an interface): bottom-left, top-left, top-right,
  // bottom-right; the Transform's scale and rotation included.
  std::array<Vec3, 4> GetWorldCorners();
  // The smallest screen-aligned rectangle around the world corners.
  Rect WorldBounds();
  // True when a world point (screen pixel) falls inside the rectangle.
  bool ContainsWorldPoint(Vec2 point);
  // A world point (screen pixel) in the rectangle's local space (pivot at the origin).
  Vec2 WorldToLocal(Vec2 point);

  // The RectTransform of `object`, added (adopting the current local position) when missing.
  static RectTransform* Ensure(GameObject* object);
  // The rectangle a child of `t` lays itself out in, in t's local space. Objects without a
  // RectTransform pass their parent's rectangle on.
  static Rect RectOfNode(const Transform* t);

  // The object of `t`, read through its rectangle when it has one: a walk of the interface has
  // that rectangle's line at hand already, and the transform's own first line is then not read.
  static GameObject* ObjectOf(const Transform* t) {
    const RectTransform* rt = t->rectTransform();
    return rt ? rt->gameObject() : t->gameObject();
  }

  // Brings the Transform and the anchored position in line (see the design note).
  void Sync();
  // Sync() for this rectangle and every rectangle below it, parents first.
  void SyncSubtree();

  // True for the rectangle of a canvas: the canvas places it over the screen.
  bool drivenByCanvas() const { return driven_; }
  // For the interface's walk, which syncs this rectangle and everything below it: whether every
  // transform below has a rectangle.
  void NoteWalked(bool rectsBelow) {
    if (rectsBelow_ != rectsBelow) rectsBelow_ = rectsBelow;
  }

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override { synced_ = false; }

 private:
  friend class Canvas;
  Vec2 ReferencePoint() const;
  void Changed();
  // SetAnchoredPosition for a caller that has changed the size too: everything below is synced.
  void Place(Vec2 anchoredPosition);
  // True when every rectangle below this one is in step with its parent, and stays so however
  // this one moves: nothing under it changed since the interface synced it, and its size is its own.
  bool BelowInStep() const;

  // Laid out for the interface's walks over thousands of rectangles a frame: the flags sit in
  // the tail of the Component part's line and everything a sync or rect() reads fills the next
  // line, so that each reads two lines of a rectangle, not three.
  bool driven_ = false;
  // What the last sync saw: the Transform's local position it left, the reference point it used
  // and the parent it was under. Not authored: a copy starts unsynced and keeps its anchored position.
  bool synced_ = false;
  // What the interface's last walk below this rectangle found (see NoteWalked); a copy starts
  // without it.
  bool rectsBelow_ = false;
  Vec2 anchorMin_{0.5f}, anchorMax_{0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f};
  Vec2 syncedLocal_{0}, syncedReference_{0};
  ObjectHandle syncedParent_;
};

}  // namespace sr
