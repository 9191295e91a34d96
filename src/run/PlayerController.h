// The runner: carries the squad along the level's track, steers the squad's head left and right
// from the drag, decides whether the squad may fire, remembers where the head has been (the
// shooters turn towards it) and drives the run camera.
//
// States: Any (waiting) → Run (moves and fires) → Stop (halts; keeps firing only at a Type2
// finish) → Goal (confetti, halts, no firing). Leaving Run hides the head and tail models.
// Steering bounds are ±6.1 in the runner's local units, independent of the gates' maxX. A drag
// steers by its length in the interface's reference units (the screen is 1080 wide) times the
// tuning's gain, not by pixels per frame, so one swipe moves the squad alike on every screen size
// and at every frame rate.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

#include <deque>

namespace sr {

class ChildController;
class FixedTouchField;
class Gameplay;
class SplineComputer;
class SplineFollower;
class Text;
class VirtualCamera;
struct DataConfig;

class PlayerController final : public Behaviour {
  SR_COMPONENT(PlayerController)
  SR_NESTED_ENUM(PlayerState, Any = 0, Run = 1, Stop = 2, Goal = 3)

  static constexpr float kSteerBound = 6.1f;       // local units either side of the track
  static constexpr float kCameraWidenStep = 5.0f;  // degrees of lens per widening
  static constexpr float kCameraWidenTime = 1.0f;  // seconds
  // The widening stops at this vertical field of view (degrees): wider, the road ahead shrinks to
  // a strip and the picture bends at its edges, and a long squad would push it past 180°.
  static constexpr float kCameraMaxFieldOfView = 80.0f;
  // Share of the head's sideways place that the run camera's target (the squad's camLookAt, which
  // the camera follows and looks at) takes: the view leans towards the side the squad is on, so
  // the squad stays in the picture at the bounds on tall and wide screens alike.
  static constexpr float kCameraLean = 0.6f;
  // Head yaw in degrees per (local unit per second) of sideways speed: 45° for each unit a frame
  // at 60 frames a second.
  static constexpr float kYawPerLateralSpeed = 45.0f / 60.0f;

  // ---- Fields ----
  Ref<ChildController> childController;  // the squad
  Ref<SplineFollower> splineFollower;    // found on the runner at Init
  bool canFire = false;                  // the squad may fire
  Ref<Text> textEffCanvas;               // pop-up caption shown when a gate is passed
  Ref<VirtualCamera> cm;                 // the run camera
  std::deque<Vec3> PositionsHistory;     // world positions of the head, newest first
  Ref<GameObject> headRun, tailRun;      // models leading and closing the squad
  float moveInput = 0;                   // this frame's horizontal drag, reference units (1080 wide)
  float variable = 0;                    // this frame's lateral step of the head, local units

  // ---- Read-only properties ----
  static Gameplay* gameplay();
  static const DataConfig& dataConfig();
  static float speed();                  // DataConfig.playerMovingSpeed
  static float xSpeed();                 // DataConfig.playerModelHorizontalSpeed
  // `pixels` of the screen in the interface's reference units (the screen is 1080 of them wide).
  static float ReferenceUnits(float pixels);
  static FixedTouchField* _touchField(); // the gameplay screen's drag field, or null
  bool charCanFire() const { return canFire; }
  PlayerState currentState() const { return _currentState; }

  // ---- Operations ----
  // Follows `splineComputer` with the runner's spline follower (speed stays until Run).
  void Init(SplineComputer* splineComputer);
  // Exits the current state and enters `newState`; the same state again does nothing.
  void ChangeState(PlayerState newState);
  // Widens the run camera's lens by 5 degrees over 1 s, up to kCameraMaxFieldOfView; calls in
  // quick succession add up.
  void UpdateCamRun();
  // Hands the view to the merge-battle camera (deactivates the run camera's object).
  void UpdateCamFinish3();
  // Shows the squad's confetti.
  void Goal();
  // One frame of steering: head and leader follow the drag, the file turns to the history.
  void MoveModelLeftRight();

  void Reflect(FieldVisitor& v) override;
  void Update() override;

 private:
  void ExitState();
  void EnterState();
  void SetFollowSpeed(float unitsPerSecond);
  void TrimHistory();
  void LeanCamera(float headX);
  static float HeadYaw(float step);  // degrees, for a sideways step of `step` units this frame

  PlayerState _currentState = PlayerState::Any;
  float camTargetFov_ = 0;  // where the widening tweens are heading (0: none running)
  Tween camTween_;
};

}  // namespace sr
