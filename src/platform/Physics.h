// Physics of the game: colliders, rigid bodies, trigger and collision contacts, ray casts.
//
// The components below only describe; PhysicsWorld (src/platform/physics/) owns the Bullet
// objects behind them. Design notes:
// - Enabling a collider or a body registers it; the Bullet objects are built, rebuilt or moved at
//   the start of the next physics step or query. Activating and deactivating pooled objects
//   therefore costs a few list operations, not a Bullet rebuild.
// - One physics step (after the FixedUpdate callbacks, every Time::fixedDeltaTime() of scaled
//   time while Physics::autoSimulation() holds): transforms moved by game code are pushed to
//   Bullet, Bullet steps, dynamic bodies are written back to their transforms, contacts are
//   compared with the previous step's and the enter/exit callbacks are dispatched, exits first,
//   each group in a fixed order (by registration slot), each callback through World::Invoke.
//   Contacts wait for the end of the step so that game code never runs inside Bullet.
// - Rules: a trigger contact needs a trigger and at least one rigidbody on either side; a
//   collision needs two solid colliders and at least one non-kinematic rigidbody. Which layers
//   meet at all is the layer matrix of assets/Physics.json. Both sides are called back: every
//   component of the collider's object and, when the rigidbody sits on another object, every
//   component of the rigidbody's object (disabled components too, so that a contact can enable
//   one).
// - Disabling a collider or deactivating its object ends its contacts at once: the exit callbacks
//   run, on each side that has had the enter, before SetEnabled/SetActive returns. Enabling it
//   again while it still overlaps starts them again at the next step. A contact ended by an
//   earlier callback of the same step (a projectile returned to its pool by the first target it
//   entered) is not delivered any further: no later enter, and exits only where enters went.
// - A Rigidbody carries the colliders of its object and of its children that have no Rigidbody
//   of their own (one compound body). Layer changes and a collider's own re-parenting are picked
//   up at the next step; a collider moved under another body by re-parenting one of its
//   ancestors keeps its body until it is enabled again.
// - Projectiles: a trigger on a kinematic body, on a layer the matrix marks as a projectile layer,
//   skips Bullet's broadphase. A uniform grid over the colliders those layers may meet tests each
//   projectile's swept box (from its box at the previous step to the current one), so a fast
//   projectile cannot pass through a thin target; mesh targets are met by their triangles. A
//   projectile enabled during a frame sweeps from where it is at the start of the next frame (a
//   pooled bullet fired in Update sweeps from the muzzle); one moved far by game code without
//   being disabled sweeps the whole way, so return it to its pool instead. Same components, same
//   callbacks, same matrix; projectiles never meet each other.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace sr {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

// How AddForce / AddRelativeForce read their vector.
SR_ENUM(ForceMode,
        Force = 0,           // newtons, over the next step (mass-dependent)
        Impulse = 1,         // newton-seconds, at once (mass-dependent)
        VelocityChange = 2,  // units/s, at once (mass-independent)
        Acceleration = 5)    // units/s², over the next step (mass-independent)

// Freeze flags of a Rigidbody; combine members with |.
SR_ENUM(RigidbodyConstraints,
        None = 0, FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8,
        FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
        FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// ---- Geometry ----------------------------------------------------------------------------------

// An axis-aligned box (world space unless stated).
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {  // touching counts
    Vec3 d = glm::abs(o.center - center), r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
  }
  void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
};

// A box with a rotation: a BoxCollider in world space.
struct OrientedBox {
  Vec3 center{0};
  Vec3 halfExtents{0};      // along the box's own axes, object scale included
  Quat rotation{1, 0, 0, 0};
  Vec3 axis(int i) const { return rotation * Vec3(i == 0, i == 1, i == 2); }
  Vec3 Corner(int i) const;  // i in 0..7; bit 0: +x, bit 1: +y, bit 2: +z
  Bounds bounds() const;     // the axis-aligned box around it
};

// ---- Colliders ---------------------------------------------------------------------------------

// Base of every collider. Not a component type of its own: use BoxCollider or MeshCollider.
class Collider : public Behaviour {
 public:
  // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // The live Rigidbody on this object or its nearest parent that has one, or null.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider (object scale included).
  virtual Bounds bounds() const = 0;

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override { GeometryChanged(); }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Derived classes call this when the shape's fields change while enabled.
  void GeometryChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  int32_t slot_ = -1;  // registration in the physics world while enabled
};

// A box: centre and size in the object's local space, scaled by the object's scale.
class BoxCollider final : public Collider {
  SR_COMPONENT(BoxCollider)
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& localCenter);
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& localSize);  // full edge lengths before scaling; negatives are made positive
  // The box in world space: centre, scaled half extents and rotation of the object.
  OrientedBox worldBox() const;
  Bounds bounds() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

// A triangle mesh in the object's local space (roads, ramps). A static one (no Rigidbody) may be
// any mesh; on a Rigidbody it is used as its convex hull. An invalid mesh (an index out of
// range, a count not a multiple of 3) is logged and the collider stays without a shape.
class MeshCollider final : public Collider {
  SR_COMPONENT(MeshCollider)
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& triangles() const { return triangles_; }  // 3 vertex indices each
  void SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  // False when the mesh is empty or invalid (the collider then touches nothing).
  bool hasShape() const { return valid_; }
  Bounds bounds() const override;
  void Reflect(FieldVisitor& v) override;
  void OnValidate() override;

 private:
  void Validate();
  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<int32_t> triangles_;
  bool valid_ = false;
  Bounds localBounds_;
};

// ---- Rigid bodies ------------------------------------------------------------------------------

// A body moved by physics (dynamic) or by game code (kinematic). Velocities are world space,
// units per second (angular: radians per second). Forces act during the next physics step.
class Rigidbody final : public Component {
  SR_COMPONENT(Rigidbody)
  float mass() const { return mass_; }
  void SetMass(float kilograms);  // clamped to at least 1e-7
  float drag() const { return drag_; }
  void SetDrag(float drag);  // linear damping per second, >= 0
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body follows its transform and pushes dynamic bodies; physics never moves it.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);  // switching on clears the velocities
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  const Vec3& velocity() const { return velocity_; }
  void SetVelocity(const Vec3& velocity);
  const Vec3& angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vec3& radiansPerSecond);
  // World position of the body (its object's position).
  Vec3 position() const;

  // Ignored on kinematic bodies.
  void AddForce(const Vec3& worldForce, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override { SettingsChanged(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class BulletScene;
  void SettingsChanged();
  void KindChanged();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  Vec3 velocity_{0}, angularVelocity_{0};
  Vec3 force_{0}, impulse_{0};  // world space, applied at the next step
  bool velocityDirty_ = false;
  int32_t slot_ = -1;
};

// ---- Contacts and queries ----------------------------------------------------------------------

struct ContactPoint {
  Vec3 point{0};         // world space
  Vec3 normal{0, 1, 0};  // from the other collider towards this one
  float separation = 0;  // negative while penetrating
};

// What OnCollisionEnter/Exit receive: the other side of the contact. Exits carry no points.
class Collision {
 public:
  Collider* collider() const { return other_.get(); }    // the other collider
  Rigidbody* rigidbody() const { return otherBody_.get(); }  // its rigidbody, or null
  GameObject* gameObject() const;                         // the other collider's object
  Transform* transform() const;                           // the other body's, else the collider's
  const Vec3& relativeVelocity() const { return relativeVelocity_; }  // this body's velocity minus the other's
  const Vec3& impulse() const { return impulse_; }       // total impulse on this side, N·s
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  const ContactPoint& GetContact(int index) const { return contacts_.at(static_cast<size_t>(index)); }
  const std::vector<ContactPoint>& contacts() const { return contacts_; }

 private:
  friend class ContactDispatch;
  Ref<Collider> other_;
  Ref<Rigidbody> otherBody_;
  Vec3 relativeVelocity_{0}, impulse_{0};
  std::vector<ContactPoint> contacts_;
};

// The nearest hit of a ray cast.
class RaycastHit {
 public:
  Collider* collider() const { return collider_.get(); }
  Rigidbody* rigidbody() const;
  Transform* transform() const;  // of the rigidbody's object if any, else of the collider's
  const Vec3& point() const { return point_; }    // world space
  const Vec3& normal() const { return normal_; }  // surface normal at the point
  float distance() const { return distance_; }    // from the ray's origin

 private:
  friend class PhysicsWorld;
  Ref<Collider> collider_;
  Vec3 point_{0}, normal_{0};
  float distance_ = 0;
};

// Class-wide physics settings and queries on the current world.
class Physics {
 public:
  static constexpr int32_t AllLayers = -1;
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Automatic stepping after FixedUpdate (on by default). Off: nothing moves and no contact
  // callback runs until Simulate is called.
  static bool autoSimulation();
  static void SetAutoSimulation(bool on);
  // Runs one physics step of `seconds` now, contacts included. Refused inside a contact callback.
  static void Simulate(float seconds);
  // Pushes transforms moved by game code to the physics objects now (queries do it themselves).
  static void SyncTransforms();

  static Vec3 gravity();  // units/s², from assets/Physics.json (default 0, -9.81, 0)
  static void SetGravity(const Vec3& gravity);
  // Whether ray casts report triggers (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The nearest collider whose layer is in `layerMask` hit by `ray` within `maxDistance` (world
  // units along the ray; the direction need not be unit length). A collider containing the origin
  // is not hit. False and `hit` untouched when nothing is hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int32_t layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers);

  // The layer matrix: whether objects of the two layers (0..31) can touch at all.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Layers whose kinematic triggers go through the projectile grid.
  static bool IsProjectileLayer(int layer);
};

}  // namespace sr
