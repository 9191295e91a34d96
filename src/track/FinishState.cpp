#include "track/FinishState.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/TextMesh.h"
#include "track/AllFinishControl.h"
#include "track/BossType2.h"
#include "track/Finish3Controller.h"

#include <algorithm>
#include <string>

namespace sr {

void FinishState::Init(int32_t index, AllFinishControl* _allFinishControl, Finish3Controller* finish3) {
  allFinishControl = _allFinishControl;
  indexStage = index;
  listBossType2.clear();
  for (BossType2* boss : GetComponentsInChildren<BossType2>(false)) listBossType2.emplace_back(boss);
  const bool cleared = indexStage < Profile::CurrentStage();
  for (size_t i = 0; i < listBossType2.size(); ++i) {
    BossType2* boss = listBossType2[i].get();
    boss->Init(static_cast<int32_t>(i), this, finish3);
    boss->gameObject()->SetActive(!cleared);
  }
}

void FinishState::ActiveWall(bool active) {
  if (GameObject* w = wall.get()) w->SetActive(!active);
  if (BoxCollider* trigger = wallCheckState.get()) trigger->SetEnabled(active);
}

void FinishState::Attack() {
  for (const auto& ref : listBossType2) {
    if (BossType2* boss = ref.get()) {
      if (BoxCollider* box = boss->box.get()) box->SetEnabled(true);
      boss->Chase();
    }
  }
  if (Finish3Controller* chain = fn3.get()) chain->SetupGoal3(listBossType2);
}

void FinishState::NextTarget() {
  std::erase_if(listBossType2, [](const Ref<BossType2>& r) { return !r || r->isDead; });
  std::stable_sort(listBossType2.begin(), listBossType2.end(),
                   [](const Ref<BossType2>& a, const Ref<BossType2>& b) { return a->HP() < b->HP(); });
}

void FinishState::CheckWinState(int32_t) {
  const bool anyAlive = std::any_of(listBossType2.begin(), listBossType2.end(),
                                    [](const Ref<BossType2>& r) { return r && !r->isDead; });
  if (anyAlive) {
    NextTarget();
    if (Finish3Controller* chain = fn3.get()) chain->SetupGoal3(listBossType2);
    return;
  }
  // The per-frame count reads the list, so the dead leave it: the label shows 0, not the last boss.
  listBossType2.clear();
  countBoss = 0;
  if (AllFinishControl* stages = allFinishControl.get()) stages->NextStage();
  if (TextMesh* amount = textAmountBoss.get()) amount->gameObject()->SetActive(false);
  if (GameObject* gift = giftFinish.get()) gift->SetActive(haveGift);
  if (GameObject* f = flag.get()) f->SetActive(true);
  if (MeshRenderer* marker = meshRenderer.get()) marker->material()->SetColor(ClearedColor());
}

void FinishState::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("textCountBoss", textCountBoss);
  v("textAmountBoss", textAmountBoss);
  v("amountBoss", amountBoss);
  v("wall", wall);
  v("wallCheckState", wallCheckState);
  v("flag", flag);
  v("meshRenderer", meshRenderer);
  v("giftFinish", giftFinish);
  v("haveGift", haveGift);
}

void FinishState::Start() {
  if (TextMesh* amount = textAmountBoss.get()) amount->SetText("/" + std::to_string(listBossType2.size()));
  fn3 = GetComponentInParent<Finish3Controller>(true);
  const bool cleared = indexStage < Profile::CurrentStage();
  if (TextMesh* amount = textAmountBoss.get()) amount->gameObject()->SetActive(!cleared);
  if (cleared) {
    if (MeshRenderer* marker = meshRenderer.get()) marker->material()->SetColor(ClearedColor());
  }
}

void FinishState::Update() {
  // The label counts the list: after a kill it holds only the living bosses.
  countBoss = static_cast<int32_t>(listBossType2.size());
  if (TextMesh* count = textCountBoss.get()) count->SetText(std::to_string(countBoss));
}

}  // namespace sr
