#include "platform/physics/BulletObjects.h"

#include <utility>

namespace sr {

namespace {
// Bullet's pools of contact manifolds and pair algorithms come filled up front (4,096 of each by
// default, 4 MiB written at start), and allocate beyond them when they run out. A level of the
// game keeps a few dozen contact manifolds at most (25 over 30 levels of autoplay), so smaller
// pools still hold them all.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

BulletWorld::BulletWorld(btOverlapFilterCallback* filter)
    : config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter);
  // Static objects are moved rarely and refresh their own boxes when they are.
  world_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
}

BulletObject::BulletObject(btDiscreteDynamicsWorld& world, std::unique_ptr<btCollisionObject> object, ShapeOwner shape)
    : world_(&world), object_(std::move(object)), shape_(std::move(shape)) {}

BulletObject::~BulletObject() { Release(); }

BulletObject::BulletObject(BulletObject&& other) noexcept
    : world_(other.world_), object_(std::move(other.object_)), shape_(std::move(other.shape_)), inWorld_(other.inWorld_) {
  other.inWorld_ = false;
}

BulletObject& BulletObject::operator=(BulletObject&& other) noexcept {
  if (this != &other) {
    Release();
    world_ = other.world_;
    object_ = std::move(other.object_);
    shape_ = std::move(other.shape_);
    inWorld_ = std::exchange(other.inWorld_, false);
  }
  return *this;
}

void BulletObject::AddToWorld() {
  if (inWorld_ || !object_) return;
  if (btRigidBody* rb = body()) world_->addRigidBody(rb);
  else world_->addCollisionObject(object_.get());
  inWorld_ = true;
}

btCompoundShape* BulletObject::compound() const {
  btCollisionShape* s = shape_.shape.get();
  return s && s->isCompound() ? static_cast<btCompoundShape*>(s) : nullptr;
}

void BulletObject::Release() {
  if (inWorld_ && object_) {
    if (btRigidBody* rb = body()) world_->removeRigidBody(rb);
    else world_->removeCollisionObject(object_.get());
  }
  inWorld_ = false;
  object_.reset();  // before its shape: the object refers to it
  shape_ = ShapeOwner{};
}

}  // namespace sr
