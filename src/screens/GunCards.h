// The widgets that show gun cards and the gift progress around them. Here: one step circle of the
// gift progress row on the win and lose screens, showing either the look of a completed step or
// the look of the step that comes next.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sr {

class UnlockGiftCircle : public Behaviour {
  SR_COMPONENT(UnlockGiftCircle)
  Ref<GameObject> nextStage;  // the look of the step that comes next
  Ref<GameObject> Complete;   // the look of a completed step

  void ShowComplete();  // completed look on, next look off
  void ShowNext();      // next look on, completed look off

  void Reflect(FieldVisitor& v) override {
    Behaviour::Reflect(v);
    v("nextStage", nextStage);
    v("Complete", Complete);
  }
};

}  // namespace sr
