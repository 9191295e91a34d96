// The object pool: new copies when empty, last returned first out, and copies that died while
// they waited.
#include "support/TestWorld.h"

#include "framework/ObjectPool.h"
#include "platform/GameObject.h"
#include "platform/WorldInternal.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class Pooled : public Behaviour {
  SR_COMPONENT(Pooled)
  void Reflect(FieldVisitor& v) override { v("hp", hp); }
  int32_t hp = 0;
};

class ObjectPoolTest : public test::WorldTest {
 protected:
  ObjectPoolTest() {
    GameObject* go = GameObject::Create("Bullet");
    original = go->AddComponent<Pooled>();
    original->hp = 7;
  }
  Pooled* original = nullptr;
};

TEST_F(ObjectPoolTest, SpawnOnAnEmptyPoolMakesACopyOfTheTemplate) {
  ObjectPool<Pooled> pool(original, 4);
  Pooled* a = pool.Spawn();
  Pooled* b = pool.Spawn();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, original);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->hp, 7);
  EXPECT_EQ(a->name(), "Bullet");
}

TEST_F(ObjectPoolTest, ATemplateFromAPrefabAssetGivesLiveCopies) {
  GameObject* asset = WorldInternal::CreateDormant(world(), "Impact");
  asset->AddComponent<Pooled>()->hp = 3;
  WorldInternal::MarkPrefabAsset(world(), asset);
  ObjectPool<Pooled> pool(asset->GetComponent<Pooled>(), 4);
  Pooled* copy = pool.Spawn();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->gameObject()->isPrefabAsset());
  EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
  EXPECT_EQ(copy->hp, 3);
}

TEST_F(ObjectPoolTest, ReturnedObjectsComeBackLastInFirstOut) {
  ObjectPool<Pooled> pool(original, 1);  // the capacity is room, not a limit
  Pooled* a = pool.Spawn();
  Pooled* b = pool.Spawn();
  Pooled* c = pool.Spawn();
  pool.Despawn(a);
  pool.Despawn(b);
  pool.Despawn(c);
  pool.Despawn(nullptr);  // ignored
  EXPECT_EQ(pool.inactiveCount(), 3u);
  EXPECT_EQ(pool.Spawn(), c);
  EXPECT_EQ(pool.Spawn(), b);
  EXPECT_EQ(pool.Spawn(), a);
  Pooled* fresh = pool.Spawn();
  EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
}

TEST_F(ObjectPoolTest, LeavesActivationToTheOwner) {
  ObjectPool<Pooled> pool(original, 2);
  Pooled* a = pool.Spawn();
  pool.Despawn(a);
  EXPECT_TRUE(a->gameObject()->activeSelf());  // not deactivated on the way in
  a->gameObject()->SetActive(false);
  EXPECT_EQ(pool.Spawn(), a);
  EXPECT_FALSE(a->gameObject()->activeSelf());  // nor activated on the way out
}

TEST_F(ObjectPoolTest, CopiesDestroyedWhileWaitingAreSkipped) {
  ObjectPool<Pooled> pool(original, 2);
  Pooled* a = pool.Spawn();
  Pooled* b = pool.Spawn();
  pool.Despawn(a);
  pool.Despawn(b);
  Destroy(b->gameObject());
  Step();  // b is freed at the end of the frame
  EXPECT_EQ(pool.Spawn(), a);
}

TEST_F(ObjectPoolTest, AGoneTemplateGivesNothingAndSaysWhy) {
  ObjectPool<Pooled> pool(original, 2);
  Destroy(original->gameObject());
  Step();
  EXPECT_EQ(pool.Spawn(), nullptr);
  EXPECT_TRUE(logs.Contains("template of a pool of Pooled"));
}

}  // namespace
}  // namespace sr
