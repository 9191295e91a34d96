// The physics of one world: registry of the enabled colliders and live bodies, the Bullet scene,
// the projectile grid, contact tracking and dispatch. Created on first use by the components
// (PhysicsWorld::Of); the world calls FixedStep after the FixedUpdate callbacks.
//
// Step order: sync (rebuild what changed, push placements) → Bullet step → pull dynamic bodies →
// contacts from Bullet's manifolds and from the projectile grid → compare with the last step →
// exits, then enters, dispatched to both sides.
#pragma once

#include "platform/Physics.h"
#include "platform/World.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/ContactDispatch.h"
#include "platform/physics/Contacts.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/ProjectileGrid.h"

#include <vector>

namespace sr {

class PhysicsWorld final : public WorldSystem {
 public:
  // The physics of `world`, created on first use.
  static PhysicsWorld& Of(World& world);
  // The physics of `world` if it has been created, else null.
  static PhysicsWorld* Find(World& world);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // ---- Stepping ----
  // Places what was enabled since the last step, so that a projectile launched during the last
  // frame sweeps from where it was launched.
  void BeginFrame() override;
  void FixedStep(float seconds) override;  // one step while autoSimulation()
  void Simulate(float seconds);            // one step now (refused inside a contact callback)
  void SyncTransforms();                   // rebuilds and placements, no step
  bool autoSimulation() const { return autoSimulation_; }
  void SetAutoSimulation(bool on) { autoSimulation_ = on; }

  // ---- Settings ----
  const Vec3& gravity() const { return settings_.gravity; }
  void SetGravity(const Vec3& gravity);
  const LayerMatrix& matrix() const { return settings_.matrix; }
  void SetLayersMeet(int a, int b, bool meet);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // ---- Queries ----
  bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit* hit);

  // ---- Registration (called by the components) ----
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);  // ends its contacts with exit callbacks
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  // `kindChanged`: kinematic switched, so its colliders may change home too.
  void BodyChanged(Rigidbody& body, bool kindChanged);
  Rigidbody* AttachedBody(const Collider& collider) const;

  // ---- Introspection (tests, benchmarks) ----
  size_t projectileCount() const { return projectiles_.size(); }
  size_t contactCount() const { return tracker_.size(); }
  // How many times the projectile grid laid its cells out (it stays still while targets move).
  uint64_t projectileGridLayouts() const { return grid_.layouts(); }

 private:
  // A projectile with what each step reads of it kept together (its object's matrix and layer).
  struct Projectile {
    int32_t slot;
    int32_t layer;
    int32_t body;
    uint32_t meets;
    GameObject* object;
    Collider* collider;
    bool isBox;
    // No previous box yet (enabled inside this frame's fixed steps): its first step tests where
    // it is. Projectiles enabled earlier take their box at the start of the next frame.
    bool fresh;
    Vec3 center, half;    // box colliders: local centre and half size
    Vec3 prevLo, prevHi;  // box at the previous step
  };
  void Step(float seconds);
  void Sync();
  void ProcessQueues();
  void Queue(int32_t colliderSlot);
  void QueueBody(int32_t bodySlot);
  void Resolve(int32_t slot);
  void Detach(int32_t slot);
  Home ChooseHome(const ColliderRecord& r) const;
  int32_t FindBodySlot(const Collider& collider) const;
  void Place(int32_t slot);
  void Unplace(int32_t slot);

  void AddProjectile(int32_t slot);
  void RemoveProjectile(int32_t index);
  // The projectile's world box now, as corners.
  void ProjectileBox(const Projectile& p, Vec3& lo, Vec3& hi) const;
  bool IsTarget(const ColliderRecord& r) const;  // on a layer that projectiles meet
  GridTarget MakeTarget(int32_t slot) const;
  void RebuildTargets();
  void UpdateMovedTargets();
  void CollectProjectileContacts(std::vector<FoundContact>& found);

  World& world_;
  PhysicsSettings settings_;
  Registry reg_;
  BulletScene scene_;
  ProjectileGrid grid_;
  ContactTracker tracker_;
  ContactDispatch dispatch_;
  std::vector<Projectile> projectiles_;
  std::vector<int32_t> placed_;  // collider slots living in Bullet (Static, Compound, Follower)
  std::vector<int32_t> colliderQueue_, bodyQueue_;
  std::vector<int32_t> freshProjectiles_;  // slots
  std::vector<FoundContact> found_;
  std::vector<FoundPoint> points_;
  std::vector<ContactEvent> events_;
  bool targetsDirty_ = true;
  uint64_t layersSeen_ = 0;
  bool autoSimulation_ = true;
  bool queriesHitTriggers_ = true;
};

}  // namespace sr
