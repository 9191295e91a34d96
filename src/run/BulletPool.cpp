#include "run/BulletPool.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"

namespace sr {
namespace {

Ref<BulletPool>& CurrentPool() {
  static Ref<BulletPool> instance;
  return instance;
}

// A copy of `prefab` at the world origin under `parent`, or null (with an error naming the
// template) when the template is missing or has no T on its root.
template <class T>
T* MakeCopy(const AssetRef<Prefab>& prefab, const char* field, Transform* parent) {
  Prefab* p = prefab.get();
  if (!p) {
    Debug::LogError(std::string("[BulletPool] no template in '") + field + "'");
    return nullptr;
  }
  GameObject* go = Instantiate(*p, Vec3(0), Quat(1, 0, 0, 0), parent);
  if (!go) return nullptr;
  if (T* component = go->GetComponent<T>()) return component;
  Debug::LogError("[BulletPool] the template '" + p->path() + "' in '" + field + "' has no " + T::kTypeName +
                  " on its root");
  Destroy(go);
  return nullptr;
}

}  // namespace

BulletPool::BulletPool() = default;
BulletPool::~BulletPool() = default;

BulletPool* BulletPool::Instance() { return CurrentPool().get(); }

void BulletPool::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("prefab", prefab, FieldRule::RootHas(Bullet::kTypeName));
  v("prefabEff", prefabEff, FieldRule::RootHas(BloodParticles::kTypeName));
}

void BulletPool::Awake() { CurrentPool() = this; }

void BulletPool::Start() { CreatePools(); }

void BulletPool::OnDestroy() {
  if (CurrentPool().get() == this) CurrentPool() = nullptr;
}

void BulletPool::CreatePools() {
  Ref<BulletPool> self(this);
  ComponentPool<Bullet>::Callbacks bullets;
  bullets.create = [self]() -> Bullet* {
    BulletPool* owner = self.get();
    if (!owner) return nullptr;
    Bullet* b = MakeCopy<Bullet>(owner->prefab, "prefab", owner->transform());
    if (!b) return nullptr;
    b->SetPool(owner->bulletPool.get());
    b->poolTransform_ = owner->transform();
    b->Init();
    b->gameObject()->SetActive(false);
    return b;
  };
  bullets.onGet = [](Bullet& b) { b.gameObject()->SetActive(true); };
  bullets.onRelease = [](Bullet& b) { b.gameObject()->SetActive(false); };
  bullets.onDestroy = [](Bullet& b) { Destroy(b.gameObject()); };
  bulletPool = std::make_unique<ComponentPool<Bullet>>(std::move(bullets));

  ComponentPool<BloodParticles>::Callbacks blood;
  blood.create = [self]() -> BloodParticles* {
    BulletPool* owner = self.get();
    if (!owner) return nullptr;
    BloodParticles* p = MakeCopy<BloodParticles>(owner->prefabEff, "prefabEff", owner->transform());
    if (!p) return nullptr;
    p->Init();
    p->gameObject()->SetActive(false);
    // The pool is set once the copy is hidden, so that hiding it does not hand it back.
    p->SetPool(owner->bloodPool.get());
    return p;
  };
  blood.onGet = [](BloodParticles& p) { p.gameObject()->SetActive(true); };
  blood.onRelease = [](BloodParticles& p) {
    p.out_ = false;  // given back by hand: hiding it must not give it back again
    p.gameObject()->SetActive(false);
  };
  blood.onDestroy = [](BloodParticles& p) { Destroy(p.gameObject()); };
  bloodPool = std::make_unique<ComponentPool<BloodParticles>>(std::move(blood));
}

}  // namespace sr
