#include "track/Obtacles.h"

#include "platform/Animation.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "run/RunTypes.h"
#include "track/BaseController.h"

namespace sr {

void Obtacles::Init() {
  if (BaseController* controller = baseController.get()) {
    controller->Init(hp);
  } else {
    Debug::LogError("[Obstacles] '" + name() + "': Obtacles has no baseController to configure");
  }
}

void Obtacles::Start() {
  if (isMove) {
    if (auto* animator = GetComponent<Animator>()) {
      animator->SetEnabled(true);
    } else {
      Debug::LogWarning("[Obstacles] '" + name() + "': isMove is set but the object has no Animator");
    }
  }
  Init();
}

void Obtacles::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hp", hp, kHitPointsRule);
  v("baseController", baseController);
  v("isMove", isMove);
}

}  // namespace sr
