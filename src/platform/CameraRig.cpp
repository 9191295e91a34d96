#include "platform/CameraRig.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {
namespace {

// A world's live virtual cameras in the order they went live (a handful at a time), and the
// count of activations that orders them.
struct LiveVirtualCameras {
  std::vector<VirtualCamera*> cameras;
  uint64_t activations = 0;
};
LiveVirtualCameras& Live(World& world) { return world.Local<LiveVirtualCameras>(); }

// Share of a remaining gap closed in `dt` seconds, when `damping` seconds close 99% of it.
// Exponential, so the result does not depend on how the time is cut into frames.
float DampFraction(float dt, float damping) {
  if (damping <= 0) return 1.0f;
  if (dt <= 0) return 0.0f;
  return 1.0f - std::exp(-std::log(100.0f) * dt / damping);
}

Quat YawOf(const Transform& t) {
  Vec3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 1e-10f) return Quat(1, 0, 0, 0);
  return QuatAngleAxis(std::atan2(f.x, f.z) * kRad2Deg, kVecUp);
}

}  // namespace

void LensSettings::Reflect(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
}

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float t) {
  t = mathf::Clamp01(t);
  CameraState out;
  out.position = a.position + (b.position - a.position) * t;
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  out.lens.fieldOfView = mathf::Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
  out.lens.nearClipPlane = mathf::Lerp(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
  out.lens.farClipPlane = mathf::Lerp(a.lens.farClipPlane, b.lens.farClipPlane, t);
  return out;
}

// ---- VirtualCamera ---------------------------------------------------------------------------------

CameraState VirtualCamera::State() const {
  return {transform()->position(), transform()->rotation(), lens};
}

void VirtualCamera::UpdateCamera(float dt) {
  Transform* self = transform();
  bool snap = snapNext_;
  snapNext_ = false;
  Vec3 position = self->position();
  if (Transform* target = follow.get()) {
    Quat space = followSpace == FollowSpace::TargetYaw ? YawOf(*target) : Quat(1, 0, 0, 0);
    Vec3 desired = target->position() + space * followOffset;
    if (snap) {
      position = desired;
    } else {
      // Damped per axis of the follow space, so e.g. a lagging height never delays the sideways follow.
      Vec3 gap = glm::inverse(space) * (desired - position);
      gap.x *= DampFraction(dt, followDamping.x);
      gap.y *= DampFraction(dt, followDamping.y);
      gap.z *= DampFraction(dt, followDamping.z);
      position += space * gap;
    }
  }
  Quat rotation = self->rotation();
  if (Transform* target = lookAt.get()) {
    Vec3 toward = target->position() + lookAtOffset - position;
    if (glm::length(toward) > 1e-5f) {
      Quat desired = QuatLookRotation(toward, kVecUp);
      rotation = snap ? desired : glm::normalize(glm::slerp(rotation, desired, DampFraction(dt, lookAtDamping)));
    }
  }
  self->SetPositionAndRotation(position, rotation);
}

VirtualCamera* VirtualCamera::HighestPriority() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : Live(*World::Current()).cameras) {
    if (!best || c->priority > best->priority || (c->priority == best->priority && c->activation_ > best->activation_))
      best = c;
  }
  return best;
}

void VirtualCamera::OnEnable() {
  LiveVirtualCameras& live = Live(*gameObject()->world());
  activation_ = ++live.activations;
  snapNext_ = true;
  live.cameras.push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Live(*gameObject()->world()).cameras, this); }

void VirtualCamera::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("priority", priority);
  v("lens", lens);
  v("follow", follow);
  v("followOffset", followOffset);
  v("followSpace", followSpace);
  v("followDamping", followDamping);
  v("lookAt", lookAt);
  v("lookAtOffset", lookAtOffset);
  v("lookAtDamping", lookAtDamping);
}

// ---- CameraBrain -------------------------------------------------------------------------------------

CameraState CameraBrain::Current() const {
  CameraState s{transform()->position(), transform()->rotation(), {}};
  if (const Camera* cam = GetComponent<Camera>()) {
    s.lens.fieldOfView = cam->fieldOfView;
    s.lens.nearClipPlane = cam->nearClipPlane;
    s.lens.farClipPlane = cam->farClipPlane;
  }
  return s;
}

void CameraBrain::Apply(const CameraState& state) {
  transform()->SetPositionAndRotation(state.position, state.rotation);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = state.lens.fieldOfView;
    cam->nearClipPlane = state.lens.nearClipPlane;
    cam->farClipPlane = state.lens.farClipPlane;
  }
}

float CameraBrain::BlendWeight() const {
  float t = blendTime > 0 ? mathf::Clamp01(blendElapsed_ / blendTime) : 1.0f;
  switch (blendCurve) {
    case BlendCurve::Cut: return 1.0f;
    case BlendCurve::Linear: return t;
    case BlendCurve::EaseInOut: return t * t * (3.0f - 2.0f * t);
  }
  return 1.0f;
}

void CameraBrain::LateUpdate() {
  VirtualCamera* winner = VirtualCamera::HighestPriority();
  if (!winner) {
    // Nothing to show: the camera stays as it was, and the next camera to go live cuts in.
    live_ = nullptr;
    blending_ = false;
    return;
  }
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (live_.get() != winner) {
    // The first camera ever shown cuts in; later switches blend from what is on screen now.
    bool blend = live_.handle().generation != 0 && blendCurve != BlendCurve::Cut && blendTime > 0;
    if (blend) from_ = Current();
    blending_ = blend;
    blendElapsed_ = 0;
    live_ = winner;
  } else if (blending_) {
    blendElapsed_ += dt;
  }
  winner->UpdateCamera(dt);
  CameraState target = winner->State();
  // A frame's worth of rounding in the summed frame times must not leave a blend hanging at 99.99%.
  if (blending_ && blendElapsed_ >= blendTime - 1e-4f) blending_ = false;
  Apply(blending_ ? CameraState::Blend(from_, target, BlendWeight()) : target);
}

void CameraBrain::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("blendTime", blendTime);
  v("blendCurve", blendCurve);
  v("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace sr
