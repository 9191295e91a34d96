// Bullets and their pools: flight, lifetime, return on a hit, reset on reuse, the look of the
// bullet theme, and the impact particle going back to its pool by itself.
#include "RunFixture.h"

#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "platform/Trail.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Gameplay.h"
#include "run/Layers.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// Returns every bullet that reaches it, as the shootable things do.
class BulletCatcher : public Behaviour {
  SR_COMPONENT(BulletCatcher)
  void OnTriggerEnter(Collider& other) override {
    if (!other.CompareTag("Bullet")) return;
    ++hits;
    other.gameObject()->GetComponent<Bullet>()->ReturnToPool();
  }
  int hits = 0;
};

class BulletTest : public test::RunTest {
 protected:
  void SetUp() override {
    BuildRun();
    StepUntilReady();
  }
  Bullet* Launch(const Vec3& from, const Vec3& dir = kVecForward, Color color = Color(1, 0, 0, 1)) {
    Bullet* b = pool->bulletPool->Get();
    b->Init();
    b->SetScaleAndColor(color, dir, from, 7, 1.5f);
    return b;
  }
  // Fixed steps so that every frame is exactly one physics step.
  void StepPhysics(int steps) {
    for (int i = 0; i < steps; ++i) Step();
  }
};

TEST_F(BulletTest, FliesAtRangeOverLifetimeAndReturnsInTheStepItsTimeRunsOut) {
  MakeWorld({}, 0.02f);  // one frame per physics step of 0.02 s
  BuildRun();
  StepUntilReady();
  Bullet* b = Launch({0, 1, 10});
  EXPECT_FLOAT_EQ(b->speed, 20.0f);
  EXPECT_TRUE(b->fire);
  StepPhysics(74);  // 1.48 s of flight
  ASSERT_TRUE(b->gameObject()->activeSelf());
  EXPECT_NEAR(b->transform()->position().z, 10 + 20 * 1.48f, 1e-3f);
  StepPhysics(1);  // 1.50 s: the lifetime is reached in this step
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(b->fire);
  EXPECT_EQ(pool->bulletPool->CountInactive(), 1u);
}

TEST_F(BulletTest, LaunchSetsScaleColourTrailDamageAndMovesUnderTheGameplayScreen) {
  Bullet* b = Launch({1, 2, 3}, kVecForward, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(b->transform()->parent(), gameplay->transform());
  EXPECT_EQ(b->transform()->localScale(), Vec3(1.5f));
  EXPECT_EQ(b->transform()->position(), Vec3(1, 2, 3));
  EXPECT_EQ(b->dmgs(), 7);
  EXPECT_EQ(b->CurrentColor(), Color(0.2f, 0.4f, 0.6f, 1));
  ASSERT_TRUE(b->trail);
  EXPECT_EQ(b->trail->startColor, Color(0.2f, 0.4f, 0.6f, 0.3f));
  EXPECT_EQ(b->trail->endColor, Color(1, 1, 1, 0));
  EXPECT_EQ(b->parent(), pool->transform());
}

TEST_F(BulletTest, BulletReturnedByAHitStopsAndComesBackResetOnReuse) {
  GameObject* wall = MakeTrigger("Wall", {0, 1, 14}, {10, 4, 0.5f}, Layers::Obtacles, false);
  auto* catcher = wall->AddComponent<BulletCatcher>();
  Bullet* b = Launch({0, 1, 10});
  StepSeconds(0.5f);
  EXPECT_EQ(catcher->hits, 1);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(b->fire);
  EXPECT_EQ(b->timeCount, 0.0f);
  EXPECT_EQ(b->transform()->localPosition(), Vec3(0));
  float zWhenReturned = b->transform()->position().z;
  StepSeconds(0.2f);
  EXPECT_EQ(b->transform()->position().z, zWhenReturned);  // no flight while in the pool

  Bullet* again = pool->bulletPool->Get();
  EXPECT_EQ(again, b);
  EXPECT_TRUE(again->fire);
  EXPECT_EQ(again->timeCount, 0.0f);
  EXPECT_EQ(again->trail->positionCount(), 0);
}

TEST_F(BulletTest, ReturningTwiceKeepsOneCopyInThePool) {
  Bullet* b = Launch({0, 1, 10});
  b->ReturnToPool();
  b->ReturnToPool();
  EXPECT_EQ(pool->bulletPool->CountInactive(), 1u);
  Bullet* first = pool->bulletPool->Get();
  Bullet* second = pool->bulletPool->Get();
  EXPECT_NE(first, second);
}

TEST_F(BulletTest, ThemePicksTheLookChild) {
  for (TypeBulletTheme theme : {TypeBulletTheme::BulletTheme1, TypeBulletTheme::BulletTheme2}) {
    SCOPED_TRACE(EnumName(theme));
    MakeWorld();
    BuildRun();
    tuning().typeBulletTheme = theme;
    StepUntilReady();
    Bullet* b = pool->bulletPool->Get();
    b->Init();
    int index = theme == TypeBulletTheme::BulletTheme1 ? 0 : 1;
    EXPECT_EQ(b->bulletSkin.get(), b->transform()->GetChild(index)->gameObject());
    EXPECT_TRUE(b->bulletSkin->activeSelf());
    EXPECT_EQ(b->trail.get(), b->bulletSkin->GetComponent<TrailRenderer>());
    EXPECT_EQ(b->bulletRender.get(), b->bulletSkin->GetComponent<MeshRenderer>());
  }
}

TEST_F(BulletTest, ImpactParticleIsWhiteAgainWhenItComesBackByItself) {
  BloodParticles* p = pool->bloodPool->Get();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->main(), nullptr);
  p->main()->startColor = Color(1, 0, 0, 1);  // a red hit
  StepSeconds(1.0f);                           // the burst ends and its object is disabled
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(pool->bloodPool->CountInactive(), 1u);
  EXPECT_EQ(pool->bloodPool->Get(), p);
  EXPECT_EQ(p->main()->startColor, Color::White());
}

}  // namespace
}  // namespace sr
