#include "run/ChildController.h"

#include "framework/Profile.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Random.h"
#include "platform/Physics.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "run/Char2048.h"
#include "run/DataConfig.h"
#include "run/FinishSection.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <algorithm>

namespace sr {
namespace {

constexpr int kWidenFrom = 6;          // the sixth shooter and every one after widen the camera
constexpr int kUpgradeParticles = 10;

}  // namespace

float ChildController::distanceChar() { return Gameplay::Tuning().offsetBetween2Bullet; }
float ChildController::_offset() { return Gameplay::Tuning().offsetBetween2Bullet; }
float ChildController::fireRateBase() { return Gameplay::Tuning().fireRate; }
float ChildController::coeffUpgradeFirerate() { return Gameplay::Tuning().firerateUpPerLevel; }
int32_t ChildController::coeffDmgBase() { return Gameplay::Tuning().baseCoeffDmg; }
int32_t ChildController::coeffDmgUpgrade() { return Gameplay::Tuning().dmgUpPerLevel; }
int32_t ChildController::UpgradedCoeffDmg() { return coeffDmgBase() + coeffDmgUpgrade() * (Profile::LevelDmg() - 1); }

FinishSection* ChildController::finish() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->finishController.get() : nullptr;
}

MergeBattle* ChildController::fn3() const {
  FinishSection* f = finish();
  return f ? f->Battle() : nullptr;
}

float ChildController::Spacing(const Char2048& shooter) const { return shooter.zScale() + _offset(); }

// ---- Formation ----

void ChildController::Stack(int32_t level) {
  Prefab* prefab = prefabChar.get();
  if (!prefab) {
    Debug::LogError("[ChildController] '" + name() + "' has no shooter template (prefabChar)");
    return;
  }
  GameObject* go = Instantiate(*prefab, transform(), false);
  Char2048* shooter = go ? go->GetComponent<Char2048>() : nullptr;
  if (!shooter) {
    Debug::LogError("[ChildController] the shooter template '" + prefab->path() + "' has no Char2048 on its root");
    if (go) Destroy(go);
    return;
  }
  listChar2048s.emplace_back(shooter);
  const int n = static_cast<int>(listChar2048s.size());
  Char2048* front = n > 1 ? listChar2048s[static_cast<size_t>(n - 2)].get() : nullptr;
  if (n > 1) shooter->InitPrevBullet(front);
  shooter->Init(n - 1, fireRate, this, level);
  Vec3 frontPos = front ? front->transform()->localPosition() : Vec3(0);
  shooter->transform()->SetLocalPosition({frontPos.x, frontPos.y, -Spacing(*shooter) * static_cast<float>(n - 1)});
  if (n >= kWidenFrom) {
    if (PlayerController* runner = playerController.get()) runner->UpdateCamRun();
  }
}

void ChildController::ReSort2048(int32_t id) {
  if (listChar2048s.empty()) return;
  if (id < 0 || id >= static_cast<int32_t>(listChar2048s.size())) {
    Debug::LogWarning("[ChildController] no shooter at index " + std::to_string(id) + " to remove");
    return;
  }
  listChar2048s.erase(listChar2048s.begin() + id);
  for (size_t i = 0; i < listChar2048s.size(); ++i) {
    Char2048* shooter = listChar2048s[i].get();
    if (!shooter) continue;
    const int index = static_cast<int>(i);
    shooter->Init(index, fireRate, this, shooter->currentLevel);
    Transform* t = shooter->transform();
    t->SetLocalPosition({t->localPosition().x, 0, -Spacing(*shooter) * static_cast<float>(index)});
    if (i != 0) {
      shooter->InitPrevBullet(listChar2048s[i - 1].get());
    } else {
      shooter->InitPrevBullet(nullptr);
      if (BoxCollider* box = shooter->boxTrigger()) box->SetEnabled(true);
    }
  }
}

void ChildController::EffectWin() {
  for (const auto& ref : listChar2048s)
    if (Char2048* c = ref.get(); c && c->confetti) c->confetti->SetActive(true);
}

void ChildController::SetupToPos(std::function<void()> action) {
  Tweens::LocalMoveX(transform(), 0, 0.2f);
  for (const auto& ref : listChar2048s)
    if (Char2048* c = ref.get()) c->SetupToPos();
  if (action) Tweens::DelayedCall(1.0f, std::move(action)).SetTarget(this);
  if (GameObject* target = camLookAt.get()) Tweens::LocalMoveX(target->transform(), 0, 0.2f);
}

void ChildController::CheckSfx() {
  if (listChar2048s.empty()) return;
  Char2048* loudest = nullptr;
  for (const auto& ref : listChar2048s) {
    Char2048* c = ref.get();
    if (c && (!loudest || c->currentLevel > loudest->currentLevel)) loudest = c;
  }
  for (const auto& ref : listChar2048s)
    if (Char2048* c = ref.get()) c->SetPlaySfx(false);
  if (loudest) loudest->SetPlaySfx(true);
}

// ---- Firepower ----

void ChildController::ApplyFireRateToShooters() {
  for (const auto& ref : listChar2048s) {
    if (Char2048* c = ref.get()) {
      c->fireRate = fireRate;
      c->ChangeFirerate();
    }
  }
}

void ChildController::UpdateFireRate(int32_t change) {
  fireRate += static_cast<float>(change);
  if (fireRate <= 0) fireRate = 0;
  ApplyFireRateToShooters();
}

void ChildController::UpdateMultiShot(bool multi) {
  multiShot = multi;
  for (const auto& ref : listChar2048s)
    if (Char2048* c = ref.get()) c->multiShot = multi;
}

void ChildController::UpdateSpreadShot(bool spread) {
  spreadShot = spread;
  for (const auto& ref : listChar2048s)
    if (Char2048* c = ref.get()) c->spreadShot = spread;
}

void ChildController::UpgradeFirerate() {
  fireRate = fireRateBase() + coeffUpgradeFirerate() * static_cast<float>(Profile::LevelFireRate() - 1);
  ApplyFireRateToShooters();
  if (ParticleSystem* eff = updateEff.get()) eff->Emit(kUpgradeParticles);
}

void ChildController::UpgradeDmg() {
  coeffDmg = UpgradedCoeffDmg();
  if (ParticleSystem* eff = updateEff.get()) eff->Emit(kUpgradeParticles);
}

// ---- Merge-battle hand-over ----

void ChildController::SetupToFinish3() {
  MergeBattle* f = fn3();
  if (!f || !Gameplay::Instance()) {
    // Without the battle the shooters can only stand down where they are.
    Debug::LogError("[ChildController] the finish section has no active Finish3Controller: no merge battle");
    for (const auto& ref : listChar2048s)
      if (Char2048* c = ref.get()) c->gameObject()->SetActive(false);
    return;
  }
  for (const auto& ref : listChar2048s) {
    if (Char2048* c = ref.get(); c && c->gameObject()->activeSelf()) {
      Finish3Reset(c->transform()->position(), c->currentLevel, f);
      c->gameObject()->SetActive(false);
    }
  }
  if (!f->FormChain(*this)) return;
  if (sf.empty()) {
    if (FinishSection* section = finish())
      for (BattleSlot* slot : section->GetComponentsInChildren<BattleSlot>(false)) sf.emplace_back(slot);
  }
}

void ChildController::Fight() {
  MergeBattle* f = fn3();
  if (FinishSection* section = finish()) section->FinishType3Setup();
  if (Gameplay* g = Gameplay::Instance()) g->canFireGoal = true;
  if (f) f->Fight();
}

void ChildController::BuyNewGun(int32_t level) {
  MergeBattle* f = fn3();
  Gameplay* g = Gameplay::Instance();
  Prefab* prefab = prefabCharFinish3.get();
  if (!f || !g || !prefab) {
    Debug::LogError("[ChildController] no merge battle or no unit template (prefabCharFinish3) for a bought gun");
    return;
  }
  GameObject* go = Instantiate(*prefab, g->transform(), false);
  if (go && !f->AddBoughtUnit(*this, *go, level)) Destroy(go);
}

void ChildController::Finish3Reset(const Vec3& pos, int32_t lv, MergeBattle* f) {
  Gameplay* g = Gameplay::Instance();
  Prefab* prefab = prefabCharFinish3.get();
  if (!f || !g || !prefab) {
    Debug::LogError("[ChildController] '" + name() + "' has no battle unit template (prefabCharFinish3)");
    return;
  }
  GameObject* go = Instantiate(*prefab, g->transform(), false);
  if (!go) return;
  go->transform()->SetPosition(pos);
  if (!f->AddUnit(*go, lv)) {
    Debug::LogError("[ChildController] the battle unit template '" + prefab->path() + "' has no CharFinish3 on its root");
    Destroy(go);
  }
}

// ---- Engine callbacks ----

void ChildController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("playerController", playerController);
  v("fireRate", fireRate);
  v("multiShot", multiShot);
  v("spreadShot", spreadShot);
  v("prefabChar", prefabChar, FieldRule::RootHas(Char2048::kTypeName));
  // Merge-battle types, named as registered (they live in a later layer).
  v("prefabCharFinish3", prefabCharFinish3, FieldRule::RootHas("CharFinish3"));
  v("prefabHead", prefabHead, FieldRule::RootHas("HeadController"));
  v("prefabTail", prefabTail);
  v("camLookAt", camLookAt);
  v("coeffDmg", coeffDmg);
  v("updateEff", updateEff);
  v("maxLevelGun", maxLevelGun);
  v("firePos1", firePos1);
  v("firePos2", firePos2);
  v("sf", sf);
}

void ChildController::OnEnable() {
  fireRate = fireRateBase() + coeffUpgradeFirerate() * static_cast<float>(Profile::LevelFireRate() - 1);
  coeffDmg = UpgradedCoeffDmg();
}

void ChildController::Start() {
  playerController = GetComponentInParent<PlayerController>();
  listChar2048s.clear();
  for (Char2048* c : GetComponentsInChildren<Char2048>(false)) {
    // A shooter placed in the squad's template fires at the squad's rate like every other: its
    // template's own rate would ignore the base rate and the bought upgrades.
    c->fireRate = fireRate;
    c->ChangeFirerate();
    listChar2048s.emplace_back(c);
  }
  currentCount = static_cast<int32_t>(listChar2048s.size());
  if (!listChar2048s.empty()) listChar2048s.front()->SetPlaySfx(true);
}

void ChildController::Update() {
  Gameplay* g = Gameplay::Instance();
  bool goal = g && g->isGoal;
  const auto count = static_cast<int32_t>(listChar2048s.size());
  if (count > 0 && !goal && count != currentCount) {
    CheckSfx();
    currentCount = count;
  }
}

}  // namespace sr
