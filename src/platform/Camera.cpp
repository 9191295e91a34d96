#include "platform/Camera.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace sr {
namespace {
// A world's enabled cameras in enabling order; main() scans it (there are one or two at a time).
struct EnabledCameras {
  std::vector<Camera*> cameras;
};
std::vector<Camera*>& Enabled(World& world) { return world.Local<EnabledCameras>().cameras; }
}  // namespace

void Camera::OnEnable() { Enabled(*gameObject()->world()).push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(*gameObject()->world()), this); }

const std::vector<Camera*>& Camera::allEnabled() { return Enabled(*World::Current()); }
const std::vector<Camera*>& Camera::allEnabled(World& world) { return Enabled(world); }

Camera* Camera::main() {
  const std::vector<Camera*>& enabled = allEnabled();
  for (Camera* c : enabled)
    if (c->CompareTag("MainCamera")) return c;
  return enabled.empty() ? nullptr : enabled.front();
}

float Camera::aspect() const {
  int w = Screen::width(), h = Screen::height();
  return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // The inverse of the camera's rigid placement (scale ignored), then a flip of z so that the
  // camera's forward becomes the renderer's −z.
  const Transform* t = transform();
  Mat4 placement = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  Vec2 ndc(screen.x / w * 2.0f - 1.0f, screen.y / h * 2.0f - 1.0f);
  Mat4 inv = glm::inverse(ViewProjection());
  Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
  Vec4 farPoint = inv * Vec4(ndc, 1, 1);
  Vec3 a = Vec3(nearPoint) / nearPoint.w;
  Vec3 b = Vec3(farPoint) / farPoint.w;
  // The ray starts on the near plane, like a tap on the glass.
  return Ray{a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 clip = ViewProjection() * Vec4(world, 1);
  float depthInFront = glm::dot(world - transform()->position(), transform()->forward());
  if (clip.w == 0) return {0, 0, depthInFront};
  Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * static_cast<float>(Screen::width()),
          (ndc.y + 1) * 0.5f * static_cast<float>(Screen::height()), depthInFront};
}

void Camera::Reflect(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("backgroundColor", backgroundColor);
  v("depth", depth);
  v("cullingMask", cullingMask);
}

}  // namespace sr
