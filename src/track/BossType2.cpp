#include "track/BossType2.h"

#include "framework/Utility.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Navigation.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"
#include "run/RunTypes.h"
#include "track/CharFinish3.h"
#include "track/Finish3Controller.h"
#include "track/FinishState.h"
#include "track/ImpactStep.h"

#include <array>
#include <string>

namespace sr {
namespace {

const std::array<const char*, 4> kAnimStates = {"idle", "running", "attack", "death"};

}  // namespace

void BossType2::Init(int32_t _index, FinishState* finishState, Finish3Controller* fn3) {
  animator = GetComponentInChildren<Animator>(true);
  if (TextMesh* label = textMesh.get()) label->SetText(Utility::Convert(hp));
  index = _index;
  controller = finishState;
  box = gameObject()->GetComponent<BoxCollider>();
  if (BoxCollider* b = box.get()) b->SetEnabled(false);
  ChangeAnim(BossTypeAnim::Idle);
  finish3Controller = fn3;
  baseHp = hp;
  if (Transform* fill = hpBarFill.get(); fill && fillWidth_ < 0) fillWidth_ = fill->localScale().x;
  SetFill(1);
  if (GameObject* bar = hpBar.get()) bar->SetActive(false);
  if (TextMesh* label = textMesh.get()) label->gameObject()->SetActive(false);
}

void BossType2::InitNavMesh() {
  if (!gameObject()->activeSelf()) return;
  agent = gameObject()->GetComponent<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
}

void BossType2::Chase() {
  Finish3Controller* chain = finish3Controller.get();
  if (isDead || !chain || chain->listCharFinish.empty()) return;
  // The farthest unit, not the nearest: bosses cut through the chain to reach its far end.
  const Vec3 me = transform()->position();
  CharFinish3* farthest = nullptr;
  float best = -1;
  for (const auto& ref : chain->listCharFinish) {
    CharFinish3* unit = ref.get();
    if (!unit) continue;
    float d = glm::distance(me, unit->transform()->position());
    if (d > best) {
      best = d;
      farthest = unit;
    }
  }
  if (!farthest) return;
  trueTarget = farthest->gameObject();
  if (BoxCollider* b = box.get()) b->SetEnabled(true);
  ChangeAnim(BossTypeAnim::Run);
  if (NavMeshAgent* a = agent.get()) {
    a->SetIsStopped(false);
    a->SetDestination(farthest->transform()->position());
  }
}

void BossType2::ChangeAnim(BossTypeAnim type) {
  const auto i = static_cast<size_t>(type);
  Animator* a = animator.get();
  if (!a || i >= kAnimStates.size()) return;
  a->Play(kAnimStates[i]);
}

void BossType2::Update() {
  Gameplay* g = Gameplay::Instance();
  NavMeshAgent* a = agent.get();
  GameObject* target = trueTarget.get();
  if (!g || !g->isGoal || !a || a->isStopped() || !target) return;
  const Vec3 at = target->transform()->position();
  if (glm::distance(transform()->position(), at) > kChaseRange) return;
  a->SetSpeed(a->speed() + kSpeedGain * Time::deltaTime());
  a->SetDestination(at);
  // Another boss took this target: once at the spot where it fell, look for a new one.
  const CharFinish3* unit = target->GetComponent<CharFinish3>();
  if (glm::distance(transform()->position(), at) < kRetargetRange && unit && unit->isDead &&
      !target->activeInHierarchy())
    Chase();
}

void BossType2::OnTriggerEnter(Collider& other) {
  GameObject* o = other.gameObject();
  if (o->CompareTag(Tags::Bullet)) {
    if (std::optional<int32_t> damage = ImpactStep(other); damage && !isDead) TakeHit(*damage);
  } else if (o->CompareTag(Tags::Char)) {
    KillUnit(*o);
  }
}

void BossType2::TakeHit(int32_t damage) {
  hp -= damage;
  if (GameObject* bar = hpBar.get(); bar && !bar->activeSelf()) bar->SetActive(true);
  SetFill(baseHp != 0 ? static_cast<float>(hp) / static_cast<float>(baseHp) : 0);
  if (hp <= 0) Die();
}

void BossType2::Die() {
  if (GameObject* burst = effectNormalType2.get()) {
    burst->SetActive(true);
    const GameObject* skin2 = bossSkin2.get();
    const Color colour = skin2 && skin2->activeInHierarchy() ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1);
    if (ParticleSystem* ps = burst->GetComponentInChildren<ParticleSystem>(true)) ps->main.startColor = colour;
  }
  Gameplay::SetCoinsEarned(Gameplay::CoinsEarned() + kCoins);
  RunScreens::UpdateMoney(true);
  isDead = true;
  ChangeAnim(BossTypeAnim::Dead);
  if (BoxCollider* b = box.get()) b->SetEnabled(false);
  if (FinishState* stage = controller.get()) stage->CheckWinState(index);
  Ref<GameObject> self = gameObject();
  Tweens::DelayedCall(kHideDelay, [self] {
    if (GameObject* go = self.get()) go->SetActive(false);
  }).SetTarget(this);
}

void BossType2::KillUnit(GameObject& unitObject) {
  CharFinish3* unit = unitObject.GetComponent<CharFinish3>();
  if (!unit || unit->isDead || isDead) return;
  if (NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
  ChangeAnim(BossTypeAnim::Attack);
  unit->Dead();
  if (BoxCollider* b = box.get()) b->SetEnabled(false);
  Ref<BossType2> self(this);
  Tweens::DelayedCall(kRecoverTime, [self] {
    if (BossType2* boss = self.get()) boss->Chase();
  }).SetTarget(this);
}

void BossType2::SetFill(float amount) {
  fillAmount_ = amount;
  Transform* fill = hpBarFill.get();
  if (!fill || fillWidth_ < 0) return;
  // The fill shrinks towards its left end.
  const float share = amount < 0 ? 0 : amount;
  Vec3 s = fill->localScale();
  Vec3 p = fill->localPosition();
  s.x = fillWidth_ * share;
  p.x = -fillWidth_ * (1 - share) * 0.5f;
  fill->SetLocalScale(s);
  fill->SetLocalPosition(p);
}

void BossType2::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hp", hp, kHitPointsRule);
  v("textMesh", textMesh);
  v("isDead", isDead);
  v("index", index);
  v("controller", controller);
  v("box", box);
  v("agent", agent);
  v("animator", animator);
  v("trueTarget", trueTarget);
  v("finish3Controller", finish3Controller);
  v("effect", effect);
  v("effectNormalType2", effectNormalType2);
  v("bossSkin2", bossSkin2);
  v("hpBar", hpBar);
  v("hpBarFill", hpBarFill);
  v("baseHp", baseHp);
}

}  // namespace sr
