#include "run/Char2048.h"

#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SoundManager.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/ChildController.h"
#include "run/Collect2048.h"
#include "run/DataConfig.h"
#include "run/EffectMerge.h"
#include "run/FinishSection.h"
#include "run/Gameplay.h"
#include "run/GateController.h"
#include "run/PlayerController.h"
#include "run/RunTypes.h"
#include "run/ShooterLevel.h"

#include <algorithm>
#include <limits>
#include <string>

namespace sr {
namespace {

constexpr float kMaxFollowRate = 0.45f;
constexpr float kFollowRatePerIndex = 0.015f;
constexpr float kSlidePerFrame = 0.2f;     // index units the depth slides forward per frame
constexpr float kMinSoundInterval = 0.04f; // the firing sound plays at most 25 times a second
constexpr float kDoubledShotBack = 0.5f;   // a doubled bullet starts half a unit behind

}  // namespace

// ---- Read-only properties ----

const DataConfig& Char2048::dataConfig() { return Gameplay::Tuning(); }

PlayerController* Char2048::playerController() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.get() : nullptr;
}

BulletPool* Char2048::bulletPoolInstance() { return BulletPool::Instance(); }
const std::vector<ColorConfigByLevel>& Char2048::colorConfigs() { return dataConfig().colorConfig; }

int32_t Char2048::coeffDmg() const {
  const ChildController* squad = childController.get();
  return squad ? squad->coeffDmg : 1;
}

float Char2048::scaleCoeff() { return dataConfig().scaleBulletCoeff; }
float Char2048::_t() { return dataConfig().lerfConfig; }
float Char2048::_ty() { return dataConfig().lerfConfigY; }
float Char2048::_offset() { return dataConfig().offsetBetween2Bullet; }

BoxCollider* Char2048::boxTrigger() const {
  for (BoxCollider* box : gameObject()->GetComponents<BoxCollider>())
    if (box->isTrigger()) return box;
  return nullptr;
}

bool Char2048::IsSquadMember() const {
  const ChildController* squad = childController.get();
  if (!squad || _id < 0 || _id >= static_cast<int32_t>(squad->listChar2048s.size())) return false;
  return squad->listChar2048s[static_cast<size_t>(_id)].get() == this;
}

// ---- Set-up ----

int32_t Char2048::LevelPerProcess() { return LevelPerProcess(Profile::Level()); }

int32_t Char2048::LevelPerProcess(int32_t profileLevel) {
  if (profileLevel <= 2) return 0;
  if (profileLevel <= 5) return 1;
  if (profileLevel <= 9) return 2;
  if (profileLevel <= 14) return 3;
  if (profileLevel <= 19) return 4;
  return 0;
}

void Char2048::Init(int32_t id, float squadFireRate, ChildController* squad, int32_t level) {
  if (GameObject* skins = skinTheme2.get()) skins->SetActive(true);
  fireRate = squadFireRate;
  childController = squad;
  currentLevel = level;
  ChangeMatText(level, false);
  _id = id;
  _mytf = transform();
  t = std::min(static_cast<float>(id) * kFollowRatePerIndex + _t(), kMaxFollowRate);
}

void Char2048::ChangeMatText(int32_t currentLv, bool showeff) {
  const ColorConfigByLevel* entry = shooter_level::Apply(*this, currentLv);
  if (entry && showeff) ShowMergeEffect(entry->color);
}

void Char2048::ShowMergeEffect(const Color& color) {
  Prefab* effect = dataConfig().effectMerge.get();
  Gameplay* g = Gameplay::Instance();
  if (!effect || !g) return;
  GameObject* copy = Instantiate(*effect, g->transform(), false);
  if (!copy) return;
  copy->transform()->SetPosition(transform()->position());
  if (EffectMerge* merge = copy->GetComponent<EffectMerge>()) merge->Init(color);
}

void Char2048::ChangeFirerate() { lastTimeSpawn = shooter_level::IntervalFor(baseFireRate + fireRate); }

void Char2048::InitPrevBullet(Char2048* prev) {
  _prvBullet = prev;
  _prvTf = prev ? prev->transform() : nullptr;
}

void Char2048::SetupToPos() {
  const ChildController* squad = childController.get();
  int count = squad ? static_cast<int>(squad->listChar2048s.size()) : 1;
  Transform* me = transform();
  Vec3 to{static_cast<float>(_id - count / 2) * 1.5f, 0, me->localPosition().z + 5};
  Tweens::LocalMove(me, to, 0.5f);
}

// ---- Engine callbacks ----

void Char2048::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("currentLevel", currentLevel);
  v("fireRate", fireRate);
  v("multiShot", multiShot);
  v("spreadShot", spreadShot);
  v("particle", particle);
  v("skinTheme2", skinTheme2);
  v("skinBase", skinBase);
  v("skinHead", skinHead);
  v("skinTail", skinTail);
  v("confetti", confetti);
  v("canFire", canFire);
  v("_id", _id);
  v("_z", _z);
  v("charStart", charStart);
}

void Char2048::Start() {
  if (PlayerController* runner = playerController()) childController = runner->childController;
  _id1 = static_cast<float>(_id);
  _mytf = transform();
  if (const ChildController* squad = childController.get()) {
    multiShot = squad->multiShot;
    spreadShot = squad->spreadShot;
  }
  if (charStart) currentLevel = LevelPerProcess();
  ChangeMatText(currentLevel, false);
}

void Char2048::FixedUpdate() {
  // In a long frame the volleys leave with the physics steps, from where the runner carries the
  // shooter at each step, instead of all at once from where the frame ends.
  const float seconds = firing_.Step();
  if (seconds > 0 && !isDead) FireStep(seconds);
}

void Char2048::Update() {
  const float seconds = firing_.Rest();
  if (isDead) return;
  Follow();
  FireStep(seconds);
}

// ---- Formation: follow the shooter in front ----

void Char2048::Follow() {
  if (_id == 0 || !_prvTf) return;
  if (Gameplay* g = Gameplay::Instance(); g && g->isGoal) return;
  Transform* me = transform();
  Vec3 p = me->localPosition();
  Vec3 front = _prvTf->localPosition();
  float smooth = 24.0f * Time::smoothDeltaTime();
  float x = p.x + (front.x - p.x) * std::clamp(t * smooth, 0.0f, 1.0f);
  float y = p.y + (front.y - p.y) * std::clamp(_ty() * smooth, 0.0f, 1.0f);
  // Slide towards the own slot, but never past it (repeated 0.2 steps drift in floating point).
  const float index = static_cast<float>(_id);
  if (_id1 > index) _id1 = std::max(_id1 - kSlidePerFrame, index);
  me->SetLocalPosition({x, y, -_id1 * (_z + _offset())});
}

// ---- Firing ----

void Char2048::FireStep(float dt) {
  PlayerController* runner = playerController();
  if (!runner || !runner->canFire || !canFire) return;
  shooter_level::RunVolleyTimer(delay, lastTimeSpawn, dt, [this] {
    Fire();
    return true;
  });
  if (playSfx) {
    delayFire -= dt;
    if (delayFire < 0) {
      SoundManager::PlaySfx("fire");
      delayFire = std::max(lastTimeSpawn, kMinSoundInterval);
    }
  }
}

void Char2048::Fire() {
  const Vec3 forward = kVecForward;
  const Vec3 start = transform()->position() + forward;
  const Vec3 back = start - forward * kDoubledShotBack;
  const int32_t damage = dmgBase * coeffDmg();
  const ChildController* squad = childController.get();
  const GameObject* side1 = squad ? squad->firePos1.get() : nullptr;
  const GameObject* side2 = squad ? squad->firePos2.get() : nullptr;

  LaunchBullet(forward, start, damage);
  if (multiShot) LaunchBullet(forward, back, damage);
  if (spreadShot) {
    for (const GameObject* side : {side1, side2}) {
      Vec3 dir = side ? side->transform()->forward() : forward;
      LaunchBullet(dir, start, damage);
      if (multiShot) LaunchBullet(dir, back, damage);
    }
  }
  delay = lastTimeSpawn;
}

void Char2048::LaunchBullet(const Vec3& direction, const Vec3& start, int32_t damage) {
  BulletPool* pools = BulletPool::Instance();
  ComponentPool<Bullet>* pool = pools ? pools->bulletPool.get() : nullptr;
  Bullet* bullet = pool ? pool->Get() : nullptr;
  if (!bullet) return;
  bullet->Init();
  bullet->SetScaleAndColor(colorBullet, direction, start, damage, scaleBullet);
}

// ---- Dying ----

void Char2048::Dead() {
  if (isDead) return;
  isDead = true;
  // Only a member of the file can leave it (a pickup carrying this component is not one).
  if (IsSquadMember()) childController->ReSort2048(_id);
  gameObject()->SetActive(false);
  ShowDeathEffect();
  EndRunIfSquadGone();
}

void Char2048::ShowDeathEffect() {
  // Where the shooter died, in the world; it goes with the gameplay screen.
  if (Prefab* effect = dataConfig().effectDead.get()) Gameplay::ShowEffect(*effect, transform()->position());
}

void Char2048::EndRunIfSquadGone() {
  const ChildController* squad = childController.get();
  if (squad && !squad->listChar2048s.empty() && squad->GetComponentInChildren<Char2048>(false)) return;
  Gameplay* g = Gameplay::Instance();
  if (!g) return;
  const FinishSection* finish = g->finishController.get();
  TypeFinish type = finish ? finish->typeFinish : TypeFinish::Type1;
  if (type == TypeFinish::Type1) {
    // In a Type1 finish the squad is meant to be used up: that is the win.
    if (g->isGoal) g->Win();
    else g->Lose();
    return;
  }
  Analytics::LogEvent("level_" + std::to_string(Profile::Level()) + "_FailObstacle");
  g->Lose();
}

// ---- Contacts ----

void Char2048::OnTriggerEnter(Collider& other) {
  if (isDead || !IsSquadMember()) return;
  GameObject* o = other.gameObject();
  if (o->CompareTag(Tags::Collect2048)) {
    Collect2048::TakenBy(*childController, *o);
  } else if (o->CompareTag(Tags::Base)) {
    Dead();
    o->SetActive(false);
  } else if (o->CompareTag(Tags::Gate)) {
    OnGateContact(*o);
  } else if (o->CompareTag(Tags::Money)) {
    o->SetActive(false);
    if (GameObject* p = particle.get()) p->SetActive(true);
  } else if (o->CompareTag(Tags::Goal)) {
    if (BoxCollider* box = o->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (Gameplay* g = Gameplay::Instance()) g->Goal();
  } else if (o->CompareTag(Tags::Slope)) {
    o->SetActive(false);
    SetSquadPhysics(true);
  } else if (o->CompareTag(Tags::EndSlope)) {
    o->SetActive(false);
    SetSquadPhysics(false);
  }
}

void Char2048::OnCollisionEnter(Collision& collision) {
  if (isDead || !IsSquadMember()) return;
  if (GameObject* o = collision.gameObject(); o && o->CompareTag(Tags::MoneyBox)) Dead();
}

void Char2048::OnGateContact(GameObject& gate) {
  GateController* controller = gate.GetComponent<GateController>();
  if (!controller) return;
  // A level gate has just changed this shooter: level gates leave it alone until isX2 clears.
  bool levelGate = controller->typeGate == TypeGate::Lvx2 || controller->typeGate == TypeGate::LvDiv2;
  if (levelGate && isX2) return;
  controller->LogicGate(childController.get(), this);
}

void Char2048::SetSquadPhysics(bool falling) {
  for (const auto& ref : childController->listChar2048s) {
    Char2048* c = ref.get();
    Rigidbody* body = c ? c->GetComponent<Rigidbody>() : nullptr;
    if (!body) continue;
    body->SetUseGravity(falling);
    body->SetIsKinematic(!falling);
  }
}

}  // namespace sr
