// A bullet: flies straight at a constant speed for a fixed lifetime, carrying the damage and
// colour of the shooter that fired it, then goes back to its pool.
//
// Bullets detect nothing themselves. They are kinematic trigger volumes on the Bullet layer (the
// physics layer's projectile broadphase carries them); whatever they reach recognises the tag
// "Bullet", takes an impact particle, returns the bullet with ReturnToPool() and applies dmgs().
// Life cycle: taken from the pool (activated: fire = true), Init() and SetScaleAndColor() by the
// shooter, flight in FixedUpdate, returned on lifetime or hit (deactivated: Reset()).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "run/ComponentPool.h"
#include "run/RunTypes.h"

namespace sr {

class Renderer;
class TrailRenderer;
struct DataConfig;

class Bullet final : public Behaviour {
  SR_COMPONENT(Bullet)

  // ---- Fields ----
  Ref<GameObject> bulletSkin;    // the look shown: child 0 or child 1 of the bullet
  Ref<Renderer> bulletRender;    // the look's renderer; its material colour is the bullet's colour
  float speed = 0;               // world units per second (range / lifetime)
  int32_t damage = 0;            // dealt to what the bullet reaches
  Vec3 direction{0, 0, 1};       // world flight direction, unit length
  float timeCount = 0;           // seconds of flight so far (physics steps)
  bool fire = false;             // flying
  Ref<TrailRenderer> trail;      // the look's trail
  float lifetime = 0;            // seconds

  // The pool the bullet returns to (set by the pool that made it; null once that pool is gone).
  ComponentPool<Bullet>* pool() const { return pool_.get(); }
  void SetPool(ComponentPool<Bullet>* pool) { pool_ = pool; }

  // ---- Read-only properties ----
  static const DataConfig& dataConfig();
  static float lifeTimeBase();         // DataConfig.lifeTime
  Transform* parent() const;           // the pool object's transform (null when the pool is gone)
  int32_t dmgs() const { return damage; }
  static TypeBulletTheme typeTheme();  // DataConfig.typeBulletTheme

  // ---- Operations ----
  // Shows the look of the tuning's bullet theme and takes lifetime and speed from the tuning.
  void Init();
  // Launches: uniform scale `scaleCoeff`, colour, moves under the gameplay screen (world placement
  // kept), world direction and start position, damage, and a trail fading to clear white.
  void SetScaleAndColor(const Color& color, const Vec3& dir, const Vec3& startPos, int32_t dmg, float scaleCoeff);
  // The look's material colour now (tints the impact particle).
  Color CurrentColor() const;
  // Back to the pool (deactivates the bullet). Returns nothing when the pool is gone: the
  // bullet is then just deactivated.
  void ReturnToPool();
  // Empty trail, no flight time, not flying, local position zero.
  void Reset();

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Ref<ComponentPool<Bullet>> pool_;
  Ref<Transform> poolTransform_;  // the pool object, set with the pool by BulletPool
  bool lookMissingLogged_ = false;
  // The flight step in the parent's space, made from `direction` and `speed` when they change:
  // the parent (the gameplay screen) stands still during a flight, so a step is one addition.
  Vec3 localStep_{0};
  Vec3 stepDirection_{0};
  float stepSpeed_ = -1;
  const Transform* stepParent_ = nullptr;
  friend class BulletPool;
};

}  // namespace sr
