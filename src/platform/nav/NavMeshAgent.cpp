#include "platform/Navigation.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/nav/NavInternal.h"

#include <algorithm>

namespace sr {

using nav::NavWorld;

namespace {
NavWorld* WorldOf(const Component& c) { return NavWorld::Find(c.gameObject()->world()); }
}  // namespace

void NavMeshAgent::SetSpeed(float unitsPerSecond) {
  speed_ = std::max(0.0f, unitsPerSecond);
  if (NavWorld* w = WorldOf(*this)) w->PushParams(*this);
}

void NavMeshAgent::SetAcceleration(float unitsPerSecondSquared) {
  acceleration_ = std::max(0.0f, unitsPerSecondSquared);
  if (NavWorld* w = WorldOf(*this)) w->PushParams(*this);
}

void NavMeshAgent::SetRadius(float units) {
  radius_ = std::max(0.01f, units);
  if (NavWorld* w = WorldOf(*this)) w->PushParams(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  NavWorld* w = WorldOf(*this);
  if (!w || crowdIndex_ < 0) {
    if (!offMeshWarned_)
      Debug::LogWarning("[Navigation] SetDestination on agent '" + gameObject()->name() +
                        "', which is not on a navigation mesh");
    offMeshWarned_ = true;
    return false;
  }
  Vec3 onMesh;
  if (!w->Nearest(target, nav::kTargetExtents, nullptr, &onMesh)) return false;
  destination_ = onMesh;
  hasDestination_ = true;
  arrived_ = false;
  // A stopped agent keeps the destination and walks it once resumed.
  if (!isStopped_) w->RequestTarget(*this);
  return true;
}

bool NavMeshAgent::pathPending() const {
  NavWorld* w = WorldOf(*this);
  const dtCrowdAgent* ca = w ? w->CrowdAgent(*this) : nullptr;
  if (!ca || !hasDestination_) return false;
  return ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  NavWorld* w = WorldOf(*this);
  return w ? w->RemainingDistance(*this) : 0.0f;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  if (NavWorld* w = WorldOf(*this)) w->RequestHalt(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped == isStopped_) return;
  isStopped_ = stopped;
  NavWorld* w = WorldOf(*this);
  if (!w) return;
  if (stopped) {
    w->RequestHalt(*this);
  } else if (hasDestination_) {
    arrived_ = false;
    w->RequestTarget(*this);
  }
}

bool NavMeshAgent::isOnNavMesh() const {
  NavWorld* w = WorldOf(*this);
  return w && w->CrowdAgent(*this) != nullptr;
}

Vec3 NavMeshAgent::velocity() const {
  NavWorld* w = WorldOf(*this);
  const dtCrowdAgent* ca = w ? w->CrowdAgent(*this) : nullptr;
  return ca ? Vec3(ca->vel[0], ca->vel[1], ca->vel[2]) : Vec3(0);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  NavWorld* w = WorldOf(*this);
  if (!w || !isActiveAndEnabled()) return false;
  return w->Place(*this, position);
}

void NavMeshAgent::OnEnable() { NavWorld::Of(*gameObject()->world()).AddAgent(this); }

void NavMeshAgent::OnDisable() {
  if (NavWorld* w = WorldOf(*this)) w->RemoveAgent(this);
  hasDestination_ = false;
  arrived_ = false;
}

void NavMeshAgent::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("speed", speed_, FieldRule::Range(0, 50));  // world units per second
  v("angularSpeed", angularSpeed_);
  v("acceleration", acceleration_, FieldRule::Range(0, 1000));
  v("stoppingDistance", stoppingDistance_);
  v("radius", radius_);
  v("height", height_);
  v("baseOffset", baseOffset_);
  v("updateRotation", updateRotation_);
  v("isStopped", isStopped_);
}

}  // namespace sr
