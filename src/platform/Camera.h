// The perspective camera that draws the scene. Its object's transform places it; it looks along
// its forward (+z). Screen coordinates are pixels with y up from the bottom edge.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

namespace sr {

class World;
class Camera final : public Behaviour {
  SR_COMPONENT(Camera)
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};
  int32_t depth = 0;           // cameras draw in increasing depth order
  int32_t cullingMask = -1;    // layers drawn (bit per layer)

  // The current world's enabled camera tagged "MainCamera" (the first found), else its first
  // enabled camera.
  static Camera* main();
  // Every enabled camera of the current world, or of `world`, in enabling order.
  static const std::vector<Camera*>& allEnabled();
  static const std::vector<Camera*>& allEnabled(World& world);

  float aspect() const;  // screen width / height
  Mat4 ViewMatrix() const;        // world → view, in the renderer's convention (looks down −z)
  Mat4 ProjectionMatrix() const;  // view → clip (OpenGL depth range −1..1)
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // A ray from the camera through a screen point (pixels, y up).
  Ray ScreenPointToRay(Vec2 screen) const;
  // Screen pixels of a world point; z is the distance in front of the camera (negative: behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
