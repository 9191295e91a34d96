#include "track/BaseController.h"

#include "framework/Utility.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "run/Collect2048.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"
#include "run/RunTypes.h"
#include "track/ImpactStep.h"
#include "track/ObstacleMotion.h"

namespace sr {

const DataConfig& BaseController::dataConfig() { return Gameplay::Tuning(); }

void BaseController::Init(int32_t _hp) {
  hp = _hp;
  baseHp = _hp;
  ShowHp();
  complete = true;
}

void BaseController::TurnOff() {
  if (GameObject* go = obstacle.get()) go->SetActive(false);
}

void BaseController::OnTriggerEnter(Collider& other) {
  if (std::optional<int32_t> damage = ImpactStep(other)) TakeHit(*damage);
  if (other.gameObject()->CompareTag(Tags::Char)) TurnOff();
}

void BaseController::TakeHit(int32_t damage) {
  hp -= damage;
  ShowHp();
  Bounce();
  if (hp <= 0) Break();
}

void BaseController::Bounce() {
  obstacle::Bounce(*this, baseGO ? baseGO->transform() : nullptr, kBounceScale);
}

void BaseController::Break() {
  // Hide first: the break effect below may be missing, the body must go all the same.
  gameObject()->SetActive(false);
  if (GameObject* body = baseGO.get()) body->SetActive(false);

  if (Prefab* effect = dataConfig().effectBreak.get()) {
    Gameplay* gameplay = Gameplay::Instance();
    GameObject* copy = Instantiate(*effect, gameplay ? gameplay->transform() : nullptr, false);
    Transform* parent = transform()->parent();
    if (copy) copy->transform()->SetPosition(parent ? parent->position() : transform()->position());
  } else {
    Debug::LogWarning("[Obstacles] '" + name() + "': the tuning has no effectBreak; no break effect shown");
  }

  obstacle::DropReward(*this, typeObtacles == TypeObtacles::Goal, money.get(), collect2048.get());
}

void BaseController::ShowHp() {
  if (TextMesh* label = textMesh.get()) label->SetText(Utility::Convert(hp));
}

void BaseController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("typeObtacles", typeObtacles);
  v("hp", hp, kHitPointsRule);
  v("baseHp", baseHp);
  v("textMesh", textMesh);
  v("collect2048", collect2048);
  v("money", money);
  v("baseGO", baseGO);
  v("complete", complete);
  v("obstacle", obstacle);
}

}  // namespace sr
