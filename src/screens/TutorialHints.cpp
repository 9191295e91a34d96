/*
 * Animates the tutorial hints and decides when they appear and go in the first merge battle.
 * FirstBattleHints switches its object off at start if the section does not qualify. Otherwise
 * Update waits for the goal, calls ShowTut once, and from the next update on watches the joystick
 * and the run state until HideHints ends the sequence.
 */
#include "screens/TutorialHints.h"

#include "framework/Profile.h"
#include "platform/Joystick.h"
#include "run/Gameplay.h"
#include "track/FinishController.h"


namespace sr {

void HandTut::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hand", hand);
}

void HandTut::Animation() {
  GameObject* picture = hand.get();
  if (!picture) return;
  // The loop has no end of its own, so the tween is kept for Deactiv to kill.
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

// ---- The first merge battle ----

namespace {

bool IsMergeBattle(const LazyAssetRef<Prefab>& section) {
  const Prefab* prefab = section.get();
  const FinishController* finish = prefab ? prefab->root()->GetComponentInChildren<FinishController>(true) : nullptr;
  return finish && finish->typeFinish == TypeFinish::Type3;
}

}  // namespace

bool FirstBattleHints::IsFirstMergeBattle() {
  const auto& sections = Gameplay::Tuning().listFinishController;
  // The profile counts from 1 and the list from 0: LevelFinish 3 names index 2.
  const int32_t current = Profile::LevelFinish() - 1;
  if (current < 0 || current >= static_cast<int32_t>(sections.size())) return false;  // a later round
  if (!IsMergeBattle(sections[static_cast<size_t>(current)])) return false;
  // An earlier merge battle in the list rules this one out: with merge battles at indexes 2 and 4,
  // index 2 gives true and index 4 false.
  for (int32_t i = 0; i < current; ++i)
    if (IsMergeBattle(sections[static_cast<size_t>(i)])) return false;
  return true;
}

void FirstBattleHints::Start() {
  if (!IsFirstMergeBattle()) gameObject()->SetActive(false);
}

void FirstBattleHints::Update() {
  Gameplay* g = Gameplay::Instance();
  if (!g) return;
  if (!shown_) {
    // Both the flag and the state must say goal before the hints come up.
    if (!g->isGoal || g->state() != Gameplay::State::Goal) return;
    shown_ = true;
    if (TutorialController* hints = GetComponent<TutorialController>()) hints->ShowTut();
    return;
  }
  const Joystick* stick = g->joystick.get();
  // Touching the stick without moving it has zero length and leaves the hints up.
  const bool steered = stick && stick->isPressed() && glm::length(stick->Direction()) > 0;
  if (steered || g->state() != Gameplay::State::Goal) HideHints();
}

void FirstBattleHints::HideHints() {
  for (HandTut* hand : GetComponentsInChildren<HandTut>(false)) hand->Deactiv();
  for (TutorialArrow* arrow : GetComponentsInChildren<TutorialArrow>(false)) arrow->Deactive();
  // Stops further updates, so the hints are not shown or hidden again.
  SetEnabled(false);
}

}  // namespace sr
