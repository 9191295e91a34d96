// Placement of a GameObject in the tree: local position, rotation and scale relative to the
// parent, with the world placement derived from them.
//
// Design note: the world matrix is cached and recomputed on demand. Changing a transform marks it
// and its whole subtree dirty; the marking stops at nodes that are already dirty, because a dirty
// node's descendants are always dirty too (a child can only be cleaned through its parent).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string_view>
#include <vector>

namespace sr {

class RectTransform;

class Transform final : public Component {
  SR_COMPONENT(Transform)
  explicit Transform(GameObject* owner = nullptr);

  // ---- Local placement (relative to the parent) ----
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  // ---- World placement ----
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * kVecForward; }
  Vec3 right() const { return rotation() * kVecRight; }
  Vec3 up() const { return rotation() * kVecUp; }

  const Mat4& localToWorldMatrix() const;
  // Asks the memory for what localToWorldMatrix() reads (a hint for loops over thousands of
  // scattered transforms, given a few transforms ahead; nothing is read or changed).
  void PrefetchPlacement() const {
    __builtin_prefetch(&placementChanges_);
    __builtin_prefetch(&world_);
  }
  // The next steps, once PrefetchPlacement's lines have come: the own rotation when composing
  // will read it, the parent's matrix and the list of children, then (once that list has come)
  // the children's placement.
  void PrefetchRelatives() const {
    if (dirty_ && !localRotationIdentity_) __builtin_prefetch(&localRotationMatrix_);
    if (parent_) {
      __builtin_prefetch(&parent_->placementChanges_);
      __builtin_prefetch(&parent_->world_);
    }
    __builtin_prefetch(children_.data());
  }
  void PrefetchChildren() const {
    for (const Transform* c : children_) __builtin_prefetch(&c->placementChanges_);
  }
  const Mat4& worldToLocalMatrix() const;  // cached until the placement changes
  // Moves on whenever the world placement may have changed since it was last read (its own or a
  // parent's local placement, its parent). Something derived from the placement and kept with
  // this number is still right while the number has not moved: reading the placement makes the
  // next change of it, or of any parent, move the number.
  uint32_t placementChanges() const { return placementChanges_; }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
  Vec3 TransformVector(const Vec3& local) const;

  // Moves by `delta` in world space (or local axes when `local`).
  void Translate(const Vec3& delta, bool local = false);
  // Rotates by Euler degrees about the local axes (or world axes when `!local`).
  void Rotate(const Vec3& eulerDegrees, bool local = true);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = kVecUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kVecUp) { LookAt(target.position(), worldUp); }

  // ---- Hierarchy ----
  Transform* parent() const { return parent_; }
  // Re-parents; with `worldPositionStays` the world placement is kept, else the local one.
  // Refuses (logs and returns) a parent inside this transform's own subtree.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // For a walk over `children` that is at child `i` now: asks the memory for what the walk reads
  // of the children a few places ahead (their objects and transforms, then their component lists,
  // rectangles and children, then their components), each stage once the one before has come.
  // A tree of thousands of widgets is scattered in memory; this turns its chain of waits per
  // widget into loads that overlap. Hints only: nothing is changed.
  static void PrefetchWalk(const std::vector<Transform*>& children, size_t i);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped into range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // Finds a descendant by a path of names ("Frame/Icon"); null when absent.
  Transform* Find(std::string_view path) const;

  // ---- Interface change marks ----
  // The interface lays a canvas out again only when something under it changed. A change marks
  // the transform it happened on and its parents up to the first one already marked (a marked
  // transform's parents are marked up to its canvas); the interface clears a canvas's marks when
  // it lays it out. Transforms with a RectTransform mark themselves whenever their placement
  // changes; the interface's components mark what else they change.
  void MarkInterfaceChanged();
  bool interfaceChanged() const { return interfaceChanged_; }
  void ClearInterfaceMarks();  // of this transform and everything below it
  // Of this transform alone, for a walk that clears each transform it reaches, parents first.
  void ClearOwnInterfaceMark() { interfaceChanged_ = false; }
  // The RectTransform beside this transform (null for a plain object): kept here because the
  // interface asks for it of every widget it passes.
  RectTransform* rectTransform() const { return rectTransform_; }
  bool isInterfaceNode() const { return rectTransform_ != nullptr; }
  // Moves on whenever a transform changes parent or place among its siblings, or a root joins or
  // leaves a layout: what the draw order of canvases follows.
  static uint64_t orderChanges();
  static void NoteOrderChange();
  // True when this object or one below it has (or once had) a layout group or a content size
  // fitter: the interface's layout pass leaves the other branches alone.
  bool hasLayoutBelow() const { return layoutBelow_; }

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override {
    localRotationStale_ = true;
    dirty_ = false;
    MarkDirty();
  }

 private:
  friend class GameObject;
  friend class World;
  friend class LayoutManager;
  void MarkDirty();
  void SetRectTransform(RectTransform* rect);
  void NoteLayoutPart();  // this object or one below it: see hasLayoutBelow
  void UpdateWorld() const;
  void DetachFromParent();

  // Laid out by cache line for the walks over thousands of transforms a step (the owning
  // GameObject keeps the transform on a line boundary): the Component part fills the first line;
  // marking (the interface's marks too) reads and writes only the second line; composing the
  // world matrix reads the second and third and writes the fourth, which is all a reader of the
  // placement needs. What only some readers want comes last.
  alignas(8) uint32_t placementChanges_ = 0;  // on the second line, not in the first one's tail
  mutable bool dirty_ : 1 = true;
  mutable bool localRotationStale_ : 1 = true;
  mutable bool inverseStale_ : 1 = true;
  mutable bool rotationStale_ : 1 = true;
  // The local rotation matrix is exactly the identity (most children): composing then does not
  // read the third line.
  mutable bool localRotationIdentity_ : 1 = false;
  bool interfaceChanged_ = false;  // see MarkInterfaceChanged
  bool layoutBelow_ = false;
  Vec3 localPosition_{0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  RectTransform* rectTransform_ = nullptr;
  std::vector<Transform*> children_;
  // The local rotation as a matrix, kept while the rotation does not change (movers that only
  // move, like bullets, then compose their matrix without converting the quaternion each step).
  mutable glm::mat3 localRotationMatrix_{1};
  Quat localRotation_{1, 0, 0, 0};
  alignas(16) mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Mat4 inverse_{1};  // of world_, made on demand (bullets' parents ask every step)
};

}  // namespace sr
