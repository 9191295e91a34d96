#include "track/AllFinishControl.h"

#include "framework/Profile.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "run/Gameplay.h"
#include "track/Finish3Controller.h"
#include "track/FinishController.h"
#include "track/FinishState.h"

#include <string>

namespace sr {

int32_t AllFinishControl::currentStage() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->currentStageIndex : 0;
}

void AllFinishControl::SetcurrentStage(int32_t value) {
  if (Gameplay* g = Gameplay::Instance()) g->currentStageIndex = value;
}

void AllFinishControl::NextStage() {
  const int32_t next = currentStage() + 1;
  SetcurrentStage(next);
  Gameplay* g = Gameplay::Instance();
  const int32_t stages = g ? g->maxStageIndex : static_cast<int32_t>(listFinishState.size());
  if (next < stages) {
    Profile::SetCurrentStage(next);
    BreakState();
    return;
  }
  // The whole section is won; the win state resets the saved stage and moves to the next section.
  Tweens::DelayedCall(kWinDelay, [] {
    if (Gameplay* screen = Gameplay::Instance()) screen->WinFinish();
  }).SetTarget(this);
}

void AllFinishControl::BreakState() {
  const int32_t stage = Profile::CurrentStage();
  if (stage >= 0 && stage < static_cast<int32_t>(listFinishState.size())) {
    if (FinishState* s = listFinishState[static_cast<size_t>(stage)].get()) s->ActiveWall(true);
  }
  // The bosses walk the floor as it is now: without the wall just opened.
  if (FinishController* section = GetComponentInParent<FinishController>(true)) section->RebuildFloor();
  if (Finish3Controller* chain = finish3Controller.get()) chain->BreakState();
}

void AllFinishControl::Setup() {
  const int32_t stage = Profile::CurrentStage();
  if (stage < 0 || stage >= static_cast<int32_t>(listFinishState.size()) || stage == attacked_) return;
  attacked_ = stage;
  if (FinishState* s = listFinishState[static_cast<size_t>(stage)].get()) s->Attack();
}

void AllFinishControl::EnterStage(int32_t indexStage) {
  if (indexStage == Profile::CurrentStage()) Setup();
}

void AllFinishControl::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("finish3Controller", finish3Controller);
}

void AllFinishControl::Awake() {
  finish3Controller = gameObject()->GetComponent<Finish3Controller>();
  listFinishState.clear();
  for (FinishState* s : GetComponentsInChildren<FinishState>(false)) listFinishState.emplace_back(s);
  const int32_t stages = static_cast<int32_t>(listFinishState.size());
  if (stages > 0 && (Profile::CurrentStage() < 0 || Profile::CurrentStage() >= stages)) {
    // Otherwise no stage would ever attack and the battle would stand in Goal for ever.
    Debug::LogWarning("[AllFinishControl] saved stage " + std::to_string(Profile::CurrentStage()) + " is not one of the " +
                      std::to_string(stages) + " arenas of '" + name() + "': the battle starts at the first");
    Profile::SetCurrentStage(0);
  }
  const int32_t saved = Profile::CurrentStage();
  for (size_t i = 0; i < listFinishState.size(); ++i) {
    FinishState* s = listFinishState[i].get();
    s->Init(static_cast<int32_t>(i), this, finish3Controller.get());
    s->ActiveWall(saved >= s->indexStage);
  }
  SetcurrentStage(saved);
  if (Gameplay* g = Gameplay::Instance()) g->maxStageIndex = static_cast<int32_t>(listFinishState.size());
}

}  // namespace sr
