#include "track/FinishController.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Navigation.h"
#include "platform/Tween.h"
#include "run/Gameplay.h"
#include "track/AllFinishControl.h"
#include "track/BaseController.h"
#include "track/BossType2.h"
#include "track/RockController.h"

namespace sr {

void FinishController::FlagAnimAction() {
  Ref<GameObject> target = flag;
  Tweens::DelayedCall(kFlagHideDelay, [target] {
    if (GameObject* f = target.get()) f->SetActive(false);
  }).SetTarget(this);
}

void FinishController::FinishType3Setup() {
  if (NavMeshSurface* s = surface.get()) s->BuildNavMesh();
  else Debug::LogWarning("[FinishController] '" + name() + "' has no navigation surface: the bosses cannot walk");
  battleStarted_ = true;
  for (const auto& ref : listAllBoss)
    if (BossType2* boss = ref.get()) boss->InitNavMesh();
  AllFinishControl* stages = obtaclesType3 ? obtaclesType3->GetComponent<AllFinishControl>() : nullptr;
  if (stages) stages->Setup();
  else Debug::LogError("[FinishController] '" + name() + "': obtaclesType3 carries no AllFinishControl");
}

void FinishController::RebuildFloor() {
  if (!battleStarted_) return;
  if (NavMeshSurface* s = surface.get()) s->BuildNavMesh();
}

bool FinishController::HasStandingTargets() const {
  for (const BaseController* block : GetComponentsInChildren<BaseController>(false))
    if (block->hp > 0) return true;
  for (const RockController* rock : GetComponentsInChildren<RockController>(false))
    if (rock->hp > 0) return true;
  return false;
}

void FinishController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("typeFinish", typeFinish);
  v("obtaclesType3", obtaclesType3);
  v("flag", flag);
  v("surface", surface);
}

void FinishController::Start() {
  listAllBoss.clear();
  for (BossType2* boss : GetComponentsInChildren<BossType2>(false)) listAllBoss.emplace_back(boss);
  heldTargets_ = typeFinish == TypeFinish::Type2 && HasStandingTargets();
  if (typeFinish == TypeFinish::Type3) {
    if (GameObject* arenas = obtaclesType3.get()) arenas->SetActive(true);
  }
}

void FinishController::Update() {
  // A Type2 section that its squad has shot clear is won; without this the squad would stand at
  // the goal for ever.
  if (typeFinish != TypeFinish::Type2 || !heldTargets_) return;
  Gameplay* g = Gameplay::Instance();
  if (!g || !g->isGoal || g->state() != Gameplay::State::Goal) return;
  if (!HasStandingTargets()) g->Win();
}

}  // namespace sr
