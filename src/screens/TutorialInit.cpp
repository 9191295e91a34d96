#include "screens/TutorialInit.h"

#include "screens/TutorialHints.h"
#include "track/BossType2.h"
#include "track/CharFinish3.h"
#include "track/Finish3Controller.h"
#include "track/SlotFinish3.h"

namespace sr {

void TutorialInit::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("charFinish3", charFinish3);
  v("slotFinish3", slotFinish3);
  v("finish3Controller", finish3Controller);
  v("arrow", arrow);
  v("handTut", handTut);
  v("currentLv", currentLv);
}

void TutorialInit::Start() {
  CharFinish3* unit = charFinish3.get();
  if (!unit) return;
  unit->fireRate = 1;
  unit->currentLevel = kStartLevel;
  unit->finish3Controller = finish3Controller;
  unit->coeffDmg = 1;
  unit->ChangeMatText(kStartLevel, false);
  currentLv = unit->currentLevel;
}

void TutorialInit::Update() {
  CharFinish3* unit = charFinish3.get();
  if (!unit || unit->currentLevel == currentLv) return;
  HideHints();
  SetEnabled(false);
  if (Finish3Controller* squad = finish3Controller.get()) target = squad->target;
  unit->canfire = true;
}

void TutorialInit::OnDisable() {
  HideHints();
  SetEnabled(false);
}

void TutorialInit::HideHints() {
  if (TutorialArrow* a = arrow.get()) a->Deactive();
  if (HandTut* h = handTut.get()) h->Deactiv();
}

}  // namespace sr
