#include "screens/MoneyEffectCanvas.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace sr {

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

}  // namespace sr
