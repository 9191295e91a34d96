// The physics world's bookkeeping of registered colliders and bodies, shared by its parts.
//
// Every enabled collider and every live rigidbody holds a slot in the registry. A collider lives
// in one of these homes, chosen at the next sync from its settings and attached body:
//   Static      its own static Bullet object (no rigidbody)
//   Compound    a child shape of its rigidbody's Bullet body (solid colliders of a body)
//   Follower    its own kinematic Bullet object placed at the collider every step (triggers of a
//               body: Bullet reports trigger and solid contacts per object, not per child shape)
//   Projectile  the projectile grid instead of Bullet
//   None        not placed yet, or without a shape
#pragma once

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/BulletObjects.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sr {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Transform;

enum class Home : uint8_t { None, Static, Compound, Follower, Projectile };

// Bullet's user index on each collision object tells what it stands for; user index 2 is the slot.
enum class BulletTag : int { Collider = 1, Body = 2 };

struct ColliderRecord {
  Collider* collider = nullptr;  // null: free slot
  GameObject* object = nullptr;
  int32_t body = -1;             // slot of the attached rigidbody, or -1
  Transform* parentSeen = nullptr;
  Home home = Home::None;
  bool queued = false;           // waiting in the rebuild queue
  bool trigger = false;
  int32_t layer = 0;
  int32_t index = -1;            // Compound: child index; Projectile: index in the projectile list
  int32_t placedIndex = -1;      // position in the list of colliders living in Bullet
  Mat4 matrix{0};                // world matrix of the object when last given to Bullet
  Vec3 scale{1};                 // object scale baked into the Bullet shape
  std::optional<BulletObject> bullet;  // Static and Follower
};

struct BodyRecord {
  Rigidbody* rb = nullptr;       // null: free slot
  GameObject* object = nullptr;
  bool queued = false;
  std::vector<int32_t> colliders;  // every attached collider, any home
  std::vector<int32_t> solids;     // the compound's children, in child order
  Mat4 matrix{0};                  // world matrix of the object when last given to Bullet
  std::optional<BulletObject> bullet;
  int32_t liveIndex = -1;          // position in the scene's list of bodies with a Bullet body
};

// The components of a collider's object that take its contacts (every component whose type
// overrides a trigger or collision callback, but the collider and its body), in list order, as
// the list stood when GameObject::componentChanges() read `components`: while that counter stands
// still the list is the same, and the dispatch calls these without walking the list again. Kept
// per collider slot for the collider and body they were taken for, reset whenever the slot
// changes hands or the collider is placed again.
struct Receivers {
  static constexpr uint8_t kMax = 2;
  static constexpr uint8_t kTooMany = 0xff;  // `count` when they do not fit: walk the list
  static constexpr uint64_t kNone = ~uint64_t{0};
  uint64_t components = kNone;
  const Collider* collider = nullptr;
  const Rigidbody* body = nullptr;
  Component* at[kMax] = {};
  uint8_t index[kMax] = {};  // place in the object's list
  uint8_t kinds[kMax] = {};  // kCallbackTrigger and kCallbackCollision bits of its type
  uint8_t lines[kMax] = {};  // cache lines a call may read of it (at most four)
  uint8_t count = 0;
};

// What contact dispatch needs of a collider slot, apart from the record so that thousands of
// events read a few small entries instead of the records and the objects behind them. The body
// is the one of the last placement and stays after that body goes, so that the exits of a
// collider switched off together with its body still reach the body's object.
struct SlotInfo {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  ObjectHandle colliderHandle, objectHandle;
  Rigidbody* body = nullptr;  // compared, never followed, unless `bodyHandle` still names it
  ObjectHandle bodyHandle;
  bool bodyElsewhere = false;  // the body sits on another object than the collider
};

struct Registry {
  std::vector<ColliderRecord> colliders;
  std::vector<SlotInfo> info;  // parallel to `colliders`
  std::vector<Receivers> receivers;  // parallel to `colliders`, kept by the contact dispatch
  std::vector<BodyRecord> bodies;
  std::vector<int32_t> freeColliders, freeBodies;

  ColliderRecord& collider(int32_t slot) { return colliders[static_cast<size_t>(slot)]; }
  const ColliderRecord& collider(int32_t slot) const { return colliders[static_cast<size_t>(slot)]; }
  BodyRecord& body(int32_t slot) { return bodies[static_cast<size_t>(slot)]; }
  const BodyRecord& body(int32_t slot) const { return bodies[static_cast<size_t>(slot)]; }
};

}  // namespace sr
