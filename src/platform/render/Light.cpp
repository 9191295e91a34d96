#include "platform/Light.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>
#include <vector>

namespace sr {

namespace {
// A world's enabled lights in enabling order.
struct EnabledLights {
  std::vector<Light*> lights;
};
std::vector<Light*>& Enabled(World& world) { return world.Local<EnabledLights>().lights; }
}  // namespace

void Light::OnEnable() { Enabled(*gameObject()->world()).push_back(this); }
void Light::OnDisable() { std::erase(Enabled(*gameObject()->world()), this); }

Light* Light::main() { return main(*World::Current()); }

Light* Light::main(World& world) {
  const std::vector<Light*>& enabled = Enabled(world);
  return enabled.empty() ? nullptr : enabled.front();
}

Vec3 Light::direction() const { return transform()->forward(); }

void Light::Reflect(FieldVisitor& v) {
  v("color", color);
  v("intensity", intensity);
  v("ambientSky", ambientSky);
  v("ambientGround", ambientGround);
}

}  // namespace sr
