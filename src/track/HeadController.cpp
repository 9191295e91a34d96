#include "track/HeadController.h"

#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/Time.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"
#include "track/Finish3Controller.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// `from` turned towards `to` (both flat, unit length) by at most `maxRadians`.
Vec3 RotateTowardsFlat(const Vec3& from, const Vec3& to, float maxRadians) {
  float a = std::atan2(from.x, from.z);
  float b = std::atan2(to.x, to.z);
  float diff = std::remainder(b - a, 2.0f * kPi);
  float step = std::clamp(diff, -maxRadians, maxRadians);
  return {std::sin(a + step), 0, std::cos(a + step)};
}

}  // namespace

void HeadController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("finish3Controller", finish3Controller);
}

void HeadController::Start() {
  if (Gameplay* g = Gameplay::Instance()) _joystick = g->joystick;
}

void HeadController::Update() {
  Gameplay* g = Gameplay::Instance();
  Joystick* stick = _joystick.get();
  Finish3Controller* chain = finish3Controller.get();
  if (!g || !stick || !stick->gameObject()->activeInHierarchy()) return;
  if (!chain || chain->listCharFinish.empty()) return;
  if (!g->canFireGoal) {
    // A build without the home overlay has no fight button: the first push on the stick fights.
    if (stick->isPressed() && g->state() == Gameplay::State::Goal && !RunScreens::HasScreen(SceneID::HomeUI)) g->Fight();
    if (!g->canFireGoal) return;
  }
  const Vec2 d = stick->Direction();
  if (glm::length(d) <= 0) return;  // a stick at rest keeps the facing and the place
  Transform* t = transform();
  Vec3 facing = t->forward();
  facing.y = 0;
  facing = glm::length(facing) > 0 ? glm::normalize(facing) : kVecForward;
  const Vec3 wanted = glm::normalize(Vec3(d.x, 0, d.y));
  const Vec3 turned = RotateTowardsFlat(facing, wanted, kTurnRate * Time::deltaTime());
  t->SetRotation(QuatLookRotation(turned));
  const float dt = Time::deltaTime();
  t->SetPosition(t->position() + Vec3(d.x * kMoveSpeed * dt, 0, d.y * kMoveSpeed * dt));
  KeepInside();
}

void HeadController::KeepInside() {
  // The arenas are walled: the head may not leave the floor (back onto the track, or over the
  // sides) nor pass a wall that still stands.
  Finish3Controller* chain = finish3Controller.get();
  Transform* section = chain ? chain->transform() : nullptr;
  if (!section) return;
  Transform* t = transform();
  Vec3 p = t->position();
  const float centreX = section->position().x;
  p.x = std::clamp(p.x, centreX - chain->boundX, centreX + chain->boundX);
  p.z = std::clamp(p.z, section->position().z + kFloorStart, std::max(section->position().z + kFloorStart, chain->HeadLimitZ()));
  t->SetPosition(p);
}

}  // namespace sr
