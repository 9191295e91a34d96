#include "ShootingRange.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Gameplay.h"
#include "run/Layers.h"
#include "run/PlayerController.h"
#include "run/RunTypes.h"

namespace sr::test {

namespace {

DataConfig RangeTuning() {
  DataConfig c;
  c.range = 30;
  c.lifeTime = 1.5f;
  for (int32_t level = 0; level < 6; ++level) {
    float f = static_cast<float>(level) / 5.0f;
    c.colorConfig.push_back({level, Color(f, 1 - f, 0.5f, 1), level, 1.0f});
  }
  c.effectBreak = Resources::Load<Prefab>("Prefabs/BreakEffectMarker");
  return c;
}

}  // namespace

ShootingRange::ShootingRange() {
  assets_.Write(std::string("Prefabs/") + kBreakEffect + ".json", std::string(R"({ "name": ")") + kBreakEffect + "\" }");
  MakeWorld({assets_.path().string()}, kFrame);
  so_ = std::make_unique<DataConfigSO>();
  so_->DataConfig = RangeTuning();

  GameObject* root = GameObject::Create("Gameplay");
  root->SetActive(false);
  gameplay = root->AddComponent<Gameplay>();
  // Published by Awake; disabled, the screen never starts a level of its own.
  gameplay->SetEnabled(false);
  gameplay->needLoad = false;
  gameplay->dataConfigSO.Set("RangeTuning", so_.get());

  pool = GameObject::Create("BulletPool", root->transform())->AddComponent<BulletPool>();
  pool->prefab = Resources::Load<Prefab>("Prefabs/Bullet");
  pool->prefabEff = Resources::Load<Prefab>("Prefabs/Effects/BloodParticles");

  runner = GameObject::Create("Runner", root->transform())->AddComponent<PlayerController>();
  gameplay->playerController = runner;
  root->SetActive(true);
  Step();  // the pools are made when the pool component starts
}

ShootingRange::~ShootingRange() = default;

GameObject* ShootingRange::Place(const std::string& prefab, const Vec3& position) {
  Prefab* p = Resources::Load<Prefab>(prefab);
  EXPECT_NE(p, nullptr) << prefab;
  if (!p) return nullptr;
  return Instantiate(*p, position, Quat(1, 0, 0, 0));
}

Bullet* ShootingRange::Fire(const Vec3& from, int32_t damage, const Color& color, const Vec3& direction) {
  Bullet* bullet = pool->bulletPool ? pool->bulletPool->Get() : nullptr;
  EXPECT_NE(bullet, nullptr) << "the bullet pool gave nothing";
  if (!bullet) return nullptr;
  bullet->Init();
  bullet->SetScaleAndColor(color, direction, from, damage, 1.0f);
  return bullet;
}

Bullet* ShootingRange::FireAt(const GameObject& target, int32_t damage, float distance, const Color& color) {
  auto* box = target.GetComponent<BoxCollider>();
  EXPECT_NE(box, nullptr) << target.name() << " has no box to aim at";
  Vec3 centre = box ? box->worldBox().center : target.transform()->position();
  return Fire(centre - Vec3(0, 0, distance), damage, color);
}

bool ShootingRange::StepUntilReturned(const Bullet& bullet, float maxSeconds) {
  for (float t = 0; t < maxSeconds; t += kFrame) {
    if (!bullet.gameObject()->activeSelf()) return true;
    Step();
  }
  return !bullet.gameObject()->activeSelf();
}

GameObject* ShootingRange::MakeShooter(const Vec3& position) {
  GameObject* shooter = GameObject::Create("Shooter");
  shooter->SetTag(std::string(Tags::Char));
  shooter->SetLayer(Layers::Char);
  shooter->transform()->SetPosition(position);
  auto* box = shooter->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetCenter(Vec3(0, 0.6f, 0));
  box->SetSize(Vec3(0.9f, 1.2f, 0.9f));
  auto* body = shooter->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  return shooter;
}

std::vector<GameObject*> ShootingRange::BreakEffects() const {
  std::vector<GameObject*> out;
  for (Transform* child : gameplay->transform()->children())
    if (child->name() == kBreakEffect) out.push_back(child->gameObject());
  return out;
}

std::vector<BloodParticles*> ShootingRange::ShownParticles() const {
  return pool->GetComponentsInChildren<BloodParticles>(false);
}

}  // namespace sr::test
