#include "run/BloodParticles.h"

#include "platform/GameObject.h"
#include "platform/Particles.h"

namespace sr {

ParticleMain* BloodParticles::main() const {
  ParticleSystem* s = system.get();
  return s ? &s->main : nullptr;
}

void BloodParticles::Init() {
  if (!system) system = GetComponentInChildren<ParticleSystem>(true);
}

void BloodParticles::SetColorPar(const Color& color) {
  if (ParticleMain* m = main()) m->startColor = color;
}

void BloodParticles::Reset() { SetColorPar(Color::White()); }

void BloodParticles::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("system", system);
}

void BloodParticles::OnEnable() { out_ = true; }

// The template's particle system hides the object when its burst is over; that is the moment the
// particle goes back, white again for whoever takes it next. Hidden by its pool (out_ already
// cleared) or on the way to destruction, it does not return.
void BloodParticles::OnDisable() {
  bool wasOut = out_;
  out_ = false;
  Reset();
  if (!wasOut || gameObject()->isDestroying()) return;
  if (ComponentPool<BloodParticles>* p = pool()) p->Release(this);
}

}  // namespace sr
