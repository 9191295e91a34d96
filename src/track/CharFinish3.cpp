#include "track/CharFinish3.h"

#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/DataConfig.h"
#include "run/EffectMerge.h"
#include "run/Gameplay.h"
#include "run/ShooterLevel.h"
#include "track/BossType2.h"
#include "track/Finish3Controller.h"

#include <algorithm>
#include <limits>
#include <string>

namespace sr {
const DataConfig& CharFinish3::dataConfig() { return Gameplay::Tuning(); }
const std::vector<ColorConfigByLevel>& CharFinish3::colorConfigs() { return dataConfig().colorConfig; }
float CharFinish3::scaleCoeff() { return dataConfig().scaleBulletCoeff; }
BulletPool* CharFinish3::bulletPoolInstance() { return BulletPool::Instance(); }

BoxCollider* CharFinish3::boxCollider() const { return gameObject()->GetComponent<BoxCollider>(); }

void CharFinish3::ChangeMatText(int32_t currentLv, bool showeff) {
  if (TextMesh* label = textMesh.get()) label->SetText(std::to_string(currentLv));
  const ColorConfigByLevel* entry = shooter_level::Apply(*this, currentLv);
  if (!entry || !showeff) return;
  Prefab* effect = dataConfig().effectMerge.get();
  Gameplay* g = Gameplay::Instance();
  if (!effect || !g) return;
  if (GameObject* copy = Instantiate(*effect, g->transform(), false)) {
    copy->transform()->SetPosition(transform()->position());
    if (EffectMerge* merge = copy->GetComponent<EffectMerge>()) merge->Init(entry->color);
  }
}

void CharFinish3::Dead() {
  if (isDead) return;
  isDead = true;
  if (BoxCollider* box = boxCollider()) box->SetEnabled(false);
  ShowDeathEffect();
  gameObject()->SetActive(false);
  Finish3Controller* owner = finish3Controller.get();
  if (!owner) return;
  owner->RemoveUnit(this);
  if (!owner->listCharFinish.empty()) return;
  // A lost merge battle still counts the level as won; the stage progress stays for the next try.
  Analytics::LogEvent("level_" + std::to_string(Profile::Level()) + "_FailMergeBattle");
  if (Gameplay* g = Gameplay::Instance()) g->Win();
}

void CharFinish3::ShowDeathEffect() {
  if (Prefab* effect = dataConfig().effectDead.get()) Gameplay::ShowEffect(*effect, transform()->position());
}

void CharFinish3::ShowConfetti() {
  if (GameObject* c = confetti.get()) c->SetActive(true);
}

void CharFinish3::FireSfx(bool play) {
  if (play) SoundManager::PlaySfx("fire");
}

void CharFinish3::Init(int32_t Lv, int32_t coeff, float _fireRate, Finish3Controller* f) {
  fireRate = _fireRate;
  currentLevel = Lv;
  finish3Controller = f;
  coeffDmg = coeff;
  ChangeMatText(Lv, false);
}

void CharFinish3::InitFinish3(int32_t lv, Finish3Controller* f) {
  currentLevel = lv;
  finish3Controller = f;
  ChangeMatText(lv, false);
}

void CharFinish3::InitBullet(int32_t coeff, float _fireRate) {
  coeffDmg = coeff;
  fireRate = _fireRate;
  ChangeFirerate();
}

void CharFinish3::PrepareForBoss(BossType2* bossType2) { target = bossType2; }
void CharFinish3::ChangeFirerate() { lastTimeSpawn = shooter_level::IntervalFor(baseFireRate + fireRate); }

void CharFinish3::Update() {
  Gameplay* g = Gameplay::Instance();
  if (isDead || !g || !g->canFireGoal || !canfire) return;
  const float dt = Time::deltaTime();
  shooter_level::RunVolleyTimer(delay, lastTimeSpawn, dt, [this] { return TryShoot(); });
  delayFire -= dt;
  if (delayFire < 0) {
    FireSfx(playSfx);
    delayFire = std::max(lastTimeSpawn, kMinSoundInterval);
  }
}

bool CharFinish3::TryShoot() {
  // Without a target in range the shot waits, and is tried again next frame.
  BossType2* boss = target.get();
  if (!boss) return false;
  const Vec3 me = transform()->position();
  const Vec3 at = boss->transform()->position();
  if (glm::distance(me, at) > kFireRange) return false;
  if (GameObject* gun = headGun.get()) gun->transform()->LookAt(Vec3(at.x, me.y, at.z));
  BulletPool* pools = bulletPoolInstance();
  ComponentPool<Bullet>* pool = pools ? pools->bulletPool.get() : nullptr;
  Bullet* bullet = pool ? pool->Get() : nullptr;
  if (bullet) {
    Transform* muzzle = firePos.get();
    if (!muzzle) muzzle = transform();
    bullet->Init();
    bullet->SetScaleAndColor(colorBullet, muzzle->forward(), muzzle->position(), coeffDmg * dmgBase, scaleBullet);
  }
  delay = lastTimeSpawn;
  return true;
}

void CharFinish3::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("textMesh", textMesh);
  v("currentLevel", currentLevel);
  v("skinTheme2", skinTheme2);
  v("scaleBullet", scaleBullet);
  v("coeffDmg", coeffDmg);
  v("dmgBase", dmgBase);
  v("colorBullet", colorBullet);
  v("delay", delay);
  v("lastTimeSpawn", lastTimeSpawn);
  v("canfire", canfire);
  v("confetti", confetti);
  v("firePos", firePos);
  v("finish3Controller", finish3Controller);
  v("isDead", isDead);
  v("fireRate", fireRate);
  v("baseFireRate", baseFireRate);
  v("delayFire", delayFire);
  v("headGun", headGun);
  v("skinBase", skinBase);
  v("target", target);
  v("playSfx", playSfx);
}

}  // namespace sr
