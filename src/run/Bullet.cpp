#include "run/Bullet.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "platform/Trail.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"

namespace sr {
namespace {

constexpr float kLifetimeTolerance = 1e-4f;  // seconds

// The look's renderer: the first one on it that is not its trail.
Renderer* LookRenderer(GameObject& look) {
  for (Renderer* r : look.GetComponents<Renderer>())
    if (!r->Is<TrailRenderer>()) return r;
  return nullptr;
}

}  // namespace

const DataConfig& Bullet::dataConfig() { return Gameplay::Tuning(); }
float Bullet::lifeTimeBase() { return dataConfig().lifeTime; }
Transform* Bullet::parent() const { return poolTransform_.get(); }
TypeBulletTheme Bullet::typeTheme() { return dataConfig().typeBulletTheme; }

void Bullet::Init() {
  const DataConfig& config = dataConfig();
  int index = config.typeBulletTheme == TypeBulletTheme::BulletTheme2 ? 1 : 0;
  Transform* look = transform()->GetChild(index);
  if (!look) {
    // Once per bullet: a shooter calls Init before every shot.
    if (!lookMissingLogged_)
      Debug::LogError("[Bullet] '" + name() + "' has no child " + std::to_string(index) + " for the bullet look " +
                      EnumName(config.typeBulletTheme));
    lookMissingLogged_ = true;
  } else {
    look->gameObject()->SetActive(true);
    // A reused bullet keeps its look; only a new look (or theme) needs the lookups.
    if (bulletSkin.get() != look->gameObject()) {
      bulletSkin = look->gameObject();
      trail = look->gameObject()->GetComponentInChildren<TrailRenderer>(true);
      bulletRender = LookRenderer(*look->gameObject());
    }
  }
  lifetime = config.lifeTime;
  speed = lifetime > 0 ? config.range / lifetime : 0.0f;
}

void Bullet::SetScaleAndColor(const Color& color, const Vec3& dir, const Vec3& startPos, int32_t dmg,
                              float scaleCoeff) {
  Transform* t = transform();
  t->SetLocalScale(Vec3(scaleCoeff));
  if (Renderer* r = bulletRender.get()) r->material()->SetColor(color);
  if (Gameplay* gameplay = Gameplay::Instance()) t->SetParent(gameplay->transform(), true);
  direction = dir;
  t->SetPosition(startPos);
  damage = dmg;
  if (TrailRenderer* tr = trail.get()) {
    tr->startColor = Color(color.r, color.g, color.b, 0.3f);
    tr->endColor = Color(1, 1, 1, 0);
  }
}

Color Bullet::CurrentColor() const {
  const Renderer* r = bulletRender.get();
  return r ? r->sharedMaterial()->color() : Color::White();
}

void Bullet::ReturnToPool() {
  // A bullet already back in its pool (inactive) must not be stored twice: it would be handed
  // out twice and vanish from the middle of its second flight.
  if (!gameObject()->activeSelf()) return;
  if (ComponentPool<Bullet>* p = pool()) {
    p->Release(this);
  } else {
    gameObject()->SetActive(false);
  }
}

void Bullet::Reset() {
  if (TrailRenderer* tr = trail.get()) tr->Clear();
  timeCount = 0;
  fire = false;
  transform()->SetLocalPosition(Vec3(0));
}

void Bullet::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("bulletSkin", bulletSkin);
  v("bulletRender", bulletRender);
  v("speed", speed);
  v("damage", damage);
  v("direction", direction);
  v("trail", trail);
  v("lifetime", lifetime);
}

void Bullet::OnEnable() { fire = true; }

void Bullet::OnDisable() { Reset(); }

void Bullet::FixedUpdate() {
  if (!fire) return;
  float dt = Time::fixedDeltaTime();
  Transform* t = transform();
  if (direction != stepDirection_ || speed != stepSpeed_ || t->parent() != stepParent_) {
    stepDirection_ = direction;
    stepSpeed_ = speed;
    stepParent_ = t->parent();
    Vec3 velocity = direction * speed;  // world units per second
    localStep_ = stepParent_ ? Vec3(stepParent_->worldToLocalMatrix() * Vec4(velocity, 0)) : velocity;
  }
  t->SetLocalPosition(t->localPosition() + localStep_ * dt);
  timeCount += dt;
  // Steps summed in floating point fall a hair short of a whole lifetime (75 steps of 0.02 s
  // add up to 1.4999 s); the tolerance lets the bullet end in the step that completes it.
  if (lifetime <= timeCount + kLifetimeTolerance) ReturnToPool();
}

}  // namespace sr
