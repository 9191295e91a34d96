#include "track/Finish3Controller.h"

#include "framework/Profile.h"
#include "platform/CameraRig.h"
#include "platform/Debug.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/AllFinishControl.h"
#include "track/BossType2.h"
#include "track/CharFinish3.h"
#include "track/FightFocus.h"
#include "track/FinishState.h"
#include "track/HeadController.h"
#include "track/HeadTailRun.h"

#include <algorithm>
#include <limits>

namespace sr {
namespace {

constexpr float kWallClearance = 1.0f;  // the head stops this far before a standing wall
constexpr float kFloorMargin = 0.8f;    // and this far before the floor's far edge (as boundX does)
constexpr float kMinLookDistance = 1e-4f;

// Shows child `index` of `variants` and hides the others.
void ShowVariant(Transform* variants, int32_t index) {
  if (!variants) return;
  int32_t i = 0;
  for (Transform* child : variants->children()) child->gameObject()->SetActive(i++ == index);
}

Transform* FirstChild(GameObject* go) { return go ? go->transform()->GetChild(0) : nullptr; }

}  // namespace

int32_t Finish3Controller::IndexColor() { return HeadTailRun::IndexColor(); }

void Finish3Controller::UpdateCamFinish(Transform* head) {
  VirtualCamera* cam = cmFinish.get();
  if (!cam) return;
  // With a focus the camera frames the whole fight, not the head alone.
  Transform* target = head;
  if (FightFocus* focus = cameraFocus.get()) {
    focus->Place();
    target = focus->transform();
  }
  cam->follow = target;
  cam->lookAt = target;
  cam->gameObject()->SetActive(true);
  cam->SetEnabled(true);
}

BossType2* Finish3Controller::ClosestBoss(const std::vector<Ref<BossType2>>& listBossType2) const {
  if (listBossType2.empty()) return nullptr;
  BossType2* best = listBossType2.front().get();
  const HeadController* head = headFinish.get();
  if (!head) return best;
  const Vec3 from = head->transform()->position();
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : listBossType2) {
    BossType2* boss = ref.get();
    if (!boss) continue;
    float d = glm::distance(from, boss->transform()->position());
    if (d < bestDistance) {
      bestDistance = d;
      best = boss;
    }
  }
  return best;
}

void Finish3Controller::SetupGoal3(const std::vector<Ref<BossType2>>& listBossType2) {
  BossType2* closest = ClosestBoss(listBossType2);
  for (const auto& ref : listCharFinish)
    if (CharFinish3* unit = ref.get()) unit->target = closest;
  // A chain that had dropped its target (between stages) keeps none until the next attack.
  if (target) target = closest;
}

void Finish3Controller::BreakState() {
  Gameplay* g = Gameplay::Instance();
  PlayerController* runner = g ? g->playerController.get() : nullptr;
  childController = runner ? runner->childController.get() : nullptr;
  for (const auto& ref : listCharFinish) {
    if (CharFinish3* unit = ref.get()) {
      unit->target = nullptr;
      unit->ShowConfetti();
    }
  }
}

void Finish3Controller::AddCharFinish(Transform* pos) {
  Prefab* prefab = charFinish3.get();
  if (!prefab || !pos) return;
  const ChildController* squad = childController.get();
  for (int i = 0; i < kGiftUnits; ++i) {
    const float offset = static_cast<float>(i);
    GameObject* go = Instantiate(*prefab, pos->position() + Vec3(offset, 0, offset), Quat(1, 0, 0, 0), transform());
    CharFinish3* unit = go ? go->GetComponent<CharFinish3>() : nullptr;
    if (!unit) {
      if (go) Destroy(go);
      continue;
    }
    unit->currentLevel = 0;
    unit->fireRate = squad ? squad->fireRate : 0;
    unit->coeffDmg = squad ? squad->coeffDmg : 1;
    unit->finish3Controller = this;
    unit->ChangeMatText(0, false);
    // The gift comes with a cleared stage, whose last boss may still be the chain's target.
    BossType2* aim = target.get();
    unit->target = aim && !aim->isDead ? aim : nullptr;
    unit->canfire = true;
    listCharFinish.emplace_back(unit);
  }
}

// ---- The squad's hand-over ----

BossType2* Finish3Controller::FirstBossOfSavedStage() const {
  const AllFinishControl* stages = allFinishControl.get();
  const int32_t stage = Profile::CurrentStage();
  if (!stages || stage < 0 || stage >= static_cast<int32_t>(stages->listFinishState.size())) return nullptr;
  const FinishState* s = stages->listFinishState[static_cast<size_t>(stage)].get();
  return s && !s->listBossType2.empty() ? s->listBossType2.front().get() : nullptr;
}

bool Finish3Controller::AddUnit(GameObject& copy, int32_t level) {
  CharFinish3* unit = copy.GetComponent<CharFinish3>();
  if (!unit) return false;
  unit->finish3Controller = this;
  unit->currentLevel = level;
  unit->ChangeMatText(level, false);
  listCharFinish.emplace_back(unit);
  return true;
}

bool Finish3Controller::FormChain(const ChildController& squad) {
  if (listCharFinish.empty()) return false;
  Gameplay* g = Gameplay::Instance();
  Transform* screen = g ? g->transform() : nullptr;
  GameObject* head = squad.prefabHead ? Instantiate(*squad.prefabHead, screen, false) : nullptr;
  GameObject* tail = squad.prefabTail ? Instantiate(*squad.prefabTail, screen, false) : nullptr;
  HeadController* headController = head ? head->GetComponent<HeadController>() : nullptr;
  if (!headController) {
    Debug::LogError("[ChildController] the chain head template (prefabHead) has no HeadController");
    if (head) Destroy(head);
    head = nullptr;
  }
  if (head) {
    head->transform()->SetPosition(listCharFinish.front()->transform()->position() + Vec3(0, 0, kHeadAhead));
    if (FinishSection* section = ChildController::finish()) head->transform()->SetParent(section->transform(), true);
    headFinish = headController;
    headController->finish3Controller = this;
    UpdateCamFinish(head->transform());
  }
  if (tail) {
    tail->transform()->SetPosition(listCharFinish.back()->transform()->position() - Vec3(0, 0, kTailBehind));
    tailFinish = tail;
  }
  BossType2* first = FirstBossOfSavedStage();
  for (const auto& ref : listCharFinish) {
    if (CharFinish3* unit = ref.get()) {
      unit->canfire = true;
      unit->target = first;
      unit->fireRate = squad.fireRate;
      unit->coeffDmg = squad.coeffDmg;
      unit->ChangeFirerate();
    }
  }
  target = first;
  return true;
}

void Finish3Controller::Fight() {
  for (const auto& ref : listCharFinish)
    if (CharFinish3* unit = ref.get()) unit->canfire = true;
}

bool Finish3Controller::AddBoughtUnit(ChildController& squad, GameObject& copy, int32_t level) {
  CharFinish3* unit = copy.GetComponent<CharFinish3>();
  if (!unit) return false;
  // Any slot, taken or not, as the board does not track how many guns stand on one.
  const auto& slots = squad.sf;
  BattleSlot* slot =
      slots.empty() ? nullptr : slots[static_cast<size_t>(Random::Range(0, static_cast<int>(slots.size())))].get();
  if (slot && slot->posGun()) {
    unit->transform()->SetPosition(slot->posGun()->position());
    slot->SetBusy();
  } else if (!listCharFinish.empty()) {
    unit->transform()->SetPosition(listCharFinish.back()->transform()->position() - Vec3(0, 0, 1));
  }
  unit->fireRate = squad.fireRate;
  unit->currentLevel = level;
  unit->finish3Controller = this;
  unit->coeffDmg = squad.coeffDmg;
  unit->ChangeMatText(level, false);
  listCharFinish.emplace_back(unit);
  unit->canfire = true;
  unit->target = target;
  return true;
}

void Finish3Controller::EndGame() {
  for (const auto& ref : listCharFinish) {
    if (CharFinish3* unit = ref.get()) {
      if (BoxCollider* box = unit->boxCollider()) box->SetEnabled(false);
      unit->canfire = false;
    }
  }
}

void Finish3Controller::CheckSfx() {
  CharFinish3* loudest = nullptr;
  for (const auto& ref : listCharFinish) {
    CharFinish3* unit = ref.get();
    if (unit && (!loudest || unit->currentLevel > loudest->currentLevel)) loudest = unit;
  }
  if (!loudest) return;
  for (const auto& ref : listCharFinish)
    if (CharFinish3* unit = ref.get()) unit->SetPlaySfx(false);
  loudest->SetPlaySfx(true);
}

void Finish3Controller::RemoveUnit(const CharFinish3* unit) {
  std::erase_if(listCharFinish, [unit](const Ref<CharFinish3>& r) { return r.get() == unit || !r; });
}

float Finish3Controller::HeadLimitZ() const {
  // Past the last arena the floor ends: the head stops short of its far edge as it does of its sides.
  float limit = std::numeric_limits<float>::infinity();
  if (const BoxCollider* ground = floor.get()) limit = ground->bounds().max().z - kFloorMargin;
  const AllFinishControl* stages = allFinishControl.get();
  if (!stages) return limit;
  for (const auto& ref : stages->listFinishState) {
    const FinishState* stage = ref.get();
    const GameObject* wall = stage ? stage->wall.get() : nullptr;
    if (wall && wall->activeInHierarchy()) return std::min(limit, wall->transform()->position().z - kWallClearance);
  }
  return limit;
}

// ---- Chain movement ----

void Finish3Controller::Pull(Transform* t, size_t historyIndex, float dt) const {
  const size_t last = PositionsHistory.size() - 1;
  const Vec3 p = PositionsHistory[std::min(historyIndex, last)];
  const Vec3 at = t->position();
  t->SetPosition(at + (p - at) * kFollowRate * dt);
  Vec3 flat = p - t->position();
  flat.y = 0;
  if (glm::length(flat) > kMinLookDistance) t->LookAt(p);
}

void Finish3Controller::MoveChain() {
  // The chain moves in steps of a fixed 1/60 s of play, as many as the frame holds: one entry
  // and one pull per frame at 60 frames a second. Tied to frames, a long frame would space the
  // units by its length (eight entries apart) and pull by kFollowRate x frame time, which
  // overshoots past 0.1 s and diverges past 0.2 s: the units fly off and the battle never ends.
  const HeadController* head = headFinish.get();
  if (listCharFinish.empty() || !head) return;
  const Vec3 to = head->transform()->position();
  const Vec3 from = PositionsHistory.empty() ? to : PositionsHistory.front();
  chainTime_ += Time::deltaTime();
  // A frame of 1/60 s is one step, also when its time was rounded a little short.
  const int steps = static_cast<int>((chainTime_ + kChainStep * 1e-3f) / kChainStep);
  chainTime_ = std::max(0.0f, chainTime_ - static_cast<float>(steps) * kChainStep);
  // The head moved in a straight line this frame: its positions in between are on that line.
  for (int k = 1; k <= steps; ++k) StepChain(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
}

void Finish3Controller::StepChain(const Vec3& head) {
  PositionsHistory.push_front(head);
  const size_t n = listCharFinish.size();
  for (size_t i = 0; i < n; ++i)
    if (CharFinish3* unit = listCharFinish[i].get()) Pull(unit->transform(), kFollowStride * i, kChainStep);
  const size_t tailIndex = kTailStride * n + kTailStride;
  if (GameObject* tail = tailFinish.get()) Pull(tail->transform(), tailIndex, kChainStep);
  // Only these entries are ever read again.
  const size_t keep = std::max(kFollowStride * (n - 1), tailIndex) + 1;
  if (PositionsHistory.size() > keep) PositionsHistory.resize(keep);
}

// ---- Engine callbacks ----

void Finish3Controller::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("headFinish", headFinish);
  v("tailFinish", tailFinish);
  v("allFinishControl", allFinishControl);
  v("target", target);
  v("charFinish3", charFinish3, FieldRule::RootHas(CharFinish3::kTypeName));
  v("cmFinish", cmFinish);
  v("childController", childController);
  v("currentCount", currentCount);
  v("boundX", boundX);
  v("floor", floor);
  v("cameraFocus", cameraFocus);
}

void Finish3Controller::Start() {
  allFinishControl = gameObject()->GetComponent<AllFinishControl>();
  if (allFinishControl && !floor)
    Debug::LogWarning("[Finish3Controller] '" + name() + "' has arenas but no floor: the chain head may walk off its far end");
  Transform* tailVariants = FirstChild(tailFinish.get());
  Transform* headVariants = headFinish ? FirstChild(headFinish->gameObject()) : nullptr;
  if (!tailVariants) return;
  const int32_t variant = IndexColor();
  ShowVariant(tailVariants, variant);
  ShowVariant(headVariants, variant);
}

void Finish3Controller::Update() {
  Gameplay* g = Gameplay::Instance();
  if (!g || !g->isGoal || !g->canFireGoal) return;
  if (Input::GetMouseButton(0)) MoveChain();
  const auto count = static_cast<int32_t>(listCharFinish.size());
  if (currentCount != count) {
    CheckSfx();
    currentCount = count;
  }
}

}  // namespace sr
