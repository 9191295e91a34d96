#include "track/ImpactStep.h"

#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/RunTypes.h"

namespace sr {

namespace {

void ShowImpactParticle(const Bullet& bullet) {
  BulletPool* pools = BulletPool::Instance();
  if (!pools || !pools->bloodPool) return;
  BloodParticles* particle = pools->bloodPool->Get();
  if (!particle) return;
  particle->transform()->SetPosition(bullet.transform()->position());
  // Tinted in the same step it is taken: the burst is emitted on the particle's next update.
  if (ParticleMain* main = particle->main()) main->startColor = bullet.CurrentColor();
}

}  // namespace

std::optional<int32_t> ImpactStep(Collider& other) {
  GameObject* go = other.gameObject();
  if (!go->CompareTag(Tags::Bullet)) return std::nullopt;
  Bullet* bullet = go->GetComponent<Bullet>();
  if (!bullet) return std::nullopt;
  // Read before the bullet goes back: a returned bullet is reset for its next flight.
  int32_t damage = bullet->dmgs();
  ShowImpactParticle(*bullet);
  bullet->ReturnToPool();
  return damage;
}

}  // namespace sr
