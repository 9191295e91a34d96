#include "screens/TutorialHints.h"

namespace sr {

void HandTut::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hand", hand);
}

void HandTut::Animation() {
  GameObject* picture = hand.get();
  if (!picture) return;
  tweener = Tweens::LocalMoveX(picture->transform(), kSwingTo, kSwingSeconds)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo);
}

void HandTut::Deactiv() {
  tweener.Kill();
  gameObject()->SetActive(false);
}

void TutorialArrow::AnimationArrow() {
  _tweener = Tweens::LocalMoveY(transform(), kBobTo, kBobSeconds).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void TutorialArrow::Deactive() {
  _tweener.Kill();
  gameObject()->SetActive(false);
}

void TutorialController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("tutorialObj", tutorialObj);
}

void TutorialController::ShowTut() {
  for (const Ref<GameObject>& object : tutorialObj)
    if (GameObject* go = object.get()) go->SetActive(true);
}

}  // namespace sr
