#include "screens/MoneyEffectCanvas.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace sr {

// ---- MoneyEffectCanvas ----

void MoneyEffectCanvas::Init(Transform* target) {
  if (!target) {
    Debug::LogError("[GlobalUI] coin burst '" + name() + "' has no target to fly to");
    return;
  }
  const Vec3 to = target->position();
  Ref<GameObject> self = gameObject();
  for (Transform* coin : transform()->children()) {
    Tweens::Move(coin, to, Random::Range(kMinFlight, kMaxFlight));
    // One hide per coin: the first hides the burst, the others find it hidden.
    Tweens::DelayedCall(kHideDelay, [self] {
      if (GameObject* go = self.get()) go->SetActive(false);
    }).SetTarget(gameObject());
  }
}

// ---- HandEffect ----

void HandEffect::Awake() { basePos = transform()->localPosition().y; }

void HandEffect::OnEnable() {
  tweener = Tweens::LocalMoveY(transform(), basePos + kLift, kHalfSwing).SetLoops(-1, LoopType::Yoyo);
}

void HandEffect::OnDisable() { tweener.Kill(); }

void HandEffect::KillAnim() {
  tweener.Kill();
  gameObject()->SetActive(false);
}

}  // namespace sr
