#include "track/RockController.h"

#include "framework/Utility.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "run/RunTypes.h"
#include "run/Collect2048.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/AutoRound.h"
#include "track/ImpactStep.h"
#include "track/ObstacleMotion.h"

namespace sr {

PlayerController* RockController::player() {
  Gameplay* gameplay = Gameplay::Instance();
  return gameplay ? gameplay->playerController.get() : nullptr;
}

void RockController::Init(int32_t _hp) {
  hp = _hp;
  baseHp = _hp;
  ShowHp();
  complete = true;
  bool coin = typeObtacles == TypeObtacles::Goal;
  if (GameObject* coinModel = money.get()) coinModel->SetActive(coin);
  if (Collect2048* pickup = collect2048.get()) pickup->gameObject()->SetActive(!coin);
}

void RockController::Start() {
  Init(hp);
  z = transform()->position().z;
}

void RockController::Update() {
  if (moving) return;
  PlayerController* runner = player();
  if (runner && z - runner->transform()->position().z < startRunDistance) StartMoving();
}

void RockController::StartMoving() {
  moving = true;
  if (AutoRound* spinner = autoRound.get()) spinner->SetEnabled(true);
  PlayerController* runner = player();
  float targetZ = runner ? runner->transform()->position().z : transform()->position().z;
  Ref<GameObject> self = gameObject();
  tweenerRolll = Tweens::MoveZ(transform(), targetZ, startRunDistance / speed).OnComplete([self] {
    if (GameObject* go = self.get()) go->SetActive(false);
  });
}

void RockController::OnTriggerEnter(Collider& other) {
  if (std::optional<int32_t> damage = ImpactStep(other)) TakeHit(*damage);
}

void RockController::TakeHit(int32_t damage) {
  hp -= damage;
  ShowHp();
  obstacle::Bounce(*this, skin ? skin->transform() : nullptr, kBounceScale);
  if (hp <= 0) Break();
}

void RockController::Break() {
  if (BoxCollider* trigger = box.get()) trigger->SetEnabled(false);
  if (TextMesh* label = textMesh.get()) label->gameObject()->SetActive(false);
  if (GameObject* body = skin.get()) body->SetActive(false);
  tweenerRolll.Kill();
  obstacle::DropReward(*this, typeObtacles == TypeObtacles::Goal, money.get(), collect2048.get());
}

void RockController::ShowHp() {
  if (TextMesh* label = textMesh.get()) label->SetText(Utility::Convert(hp));
}

void RockController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hp", hp, kHitPointsRule);
  v("baseHp", baseHp);
  v("textMesh", textMesh);
  v("collect2048", collect2048);
  v("money", money);
  v("skin", skin);
  v("box", box);
  v("complete", complete);
  v("typeObtacles", typeObtacles);
  v("speed", speed, FieldRule::Range(0.1, 50));  // the roll lasts distance / speed
  v("startRunDistance", startRunDistance, FieldRule::Range(0, 1000));
  v("autoRound", autoRound);
  v("z", z);
  v("moving", moving);
}

}  // namespace sr
