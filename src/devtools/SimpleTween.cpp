#include "devtools/SimpleTween.h"

#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "screens/ScreenTweens.h"

namespace sr {

namespace {
void StopTweensOf(Transform* t) {
  if (t) Tweens::Kill(t, false);
}
}  // namespace

Tween SimpleTween::Idle(Transform* t, float, float) {
  StopTweensOf(t);
  return Tweens::ShakePosition(t, 5, 0.07f, 1, 90, false, true).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

Tween SimpleTween::Shake(Transform* t, float duration, float strength) {
  StopTweensOf(t);
  return Tweens::ShakePosition(t, duration, strength, 10, 90, false, true);
}

Tween SimpleTween::Shake(Camera* camera) {
  if (!camera) {
    Debug::LogError("[SimpleTween] Shake: no camera");
    return {};
  }
  return Shake(camera->transform(), kCameraShakeDuration, kCameraShakeStrength);
}

Tween SimpleTween::PopIn(Transform* t, float duration) {
  StopTweensOf(t);
  return Tweens::Scale(t, 1.0f, duration).SetEase(Ease::OutBack);
}

Tween SimpleTween::PopOut(Transform* t, float duration) {
  StopTweensOf(t);
  return Tweens::Scale(t, 0.0f, duration).SetEase(Ease::InBack);
}

Tween SimpleTween::HeartBeat(Transform* t, float scale, float duration) {
  StopTweensOf(t);
  return ScreenTweens::HeartBeat(t, scale, duration);
}

Tween SimpleTween::UpDown(Transform* t, float range, float duration) {
  StopTweensOf(t);
  if (!t) return Tweens::LocalMoveY(t, range, duration);  // logs the missing target
  return Tweens::LocalMoveY(t, t->localPosition().y + range, duration).SetLoops(-1, LoopType::Yoyo);
}

Tween SimpleTween::Slomo(float timeScale, float duration) {
  float fixedStep = Time::fixedDeltaTime();
  Time::SetTimeScale(timeScale);
  // Automatic stepping stays off after the restore: only the demo uses slow motion, and it
  // shows the frozen physics that way.
  Physics::SetAutoSimulation(false);
  return Tweens::DelayedCall(
      duration,
      [fixedStep] {
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(fixedStep);
      },
      true);
}

}  // namespace sr
