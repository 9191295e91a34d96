#include "screens/GunCards.h"

namespace sr {
namespace {

void Show(const Ref<GameObject>& object, bool on) {
  if (GameObject* go = object.get()) go->SetActive(on);
}

}  // namespace

void UnlockGiftCircle::ShowComplete() {
  Show(Complete, true);
  Show(nextStage, false);
}

void UnlockGiftCircle::ShowNext() {
  Show(Complete, false);
  Show(nextStage, true);
}

}  // namespace sr
