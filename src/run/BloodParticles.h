// The pooled impact particle shown where a bullet hits, tinted with the bullet's colour.
//
// The bullet pool makes each copy, sets its pool, calls Init() and hides it; taking it from the
// pool shows it and the effect plays (its particle system plays when enabled). Its template
// disables the object when the effect is over; on that the particle turns white again and goes
// back to its pool by itself.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "run/ComponentPool.h"

namespace sr {

class ParticleSystem;
struct ParticleMain;

class BloodParticles final : public Behaviour {
  SR_COMPONENT(BloodParticles)

  Ref<ParticleSystem> system;  // the effect; found on the object by Init when not authored

  // The pool the particle returns to (set by its creator; null once that pool is gone).
  ComponentPool<BloodParticles>* pool() const { return pool_.get(); }
  void SetPool(ComponentPool<BloodParticles>* pool) { pool_ = pool; }
  // The particle system's main settings (start colour ...), cached by Init; null before.
  ParticleMain* main() const;

  // Caches the particle system's main settings.
  void Init();
  // Start colour of the next emission.
  void SetColorPar(const Color& color);
  // Start colour back to white.
  void Reset();

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BulletPool;
  Ref<ComponentPool<BloodParticles>> pool_;
  bool out_ = false;  // taken from the pool and not yet given back (so it returns once)
};

}  // namespace sr
