#include "platform/physics/PhysicsWorld.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace sr {

// ---- Creation ------------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* found = world.GetSystem<PhysicsWorld>()) return *found;
  return world.AddSystem<PhysicsWorld>(world);
}

PhysicsWorld* PhysicsWorld::Find(World& world) { return world.GetSystem<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      settings_(PhysicsSettings::LoadFromAssets(world)),
      scene_(reg_, settings_.matrix),
      dispatch_(reg_, tracker_) {
  scene_.SetGravity(settings_.gravity);
  scene_.SetStepLength(world.time().fixedDeltaTime());
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left before the systems go; never leave one pointing here.
  for (auto& c : reg_.colliders)
    if (c.collider) c.collider->slot_ = -1;
  for (auto& b : reg_.bodies)
    if (b.rb) b.rb->slot_ = -1;
}

// ---- Settings ------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  settings_.gravity = gravity;
  scene_.SetGravity(gravity);
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
  if (settings_.matrix.Meets(a, b) == meet) return;
  settings_.matrix.SetMeets(a, b, meet);
  // Bullet filters pairs when they first overlap: rebuild every object so that pairs are
  // filtered again. Contacts the matrix now forbids end at the next step.
  for (int32_t slot : std::vector<int32_t>(placed_)) Queue(slot);
  for (int32_t s = 0; s < static_cast<int32_t>(reg_.bodies.size()); ++s)
    if (reg_.body(s).rb) QueueBody(s);
  for (Projectile& p : projectiles_) p.meets = settings_.matrix.Row(p.layer);
  targetsDirty_ = true;
}

// ---- Registration --------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.slot_ >= 0) return;
  int32_t slot;
  if (!reg_.freeColliders.empty()) {
    slot = reg_.freeColliders.back();
    reg_.freeColliders.pop_back();
  } else {
    slot = static_cast<int32_t>(reg_.colliders.size());
    reg_.colliders.emplace_back();
    reg_.info.emplace_back();
    reg_.receivers.emplace_back();
  }
  ColliderRecord& r = reg_.collider(slot);
  r.collider = &collider;
  r.object = collider.gameObject();
  reg_.info[static_cast<size_t>(slot)] = SlotInfo{&collider, r.object, collider.handle(), r.object->handle()};
  reg_.receivers[static_cast<size_t>(slot)] = {};
  r.layer = r.object->layer();
  r.trigger = collider.isTrigger();
  collider.slot_ = slot;
  Queue(slot);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  int32_t slot = collider.slot_;
  if (slot < 0) return;
  collider.slot_ = -1;

  // The exits name both colliders while both still exist; the slot is free before they run, so
  // that a callback enabling colliders finds the registry consistent.
  std::vector<ContactEvent> exits;
  tracker_.EndContactsOf(static_cast<uint32_t>(slot), exits);
  std::vector<ContactDispatch::Pending> pending;
  pending.reserve(exits.size());
  for (const ContactEvent& e : exits) pending.push_back(dispatch_.Resolve(e));
  reg_.info[static_cast<size_t>(slot)] = SlotInfo{};
  reg_.receivers[static_cast<size_t>(slot)] = {};

  Detach(slot);
  // A queued slot stays marked: its queue entry serves whichever collider takes the slot next,
  // so that pooled objects switched on and off between steps do not grow the queue.
  bool queued = reg_.collider(slot).queued;
  reg_.collider(slot) = ColliderRecord{};
  reg_.collider(slot).queued = queued;
  reg_.freeColliders.push_back(slot);

  if (!world_.isQuitting()) dispatch_.Deliver(pending);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (collider.slot_ < 0) return;
  ColliderRecord& r = reg_.collider(collider.slot_);
  r.trigger = collider.isTrigger();
  Queue(collider.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.slot_ >= 0) return;
  int32_t slot;
  if (!reg_.freeBodies.empty()) {
    slot = reg_.freeBodies.back();
    reg_.freeBodies.pop_back();
  } else {
    slot = static_cast<int32_t>(reg_.bodies.size());
    reg_.bodies.emplace_back();
  }
  BodyRecord& b = reg_.body(slot);
  b.rb = &body;
  b.object = body.gameObject();
  body.slot_ = slot;
  QueueBody(slot);
  // Colliders below may have been carried by a parent's body or by none.
  for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>())
    if (c->slot_ >= 0) Queue(c->slot_);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  int32_t slot = body.slot_;
  if (slot < 0) return;
  body.slot_ = -1;
  std::vector<int32_t> carried = reg_.body(slot).colliders;
  for (int32_t c : carried) {
    Detach(c);
    Queue(c);
  }
  scene_.DropBody(slot);
  bool queued = reg_.body(slot).queued;
  reg_.body(slot) = BodyRecord{};
  reg_.body(slot).queued = queued;
  reg_.freeBodies.push_back(slot);
}

void PhysicsWorld::BodyChanged(Rigidbody& body, bool kindChanged) {
  if (body.slot_ < 0) return;
  QueueBody(body.slot_);
  if (kindChanged)
    for (int32_t c : std::vector<int32_t>(reg_.body(body.slot_).colliders)) Queue(c);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  int32_t body = collider.slot_ >= 0 && !reg_.collider(collider.slot_).queued ? reg_.collider(collider.slot_).body
                                                                             : FindBodySlot(collider);
  return body >= 0 ? reg_.body(body).rb : nullptr;
}

int32_t PhysicsWorld::FindBodySlot(const Collider& collider) const {
  for (const Transform* t = collider.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* rb = c->As<Rigidbody>(); rb && rb->slot_ >= 0) return rb->slot_;
  return -1;
}

void PhysicsWorld::Queue(int32_t slot) {
  ColliderRecord& r = reg_.collider(slot);
  if (r.queued) return;
  r.queued = true;
  colliderQueue_.push_back(slot);
}

void PhysicsWorld::QueueBody(int32_t slot) {
  BodyRecord& b = reg_.body(slot);
  if (b.queued) return;
  b.queued = true;
  bodyQueue_.push_back(slot);
}

// ---- Homes ---------------------------------------------------------------------------------------

Home PhysicsWorld::ChooseHome(const ColliderRecord& r) const {
  if (auto* mesh = r.collider->As<MeshCollider>(); mesh && !mesh->hasShape()) return Home::None;
  if (r.body < 0) return Home::Static;
  if (!r.trigger) return Home::Compound;
  bool projectile = reg_.body(r.body).rb->isKinematic() && settings_.matrix.IsProjectileLayer(r.layer);
  return projectile ? Home::Projectile : Home::Follower;
}

void PhysicsWorld::Resolve(int32_t slot) {
  ColliderRecord& r = reg_.collider(slot);
  r.queued = false;
  if (!r.collider) return;
  Detach(slot);
  r.layer = r.object->layer();
  r.trigger = r.collider->isTrigger();
  r.parentSeen = r.collider->transform()->parent();
  r.body = FindBodySlot(*r.collider);
  SlotInfo& info = reg_.info[static_cast<size_t>(slot)];
  info.body = nullptr;
  info.bodyHandle = {};
  info.bodyElsewhere = false;
  reg_.receivers[static_cast<size_t>(slot)] = {};
  if (r.body >= 0) {
    BodyRecord& b = reg_.body(r.body);
    b.colliders.push_back(slot);
    info.body = b.rb;
    info.bodyHandle = b.rb->handle();
    info.bodyElsewhere = b.object != r.object;
  }
  r.home = ChooseHome(r);
  switch (r.home) {
    case Home::Static:
    case Home::Follower:
      Place(slot);
      scene_.BuildColliderObject(slot);
      break;
    case Home::Compound:
      Place(slot);
      reg_.body(r.body).solids.push_back(slot);
      QueueBody(r.body);
      break;
    case Home::Projectile:
      AddProjectile(slot);
      break;
    case Home::None:
      break;
  }
}

void PhysicsWorld::Detach(int32_t slot) {
  ColliderRecord& r = reg_.collider(slot);
  switch (r.home) {
    case Home::Static:
    case Home::Follower:
      r.bullet.reset();
      Unplace(slot);
      break;
    case Home::Compound:
      if (r.body >= 0) {
        std::erase(reg_.body(r.body).solids, slot);
        QueueBody(r.body);
      }
      Unplace(slot);
      break;
    case Home::Projectile:
      RemoveProjectile(r.index);
      break;
    case Home::None:
      break;
  }
  if (r.body >= 0) std::erase(reg_.body(r.body).colliders, slot);
  r.home = Home::None;
  r.body = -1;
  r.index = -1;
}

void PhysicsWorld::Place(int32_t slot) {
  reg_.collider(slot).placedIndex = static_cast<int32_t>(placed_.size());
  placed_.push_back(slot);
  if (!targetsDirty_ && IsTarget(reg_.collider(slot))) grid_.Set(MakeTarget(slot));
}

void PhysicsWorld::Unplace(int32_t slot) {
  ColliderRecord& r = reg_.collider(slot);
  int32_t i = r.placedIndex;
  if (i < 0) return;
  placed_[static_cast<size_t>(i)] = placed_.back();
  reg_.collider(placed_[static_cast<size_t>(i)]).placedIndex = i;
  placed_.pop_back();
  r.placedIndex = -1;
  grid_.Remove(slot);
}

// ---- Sync ----------------------------------------------------------------------------------------

void PhysicsWorld::ProcessQueues() {
  // Colliders first: their homes decide the bodies' solids.
  for (size_t i = 0; i < colliderQueue_.size(); ++i) Resolve(colliderQueue_[i]);
  colliderQueue_.clear();
  for (int32_t slot : bodyQueue_) {
    BodyRecord& b = reg_.body(slot);
    b.queued = false;
    if (b.rb) scene_.BuildBody(slot);
  }
  bodyQueue_.clear();
}

void PhysicsWorld::Sync() {
  // Layers and parents changed by game code since the last step.
  for (int32_t slot : placed_) {
    const ColliderRecord& r = reg_.collider(slot);
    if (r.object->layer() != r.layer) {
      Queue(slot);
    } else if (r.collider->transform()->parent() != r.parentSeen &&
               (r.body < 0 || reg_.body(r.body).object != r.object)) {
      Queue(slot);
    }
  }
  ProcessQueues();
  scene_.PushPlacements(placed_);
}

void PhysicsWorld::SyncTransforms() { Sync(); }

// ---- Step ----------------------------------------------------------------------------------------

void PhysicsWorld::BeginFrame() {
  ProcessQueues();
  for (int32_t slot : freshProjectiles_) {
    const ColliderRecord& r = reg_.collider(slot);
    if (!r.collider || r.home != Home::Projectile) continue;
    Projectile& p = projectiles_[static_cast<size_t>(r.index)];
    if (!p.fresh) continue;
    ProjectileBox(p, p.prevLo, p.prevHi);
    p.fresh = false;
  }
  freshProjectiles_.clear();
}

void PhysicsWorld::FixedStep(float seconds) {
  if (autoSimulation_) Step(seconds);
}

void PhysicsWorld::Simulate(float seconds) {
  if (!(seconds > 0)) return;
  Step(seconds);
}

void PhysicsWorld::Step(float seconds) {
  if (dispatch_.busy()) {
    Debug::LogError("[Physics] a physics step was requested inside a contact callback; refused");
    return;
  }
  scene_.SetStepLength(seconds);
  Sync();
  scene_.Step(seconds);
  scene_.PullBodies();

  found_.clear();
  points_.clear();
  scene_.CollectContacts(found_, points_);
  CollectProjectileContacts(found_);
  events_.clear();
  tracker_.Update(found_, events_);
  dispatch_.DeliverStep(events_, found_, points_);
}

// ---- Projectiles ---------------------------------------------------------------------------------

void PhysicsWorld::AddProjectile(int32_t slot) {
  ColliderRecord& r = reg_.collider(slot);
  r.index = static_cast<int32_t>(projectiles_.size());
  Projectile p{slot, r.layer, r.body, settings_.matrix.Row(r.layer), r.object, r.collider, false, true, Vec3(0), Vec3(0), Vec3(0), Vec3(0)};
  // A change of the box queues the collider again, which makes a new entry: caching is safe.
  if (auto* box = r.collider->As<BoxCollider>()) {
    p.isBox = true;
    p.center = box->center();
    p.half = glm::abs(box->size()) * 0.5f;
  }
  projectiles_.push_back(p);
  freshProjectiles_.push_back(slot);
}

void PhysicsWorld::RemoveProjectile(int32_t index) {
  if (index < 0) return;
  projectiles_[static_cast<size_t>(index)] = projectiles_.back();
  reg_.collider(projectiles_[static_cast<size_t>(index)].slot).index = index;
  projectiles_.pop_back();
}

namespace {

// The world box of a scaled, rotated box straight from its object's matrix: one read per
// projectile. Inline, as the pass over every projectile takes it.
inline void BoxFromMatrix(const Mat4& m, const Vec3& center, const Vec3& h, Vec3& lo, Vec3& hi) {
  Vec3 c = Vec3(m[3]) + Vec3(m[0]) * center.x + Vec3(m[1]) * center.y + Vec3(m[2]) * center.z;
  Vec3 e;
  for (int i = 0; i < 3; ++i) e[i] = std::fabs(m[0][i]) * h.x + std::fabs(m[1][i]) * h.y + std::fabs(m[2][i]) * h.z;
  lo = c - e;
  hi = c + e;
}

}  // namespace

void PhysicsWorld::ProjectileBox(const Projectile& p, Vec3& lo, Vec3& hi) const {
  if (p.isBox) {
    BoxFromMatrix(p.object->transform()->localToWorldMatrix(), p.center, p.half, lo, hi);
    return;
  }
  Bounds b = p.collider->bounds();
  lo = b.min();
  hi = b.max();
}

bool PhysicsWorld::IsTarget(const ColliderRecord& r) const {
  return (settings_.matrix.projectileTargets() >> r.layer) & 1u;
}

GridTarget PhysicsWorld::MakeTarget(int32_t slot) const {
  const ColliderRecord& r = reg_.collider(slot);
  GridTarget t;
  t.slot = slot;
  t.layerBit = 1u << r.layer;
  t.body = r.body;
  // Taken before the box: reading the placement for the box makes its next change count.
  t.placement = r.object->transform()->placementChanges();
  if (auto* box = r.collider->As<BoxCollider>()) {
    t.box = box->worldBox();
    t.bounds = t.box.bounds();
    t.axisAligned = geometry::IsAxisAligned(t.box.rotation);
  } else {
    t.bounds = r.collider->bounds();
    t.box = {t.bounds.center, t.bounds.extents, Quat(1, 0, 0, 0)};
    t.exact = false;
  }
  return t;
}

void PhysicsWorld::RebuildTargets() {
  targetsDirty_ = false;
  grid_.Clear();
  for (int32_t slot : placed_)
    if (IsTarget(reg_.collider(slot))) grid_.Set(MakeTarget(slot));
}

void PhysicsWorld::UpdateMovedTargets() {
  // Targets whose placement (their own, a parent's, a body's after the step) changed since their
  // box was taken; the others keep their cells.
  for (size_t i = 0; i < grid_.size(); ++i) {
    const GridTarget& t = grid_.target(i);
    if (reg_.collider(t.slot).object->transform()->placementChanges() != t.placement) grid_.Set(MakeTarget(t.slot));
  }
}

void PhysicsWorld::CollectProjectileContacts(std::vector<FoundContact>& found) {
  if (targetsDirty_) RebuildTargets();
  else UpdateMovedTargets();
  grid_.Prepare();
  // Layers are read again only when some object's layer changed since the last step.
  bool layersMoved = GameObject::layerChanges() != layersSeen_;
  layersSeen_ = GameObject::layerChanges();
  constexpr size_t kAhead = 8;  // projectiles whose placement is asked for ahead of their turn
  // Nothing below adds or removes projectiles (a changed layer only queues its collider): the
  // list is read through locals, not reloaded after every contact appended.
  Projectile* const list = projectiles_.data();
  const size_t count = projectiles_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) list[i + kAhead].object->transform()->PrefetchPlacement();
    Projectile& p = list[i];
    if (layersMoved && p.object->layer() != p.layer) {
      Queue(p.slot);  // its new layer may not even be a projectile layer
      continue;
    }
    Vec3 lo, hi;
    if (p.isBox) BoxFromMatrix(p.object->transform()->localToWorldMatrix(), p.center, p.half, lo, hi);
    else ProjectileBox(p, lo, hi);
    Vec3 sweptLo = lo, sweptHi = hi;
    if (!p.fresh) {
      sweptLo = glm::min(lo, p.prevLo);
      sweptHi = glm::max(hi, p.prevHi);
    }
    p.prevLo = lo;
    p.prevHi = hi;
    p.fresh = false;
    grid_.Query(sweptLo, sweptHi, [&](const GridTarget& t) {
      if (!(p.meets & t.layerBit) || (t.body >= 0 && t.body == p.body)) return;
      if (!t.axisAligned || !t.exact) {  // the grid only compared boxes
        Bounds swept = Bounds::FromMinMax(sweptLo, sweptHi);
        if (!t.axisAligned && !geometry::Overlaps(swept, t.box)) return;
        if (!t.exact && !scene_.BoxTouches(t.slot, swept)) return;
      }
      FoundContact c;
      c.key = ContactKey(static_cast<uint32_t>(p.slot), static_cast<uint32_t>(t.slot));
      c.kind = ContactKind::Trigger;
      found.push_back(c);
    });
  }
}

// ---- Queries -------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit* hit) {
  float length = glm::length(ray.direction);
  if (!(length > 0) || !(maxDistance > 0)) return false;
  Vec3 dir = ray.direction / length;
  Sync();
  RayHitResult best;
  bool any = scene_.Raycast(ray.origin, dir, maxDistance, layerMask, queriesHitTriggers_, best);
  if (queriesHitTriggers_) {
    for (const Projectile& p : projectiles_) {
      if (!((static_cast<uint32_t>(layerMask) >> p.layer) & 1u)) continue;
      OrientedBox box = p.isBox ? static_cast<const BoxCollider*>(p.collider)->worldBox()
                                : OrientedBox{p.collider->bounds().center, p.collider->bounds().extents};
      float d;
      Vec3 n;
      if (geometry::RayEntersBox(ray.origin, dir, any ? best.distance : maxDistance, box, d, n) && (!any || d < best.distance)) {
        any = true;
        best = {p.slot, d, ray.origin + dir * d, n};
      }
    }
  }
  if (!any) return false;
  if (hit) {
    hit->collider_ = reg_.collider(best.slot).collider;
    hit->point_ = best.point;
    hit->normal_ = best.normal;
    hit->distance_ = best.distance;
  }
  return true;
}

}  // namespace sr
