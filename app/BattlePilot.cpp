#include "BattlePilot.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "run/FinishSection.h"
#include "run/Gameplay.h"
#include "track/AllFinishControl.h"
#include "track/BossType2.h"
#include "track/Finish3Controller.h"
#include "track/FinishState.h"
#include "track/HeadController.h"

#include <cmath>
#include <limits>

namespace sr {
namespace {

constexpr float kStickReach = 0.9f;     // share of the stick's radius the finger pushes to
constexpr float kEdgeKeep = 1.5f;       // world units the head keeps from the floor's sides
constexpr float kPastGate = 3.0f;       // walk this far past an opened wall

Finish3Controller* Battle(Gameplay& gameplay) {
  FinishSection* finish = gameplay.finishController.get();
  return finish ? finish->GetComponentInChildren<Finish3Controller>(false) : nullptr;
}

}  // namespace

Vec2 BattlePilot::Plan(Vec3 head, std::optional<Vec3> boss, std::optional<Vec3> waypoint, float centreX,
                       float halfWidth, float backZ, float& orbitSide) {
  Vec2 dir{0};
  if (boss) {
    Vec2 to{boss->x - head.x, boss->z - head.z};
    float d = glm::length(to);
    if (d < 1e-3f) return {0, -1};
    Vec2 n = to / d;
    if (d > kFar) dir = n;
    else if (d < kNear) dir = -n;
    else {
      // Circle the boss at firing distance, turning round only when a side of the floor is near.
      dir = Vec2(-n.y, n.x) * orbitSide;
      if (std::abs(head.x - centreX) > halfWidth - 2 * kEdgeKeep && dir.x * (head.x - centreX) > 0) {
        orbitSide = -orbitSide;
        dir = -dir;
      }
    }
    // With the floor's back edge behind, backing off is no way out: slip past the boss sideways.
    if (dir.y < 0 && head.z - backZ < kEdgeKeep) {
      const float side = head.x - centreX > 0 ? -1.0f : 1.0f;
      dir = Vec2(side, 0.3f);
    }
  } else if (waypoint) {
    dir = Vec2(waypoint->x - head.x, waypoint->z - head.z);
    if (glm::length(dir) < 0.5f) return Vec2(0);
    dir = glm::normalize(dir);
  }
  // Stay off the rails: near a side, lean back towards the middle.
  float off = head.x - centreX;
  if (off > halfWidth - kEdgeKeep) dir.x = std::min(dir.x, -0.5f);
  if (off < -(halfWidth - kEdgeKeep)) dir.x = std::max(dir.x, 0.5f);
  return dir;
}

void BattlePilot::Tick(Gameplay& gameplay) {
  if (tapper_.Tick()) return;  // a tap is being completed this frame
  Finish3Controller* chain = Battle(gameplay);
  HeadController* head = chain ? chain->headFinish.get() : nullptr;
  if (!chain || !head || chain->listCharFinish.empty()) return;
  if (!gameplay.canFireGoal) {
    Vec2 fight;
    if (ScreenTapper::FindButton("FightButton", &fight)) {
      Release();
      tapper_.Tap(fight);
      return;
    }
  }
  const Vec3 at = head->transform()->position();
  const float centreX = chain->transform()->position().x;
  const float backZ = chain->transform()->position().z + HeadController::kFloorStart;
  Vec2 dir = Plan(at, NearestBoss(*chain, at), NextGate(*chain), centreX, chain->boundX, backZ, orbitSide_);
  Steer(dir);
}

std::optional<Vec3> BattlePilot::NearestBoss(const Finish3Controller& chain, Vec3 head) const {
  const AllFinishControl* stages = chain.allFinishControl.get();
  const int32_t stage = Profile::CurrentStage();
  if (!stages || stage < 0 || stage >= static_cast<int32_t>(stages->listFinishState.size())) return std::nullopt;
  const FinishState* s = stages->listFinishState[static_cast<size_t>(stage)].get();
  if (!s) return std::nullopt;
  std::optional<Vec3> best;
  float bestD = std::numeric_limits<float>::infinity();
  for (const auto& ref : s->listBossType2) {
    const BossType2* boss = ref.get();
    if (!boss || boss->isDead || !boss->gameObject()->activeInHierarchy()) continue;
    Vec3 p = boss->transform()->position();
    float d = glm::distance(p, head);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  return best;
}

std::optional<Vec3> BattlePilot::NextGate(const Finish3Controller& chain) const {
  const AllFinishControl* stages = chain.allFinishControl.get();
  const int32_t stage = Profile::CurrentStage();
  if (!stages || stage < 0 || stage >= static_cast<int32_t>(stages->listFinishState.size())) return std::nullopt;
  const FinishState* s = stages->listFinishState[static_cast<size_t>(stage)].get();
  const GameObject* wall = s ? s->wall.get() : nullptr;
  if (!wall) return std::nullopt;
  Vec3 p = wall->transform()->position();
  return Vec3(chain.transform()->position().x, p.y, p.z + kPastGate);
}

void BattlePilot::Steer(Vec2 direction) {
  Gameplay* g = Gameplay::Instance();
  Joystick* stick = g ? g->joystick.get() : nullptr;
  if (!stick || !stick->gameObject()->activeInHierarchy()) {
    framesShown_ = 0;
    return;
  }
  // A player's finger reaches the stick a moment after it appears (and the stick has settled
  // where it is drawn by then).
  if (++framesShown_ < kReachFrames) return;
  GameObject* area = stick->background ? stick->background.get() : stick->gameObject();
  const Vec2 centre = RectTransform::Ensure(area)->WorldBounds().center();
  InputSystem& input = World::Current()->input();
  if (!pressed_) {
    // The finger comes down on the stick first; it pushes from the next frame on.
    finger_ = centre;
    pressed_ = true;
    input.QueueMouseMove(centre);
    input.QueueMouseButton(0, true, centre);
    return;
  }
  Vec2 d = glm::length(direction) > 1e-3f ? glm::normalize(direction) : Vec2(0);
  finger_ = centre + d * stick->radius * kStickReach;
  input.QueueMouseMove(finger_);
}

void BattlePilot::Release() {
  tapper_.Tick();
  if (!pressed_) return;
  pressed_ = false;
  World::Current()->input().QueueMouseButton(0, false, finger_);
}

}  // namespace sr
