#include "track/GiftController.h"

#include "framework/Utility.h"
#include "platform/Animation.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "run/RunTypes.h"
#include "run/Collect2048.h"
#include "track/ImpactStep.h"
#include "track/ObstacleMotion.h"

namespace sr {

void GiftController::Start() {
  ShowHp();
  complete = true;
  GameObject* body = skin.get();
  animator = body ? body->GetComponentInChildren<Animator>(true) : nullptr;
}

void GiftController::OnTriggerEnter(Collider& other) {
  if (std::optional<int32_t> damage = ImpactStep(other)) TakeHit(*damage);
}

void GiftController::TakeHit(int32_t damage) {
  // An unboxed gift keeps hp 0; its trigger is off, so only a bullet of the same step gets here.
  if (unboxed_) return;
  hp -= static_cast<float>(damage);
  ShowHp();
  obstacle::Bounce(*this, skin ? skin->transform() : nullptr, kBounceScale);
  if (hp <= 0) Unbox();
}

void GiftController::Unbox() {
  unboxed_ = true;
  hp = 0;
  if (TextMesh* label = hpText.get()) label->gameObject()->SetActive(false);
  if (BoxCollider* trigger = box.get()) trigger->SetEnabled(false);
  if (Animator* anim = animator.get()) anim->Play(kUnboxState);
  else Debug::LogWarning("[Gift] '" + name() + "': no animator under its skin to play \"unbox\"");
  Reveal();
  Ref<GameObject> body = skin;
  Tweens::DelayedCall(kHideSkinDelay, [body] {
    if (GameObject* b = body.get()) b->SetActive(false);
  }).SetTarget(gameObject());
}

void GiftController::Reveal() {
  if (typeGift == TypeGift::Money) RevealCoin();
  else RevealPickup();
}

void GiftController::RevealCoin() {
  GameObject* coin = money.get();
  if (!coin) {
    obstacle::LogMissingReward(*this, "money");
    return;
  }
  coin->SetActive(true);
  coin->transform()->SetLocalScale(Vec3(0));
  Tweens::Scale(coin->transform(), 1.0f, kRevealTime);
}

void GiftController::RevealPickup() {
  Collect2048* pickup = collect2048.get();
  if (!pickup) {
    obstacle::LogMissingReward(*this, "collect2048");
    return;
  }
  pickup->gameObject()->SetActive(true);
  pickup->transform()->SetLocalScale(Vec3(0));
  // Collectable only once grown: the shooters' trigger would take it at once otherwise.
  Ref<Collect2048> grown = pickup;
  Tweens::Scale(pickup->transform(), 1.0f, kRevealTime).SetEase(Ease::Linear).OnComplete([grown] {
    if (Collect2048* p = grown.get())
      if (auto* collider = p->GetComponent<BoxCollider>()) collider->SetEnabled(true);
  });
}

void GiftController::ShowHp() {
  if (TextMesh* label = hpText.get()) label->SetText(Utility::Convert(hp));
}

void GiftController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hp", hp, kHitPointsRule);
  v("hpText", hpText);
  v("complete", complete);
  v("typeGift", typeGift);
  v("skin", skin);
  v("collect2048", collect2048);
  v("money", money);
  v("box", box);
  v("animator", animator);
}

}  // namespace sr
