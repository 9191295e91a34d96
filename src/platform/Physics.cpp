#include "platform/Physics.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

PhysicsWorld& Current() { return PhysicsWorld::Of(*World::Current()); }

std::string ObjectPath(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->name() + "/" + path;
  return path;
}

// The world box of a local box through a full world matrix (scale included).
Bounds TransformBounds(const Mat4& m, const Bounds& local) {
  Vec3 c = Vec3(m * Vec4(local.center, 1));
  Vec3 e;
  for (int i = 0; i < 3; ++i)
    e[i] = std::fabs(m[0][i]) * local.extents.x + std::fabs(m[1][i]) * local.extents.y + std::fabs(m[2][i]) * local.extents.z;
  return {c, e};
}

}  // namespace

// ---- Geometry ------------------------------------------------------------------------------------

Vec3 OrientedBox::Corner(int i) const {
  Vec3 p = center;
  for (int k = 0; k < 3; ++k) p += axis(k) * (((i >> k) & 1) ? halfExtents[k] : -halfExtents[k]);
  return p;
}

Bounds OrientedBox::bounds() const {
  Vec3 e(0);
  for (int k = 0; k < 3; ++k) e += glm::abs(axis(k)) * halfExtents[k];
  return {center, e};
}

// ---- Collider ------------------------------------------------------------------------------------

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  GeometryChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world());
  return physics ? physics->AttachedBody(*this) : nullptr;
}

void Collider::Reflect(FieldVisitor& v) { v("isTrigger", isTrigger_); }

void Collider::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddCollider(*this); }

void Collider::OnDisable() {
  if (slot_ < 0) return;
  if (PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world())) physics->RemoveCollider(*this);
}

void Collider::GeometryChanged() {
  if (slot_ < 0) return;
  if (PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world())) physics->ColliderChanged(*this);
}

// ---- BoxCollider ---------------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vec3& localCenter) {
  center_ = localCenter;
  GeometryChanged();
}

void BoxCollider::SetSize(const Vec3& localSize) {
  size_ = glm::abs(localSize);
  GeometryChanged();
}

OrientedBox BoxCollider::worldBox() const {
  const Transform* t = transform();
  return {t->TransformPoint(center_), glm::abs(size_ * t->lossyScale()) * 0.5f, t->rotation()};
}

Bounds BoxCollider::bounds() const { return worldBox().bounds(); }

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v("center", center_);
  v("size", size_);
}

// ---- MeshCollider --------------------------------------------------------------------------------

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  Validate();
  GeometryChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  Validate();
  GeometryChanged();
}

void MeshCollider::Validate() {
  valid_ = false;
  if (vertices_.empty()) return;
  std::string problem;
  if (!convex_ && triangles_.empty()) problem = "has no triangles";
  else if (triangles_.size() % 3 != 0) problem = "has " + std::to_string(triangles_.size()) + " triangle indices, not a multiple of 3";
  for (int32_t i : triangles_) {
    if (!problem.empty()) break;
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size())
      problem = "has triangle index " + std::to_string(i) + " out of range (" + std::to_string(vertices_.size()) + " vertices)";
  }
  if (!problem.empty()) {
    std::string where = gameObject() ? ObjectPath(gameObject()) : "?";
    Debug::LogError("[Physics] MeshCollider on '" + where + "' " + problem + "; it has no shape");
    return;
  }
  Vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vec3& p : vertices_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  localBounds_ = Bounds::FromMinMax(lo, hi);
  valid_ = true;
}

Bounds MeshCollider::bounds() const {
  if (!valid_) return {transform()->position(), Vec3(0)};
  return TransformBounds(transform()->localToWorldMatrix(), localBounds_);
}

void MeshCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v("convex", convex_);
  v("vertices", vertices_);
  v("triangles", triangles_);
}

void MeshCollider::OnValidate() {
  Validate();
  GeometryChanged();
}

// ---- Rigidbody -----------------------------------------------------------------------------------

void Rigidbody::SetMass(float kilograms) {
  mass_ = std::max(kilograms, 1e-7f);
  SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (kinematic) velocity_ = angularVelocity_ = Vec3(0);
  KindChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  SettingsChanged();
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  velocity_ = velocity;
  velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  velocityDirty_ = true;
}

Vec3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * mass_; break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) { AddForce(transform()->rotation() * localForce, mode); }

void Rigidbody::Reflect(FieldVisitor& v) {
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("constraints", constraints_);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(*gameObject()->world()).AddBody(*this); }

void Rigidbody::OnDisable() {
  if (slot_ < 0) return;
  if (PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world())) physics->RemoveBody(*this);
}

void Rigidbody::SettingsChanged() {
  if (slot_ < 0) return;
  if (PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world())) physics->BodyChanged(*this, false);
}

void Rigidbody::KindChanged() {
  if (slot_ < 0) return;
  if (PhysicsWorld* physics = PhysicsWorld::Find(*gameObject()->world())) physics->BodyChanged(*this, true);
}

// ---- Contacts and hits ---------------------------------------------------------------------------

GameObject* Collision::gameObject() const {
  Collider* c = collider();
  return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  Collider* c = collider();
  return c ? c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  Collider* c = collider();
  return c ? c->transform() : nullptr;
}

// ---- Physics -------------------------------------------------------------------------------------

bool Physics::autoSimulation() { return Current().autoSimulation(); }
void Physics::SetAutoSimulation(bool on) { Current().SetAutoSimulation(on); }
void Physics::Simulate(float seconds) { Current().Simulate(seconds); }
void Physics::SyncTransforms() { Current().SyncTransforms(); }
Vec3 Physics::gravity() { return Current().gravity(); }
void Physics::SetGravity(const Vec3& gravity) { Current().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { Current().SetQueriesHitTriggers(hit); }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask) {
  return Current().Raycast(ray, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask) {
  return Current().Raycast(ray, maxDistance, layerMask, nullptr);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("[Physics] IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layer1) + " and " +
                    std::to_string(layer2));
    return;
  }
  Current().SetLayersMeet(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !Current().matrix().Meets(layer1, layer2); }

bool Physics::IsProjectileLayer(int layer) { return Current().matrix().IsProjectileLayer(layer); }

}  // namespace sr
