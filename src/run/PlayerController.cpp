#include "run/PlayerController.h"

#include "platform/CameraRig.h"
#include "platform/Canvas.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Spline.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/FinishSection.h"
#include "run/FixedTouchField.h"
#include "run/Gameplay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sr {

Gameplay* PlayerController::gameplay() { return Gameplay::Instance(); }
const DataConfig& PlayerController::dataConfig() { return Gameplay::Tuning(); }
float PlayerController::speed() { return dataConfig().playerMovingSpeed; }
float PlayerController::xSpeed() { return dataConfig().playerModelHorizontalSpeed; }

FixedTouchField* PlayerController::_touchField() {
  Gameplay* g = gameplay();
  return g ? g->touchField.get() : nullptr;
}

void PlayerController::Init(SplineComputer* splineComputer) {
  splineFollower = GetComponent<SplineFollower>();
  SplineFollower* follower = splineFollower.get();
  if (!follower) {
    Debug::LogError("[PlayerController] '" + name() + "' has no SplineFollower: the runner cannot follow the track");
    return;
  }
  follower->spline = splineComputer;
  follower->SetEnabled(true);
}

void PlayerController::ChangeState(PlayerState newState) {
  if (newState == _currentState) return;
  ExitState();
  _currentState = newState;
  EnterState();
}

void PlayerController::ExitState() {
  if (_currentState != PlayerState::Run) return;
  if (GameObject* head = headRun.get()) head->SetActive(false);
  if (GameObject* tail = tailRun.get()) tail->SetActive(false);
}

void PlayerController::EnterState() {
  switch (_currentState) {
    case PlayerState::Any:
      return;
    case PlayerState::Run:
      SetFollowSpeed(speed());
      canFire = true;
      return;
    case PlayerState::Stop: {
      // At a Type2 finish the squad stands at the goal and keeps shooting.
      Gameplay* g = gameplay();
      FinishSection* finish = g ? g->finishController.get() : nullptr;
      SetFollowSpeed(0);
      if (!finish || finish->typeFinish != TypeFinish::Type2) canFire = false;
      return;
    }
    case PlayerState::Goal:
      if (ChildController* squad = childController.get()) squad->EffectWin();
      SetFollowSpeed(0);
      canFire = false;
      return;
  }
  throw std::out_of_range("PlayerController: state " + std::to_string(static_cast<int32_t>(_currentState)) +
                          " is not a PlayerState");
}

void PlayerController::SetFollowSpeed(float unitsPerSecond) {
  if (SplineFollower* follower = splineFollower ? splineFollower.get() : GetComponent<SplineFollower>())
    follower->followSpeed = unitsPerSecond;
}

void PlayerController::UpdateCamRun() {
  VirtualCamera* cam = cm.get();
  if (!cam) return;
  // Each call widens by another step, also while an earlier widening is still running.
  if (!camTween_.IsActive()) camTargetFov_ = cam->FieldOfView();
  if (camTargetFov_ >= kCameraMaxFieldOfView) return;
  camTargetFov_ = std::min(camTargetFov_ + kCameraWidenStep, kCameraMaxFieldOfView);
  camTween_.Kill();
  camTween_ = Tweens::To(cam, &VirtualCamera::FieldOfView, &VirtualCamera::SetFieldOfView, camTargetFov_,
                         kCameraWidenTime);
}

void PlayerController::UpdateCamFinish3() {
  if (VirtualCamera* cam = cm.get()) cam->gameObject()->SetActive(false);
}

void PlayerController::Goal() {
  if (ChildController* squad = childController.get()) squad->EffectWin();
}

void PlayerController::Update() {
  if (_currentState == PlayerState::Run) MoveModelLeftRight();
}

float PlayerController::ReferenceUnits(float pixels) {
  const int width = Screen::width();
  return width > 0 ? pixels * Canvas::kReferenceWidth / static_cast<float>(width) : 0.0f;
}

float PlayerController::HeadYaw(float step) {
  // The drag gives a distance, not a speed: turn by how fast the head moves sideways so that
  // the same swipe leans the head alike at any frame rate.
  const float dt = Time::smoothDeltaTime();
  return dt > 0 ? step / dt * kYawPerLateralSpeed : 0.0f;
}

void PlayerController::MoveModelLeftRight() {
  // The head moves by the drag itself (no frame time): the same swipe covers the same part of
  // the road on every screen and at every frame rate.
  FixedTouchField* field = _touchField();
  moveInput = field ? ReferenceUnits(field->TouchDist.x) : 0.0f;
  variable = moveInput * xSpeed();

  ChildController* squad = childController.get();
  static const std::vector<Ref<Char2048>> kNoSquad;
  const auto& file = squad ? squad->listChar2048s : kNoSquad;
  Char2048* leader = file.empty() ? nullptr : file.front().get();
  Transform* head = headRun ? headRun->transform() : nullptr;

  // 1. The head (or, without a head model, the leader) moves sideways within the bounds.
  float baseX = head ? head->localPosition().x : (leader ? leader->transform()->localPosition().x : 0.0f);
  float x = std::clamp(baseX + variable, -kSteerBound, kSteerBound);
  if (head) {
    head->SetLocalPosition({x, head->localPosition().y, 0});
    head->SetRotation(QuatFromEuler({0, HeadYaw(variable), 0}));
  }
  if (leader) {
    Transform* lt = leader->transform();
    lt->SetLocalPosition({x, lt->localPosition().y, 0});
  }
  LeanCamera(x);

  // 2. Remember where the head is; each shooter turns to where the head was some frames ago.
  PositionsHistory.push_front(head ? head->position() : transform()->position());
  const size_t last = PositionsHistory.size() - 1;
  for (size_t i = 0; i < file.size(); ++i) {
    if (Char2048* c = file[i].get()) c->transform()->LookAt(PositionsHistory[std::min(i * 10 + 10, last)]);
  }

  // 3. The tail closes the file behind the last shooter.
  if (GameObject* tail = tailRun.get()) {
    Char2048* lastShooter = file.empty() ? nullptr : file.back().get();
    if (lastShooter) tail->transform()->SetLocalPosition(lastShooter->transform()->localPosition());
    tail->transform()->LookAt(PositionsHistory[std::min(file.size() * 10 + 10, last)]);
  }
  TrimHistory();
}

void PlayerController::LeanCamera(float headX) {
  ChildController* squad = childController.get();
  GameObject* target = squad ? squad->camLookAt.get() : nullptr;
  if (!target) return;
  Transform* t = target->transform();
  Vec3 p = t->localPosition();
  t->SetLocalPosition({headX * kCameraLean, p.y, p.z});
}

void PlayerController::TrimHistory() {
  // Only the first (shooters × 10 + 11) points are ever read.
  size_t count = childController ? childController->listChar2048s.size() : 0;
  size_t keep = count * 10 + 11;
  if (PositionsHistory.size() > keep) PositionsHistory.resize(keep);
}

void PlayerController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("childController", childController);
  v("splineFollower", splineFollower);
  v("canFire", canFire);
  v("textEffCanvas", textEffCanvas);
  v("cm", cm);
  v("headRun", headRun);
  v("tailRun", tailRun);
}

}  // namespace sr
