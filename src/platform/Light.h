// The scene's sun: one directional light (the first enabled one is used) with the sky and ground
// ambient colours that fill the shadowed sides. Without a light the renderer uses a soft default
// sun from above and behind the camera's usual place.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace sr {

class World;
class Light final : public Behaviour {
  SR_COMPONENT(Light)
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  Color ambientSky{0.50f, 0.56f, 0.68f, 1.0f};     // light from above
  Color ambientGround{0.32f, 0.28f, 0.26f, 1.0f};  // light bounced from below

  // The light of the current world, or of `world`, used for drawing (the first enabled), or null.
  static Light* main();
  static Light* main(World& world);
  // World direction the light travels (the object's forward).
  Vec3 direction() const;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
