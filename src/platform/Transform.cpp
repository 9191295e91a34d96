/*
 * Derives each object's world placement from its local position, rotation and scale. Changes run
 * down the tree: a setter stores the local value and MarkDirty flags the subtree, while the
 * composing waits until a reader calls UpdateWorld, which climbs to the parents first. World
 * setters turn their argument into the parent's space and go through the local setters. A second
 * set of flags, for the interface and its layout, runs up the tree instead, and SetParent has to
 * keep both sets right while it moves a subtree.
 */
#include "platform/Transform.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace sr {

Transform::Transform(GameObject* owner) {
  // The transform is embedded in its GameObject rather than owned through the component list.
  gameObject_ = owner;
}

namespace {
uint64_t g_orderChanges = 0;
}  // namespace

uint64_t Transform::orderChanges() { return g_orderChanges; }
void Transform::NoteOrderChange() { ++g_orderChanges; }

void Transform::MarkInterfaceChanged() {
  for (Transform* t = this; t && !t->interfaceChanged_; t = t->parent_) t->interfaceChanged_ = true;
}

void Transform::ClearInterfaceMarks() {
  interfaceChanged_ = false;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (i + 8 < children_.size()) __builtin_prefetch(&children_[i + 8]->children_);  // a long list's next ones
    children_[i]->ClearInterfaceMarks();
  }
}

// Walks up like MarkInterfaceChanged and stops at the first flagged ancestor, whose own parents
// were flagged with it. DetachFromParent does not take the flag back, so old parents keep it.
void Transform::NoteLayoutPart() {
  for (Transform* t = this; t && !t->layoutBelow_; t = t->parent_) t->layoutBelow_ = true;
}

void Transform::SetRectTransform(RectTransform* rect) {
  rectTransform_ = rect;
  MarkInterfaceChanged();
}

void Transform::PrefetchWalk(const std::vector<Transform*>& children, size_t i) {
  // A widget's object is reached through its rectangle, whose lines the walk reads anyway: the
  // transform's first line is then neither asked for nor read.
  constexpr size_t kObject = 8, kLists = 4, kParts = 2;
  // Child 8 of a list gets its four stages while the walk stands at children 0, 4, 6 and 7. Each
  // stage follows pointers that an earlier one asked for, so a changed distance must keep this
  // order.
  size_t n = children.size();
  if (i + kObject < n) {
    const Transform* t = children[i + kObject];
    __builtin_prefetch(&t->children_);
    if (const RectTransform* rt = t->rectTransform_) {
      __builtin_prefetch(rt);
      __builtin_prefetch(reinterpret_cast<const char*>(rt) + 64);
    } else {
      __builtin_prefetch(t);
    }
  }
  if (i + kLists < n) {
    const Transform* t = children[i + kLists];
    RectTransform::ObjectOf(t)->PrefetchComponentList();
    __builtin_prefetch(t->children_.data());
  }
  if (i + kParts < n) {
    const Transform* t = children[i + kParts];
    RectTransform::ObjectOf(t)->PrefetchComponentArray();
    for (const Transform* c : t->children_) __builtin_prefetch(&c->children_);
  }
  if (i + 1 < n) RectTransform::ObjectOf(children[i + 1])->PrefetchComponents();
}

void Transform::MarkDirty() {
  // Before the early return: a widget that is already dirty still tells the interface it moved.
  if (rectTransform_) MarkInterfaceChanged();
  if (dirty_) return;
  dirty_ = true;
  // Counts the change from clean to dirty, not each move: two moves with no read between them
  // advance it once.
  ++placementChanges_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Translation · rotation · scale composed directly: the rotation's columns scaled, then the
  // position (objects are re-placed every step by the thousand, so this is hot).
  static const glm::mat3 kIdentity(1);
  // Converting the quaternion and testing for the identity happen once per change of rotation; a
  // transform that only moves or scales skips both.
  if (localRotationStale_) {
    localRotationMatrix_ = glm::mat3_cast(localRotation_);
    // Bit for bit (a negative zero is not the identity's zero): composing with the constant must
    // give the very same matrix.
    localRotationIdentity_ = std::memcmp(&localRotationMatrix_, &kIdentity, sizeof kIdentity) == 0;
    localRotationStale_ = false;
  }
  const glm::mat3& r = localRotationIdentity_ ? kIdentity : localRotationMatrix_;
  Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
             Vec4(localPosition_, 1));
  // Asking the parent for its matrix cleans it and its ancestors first. So no clean node is left
  // below a dirty one, which the early return in MarkDirty depends on.
  if (parent_) {
    // The local matrix is affine (last row 0, 0, 0, 1): three terms per column, not four.
    const Mat4& p = parent_->localToWorldMatrix();
    for (int c = 0; c < 4; ++c) world_[c] = p[0] * local[c].x + p[1] * local[c].y + p[2] * local[c].z;
    // The fourth term of the product: w is 1 in the position column and 0 in the other three, so
    // the parent's position is added here alone.
    world_[3] += p[3];
  } else {
    world_ = local;
  }
  dirty_ = false;
  // The inverse and the world rotation are only flagged here and are remade by their own readers.
  inverseStale_ = true;
  rotationStale_ = true;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // The conversion to a matrix gives a pure rotation only for a unit quaternion, and Rotate
  // multiplies onto the stored value again and again, so the length is taken out at each store.
  localRotation_ = glm::normalize(q);
  localRotationStale_ = true;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
  // Must come before the test below, because it is UpdateWorld that flags the inverse as stale.
  const Mat4& world = localToWorldMatrix();
  if (inverseStale_) {
    inverse_ = glm::inverse(world);
    inverseStale_ = false;
  }
  return inverse_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vec3& p) {
  // With a parent at (10, 0, 0), unrotated and scaled by 2, the world point (14, 0, 0) becomes the
  // local position (2, 0, 0).
  SetLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p);
}

Quat Transform::rotation() const {
  UpdateWorld();
  if (rotationStale_) {
    // Made only when asked for: most movers never read their world rotation.
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
  // Solves parent rotation * local = q for the local rotation.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

// Multiplies the local scales up the chain axis by axis and leaves out the rotations between them,
// so for a turned child of an unevenly scaled parent it is an approximation.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1));
}

// The w of 0 leaves the position out. Scale still applies, unlike in TransformDirection, which
// only rotates.
Vec3 Transform::TransformVector(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 0)); }

void Transform::Translate(const Vec3& delta, bool local) {
  // A local delta is turned but not scaled, so the distance moved is the length of delta in world
  // units.
  SetPosition(position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool local) {
  Quat r = QuatFromEuler(eulerDegrees);
  if (local) {
    // Multiplying on the right turns about the object's own axes; the other branch multiplies on
    // the left, which turns about the world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    Quat world = rotation();
    SetRotation(r * world);
  }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 dir = worldPoint - position();
  // A point at the object's own position gives no direction to face, so the rotation stays as it
  // is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(QuatLookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Relies on the parent's list holding this transform whenever parent_ is set. No marks are made
  // here; SetParent makes them.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("[Engine] cannot parent '" + name() + "' under its own descendant '" + parent->name() + "'");
    return;
  }
  // The world placement must be read while the old parent is still linked; afterwards it would be
  // composed with the new one.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  GameObject* go = gameObject();
  World* world = go->world();
  bool wasRoot = parent_ == nullptr;
  Layout* oldLayout = go->layout();

  // Both parents' canvases change: one loses what the other gains.
  if (parent_) parent_->MarkInterfaceChanged();
  DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // Marks from the parent, not from here: this transform may carry the mark already, and a walk
    // starting at it would stop before reaching the new parents.
    parent->MarkInterfaceChanged();
    if (layoutBelow_) parent->NoteLayoutPart();
  }
  NoteOrderChange();
  WorldInternal::SetRootLayout(*world, go, parent ? nullptr : oldLayout);
  (void)wasRoot;

  dirty_ = false;  // force the subtree to be re-marked from here
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
    // Divides the new parents' scale out: world scale 2 under a parent scale of 4 gives 0.5. An
    // axis the parents flatten to 0 gets 0 instead of a division by zero.
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    MarkDirty();
  }
  WorldInternal::RefreshActivation(*world, go);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const Layout* layout = gameObject()->layout();
    if (!layout) return 0;
    const auto& roots = layout->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order follows creation order
  parent_->MarkInterfaceChanged();
  NoteOrderChange();
  auto& siblings = parent_->children_;
  // The index counts places in the list without this transform, hence removal before clamping.
  // Moving A to 2 in A B C D gives B C A D.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // One past the last place once this transform is taken out; the clamp in SetSiblingIndex brings
  // it back to the end.
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Goes down one level per part and keeps the first child of that name; a later sibling with the
// same name is not tried if the rest of the path fails. Empty parts and "." are skipped, so an
// empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (const Transform* c : current->children_)
      if (c->name() == part) { next = c; break; }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

void Transform::Reflect(FieldVisitor& v) {
  // Hands out the fields themselves, past the setters, so a write through the visitor marks
  // nothing dirty; OnValidate does that.
  v("position", localPosition_);
  v("rotation", localRotation_);
  v("scale", localScale_);
}

}  // namespace sr
