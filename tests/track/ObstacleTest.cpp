// Obstacles under fire: standing obstacles count hit points down, bounce and break into their
// reward; rocks roll towards the runner and stop when broken; the rotating barrier eats bullets.
// Every hit is a real bullet from the pool meeting the obstacle's trigger.
#include "ShootingRange.h"

#include "framework/Utility.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/Collect2048.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/AutoRound.h"
#include "track/BaseController.h"
#include "track/Obtacles.h"
#include "track/RockController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace sr {
namespace {

using Type = BaseController::TypeObtacles;

// A standing obstacle from its prefab, started with `hp`.
class StandingObstacleTest : public test::ShootingRange {
 protected:
  void PlaceObstacle(const std::string& prefab, int32_t hp, const Vec3& at = Vec3(0, 0, 10)) {
    root = Place(prefab, at);
    ASSERT_NE(root, nullptr);
    auto* config = root->GetComponent<Obtacles>();
    ASSERT_NE(config, nullptr);
    config->hp = hp;
    controller = config->baseController.get();
    ASSERT_NE(controller, nullptr);
    Step();  // Obtacles starts: Init(hp)
  }
  // Fires one bullet at the obstacle's trigger and steps until the obstacle has taken it.
  void Hit(int32_t damage, const Color& color = Color(1, 0, 0, 1)) {
    Bullet* bullet = FireAt(*controller->gameObject(), damage, 2.0f, color);
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(StepUntilReturned(*bullet)) << "the bullet flew through the obstacle";
  }
  Transform* Body() const { return controller->baseGO->transform(); }
  std::string Label() const { return controller->textMesh->text(); }

  GameObject* root = nullptr;
  BaseController* controller = nullptr;
};

struct BreakCase {
  const char* name;
  int32_t hp;
  std::vector<int32_t> damages;
  bool broken;
  int32_t hpAfter;
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class ObstacleBreakTest : public StandingObstacleTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(ObstacleBreakTest, HitPointsCountDownAndZeroOrBelowBreaks) {
  const BreakCase& c = GetParam();
  PlaceObstacle("Prefabs/Obstacles/ObstacleNormal", c.hp);
  EXPECT_EQ(Label(), Utility::Convert(c.hp));
  for (int32_t damage : c.damages) Hit(damage);

  EXPECT_EQ(controller->hp, c.hpAfter);
  EXPECT_EQ(controller->baseHp, c.hp);
  EXPECT_EQ(Label(), Utility::Convert(c.hpAfter));
  EXPECT_EQ(controller->gameObject()->activeSelf(), !c.broken);
  EXPECT_EQ(controller->baseGO->activeSelf(), !c.broken);
  std::vector<GameObject*> effects = BreakEffects();
  ASSERT_EQ(effects.size(), c.broken ? 1u : 0u);
  if (c.broken) {
    Vec3 where = controller->transform()->parent()->position();
    EXPECT_NEAR(glm::distance(effects[0]->transform()->position(), where), 0.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, ObstacleBreakTest,
    ::testing::Values(BreakCase{"ExactlyZero", 5, {2, 3}, true, 0},
                      BreakCase{"Overkill", 5, {4, 9}, true, -8},
                      BreakCase{"StillStanding", 5, {2, 2}, false, 1},
                      BreakCase{"CompactLabel", 1500, {1}, false, 1499}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StandingObstacleTest, EachHitShowsAnImpactParticleInTheBulletsColourWhereItStopped) {
  PlaceObstacle("Prefabs/Obstacles/ObstacleNormal", 50);
  const Color green(0.1f, 0.9f, 0.2f, 1);
  Bullet* bullet = FireAt(*controller->gameObject(), 1, 2.0f, green);
  Color bulletColour = bullet->CurrentColor();
  ASSERT_TRUE(StepUntilReturned(*bullet));

  std::vector<BloodParticles*> shown = ShownParticles();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_NE(shown[0]->main(), nullptr);
  EXPECT_EQ(shown[0]->main()->startColor, bulletColour);
  const OrientedBox box = controller->GetComponent<BoxCollider>()->worldBox();
  Vec3 at = shown[0]->transform()->position();
  EXPECT_NEAR(at.y, box.center.y, 1e-3f);
  EXPECT_NEAR(at.z, box.center.z - box.halfExtents.z, kBulletSpeed * kFrame + 0.3f);  // at the front face
}

// Contacts are computed by hand here, so that the body can be read between a hit and the
// bounce tween's next step.
TEST_F(StandingObstacleTest, TwoHitsInQuickSuccessionMakeOneBounceAndEachSnapsTheScaleToOne) {
  PlaceObstacle("Prefabs/Obstacles/ObstacleNormal", 100);
  Physics::SetAutoSimulation(false);
  FireAt(*controller->gameObject(), 1, 2.0f);
  FireAt(*controller->gameObject(), 1, 2.0f + kBulletSpeed * 0.05f);  // 0.05 s behind

  std::vector<float> hitTimes;
  Tween firstBounce;
  float peak = 0, restTime = -1;
  for (float t = 0; t < 0.6f; t += kFrame) {
    Step();
    float before = Body()->localScale().x;
    int32_t hp = controller->hp;
    Physics::Simulate(kFrame);
    peak = std::max(peak, Body()->localScale().x);
    if (controller->hp != hp) {
      hitTimes.push_back(t);
      EXPECT_FLOAT_EQ(Body()->localScale().x, 1.0f) << "hit " << hitTimes.size();
      EXPECT_FALSE(controller->complete);
      if (hitTimes.size() == 1) firstBounce = controller->tween;
      if (hitTimes.size() == 2) {
        EXPECT_GT(before, 1.05f) << "the second hit came after the bounce";
        EXPECT_EQ(controller->tween, firstBounce) << "a second bounce was started";
      }
    }
    if (restTime < 0 && controller->complete && !hitTimes.empty()) restTime = t;
    if (restTime >= 0) {
      EXPECT_FLOAT_EQ(Body()->localScale().x, 1.0f) << "at " << t;
    }
  }
  ASSERT_EQ(hitTimes.size(), 2u);
  EXPECT_NEAR(hitTimes[1] - hitTimes[0], 0.05f, kFrame);
  EXPECT_NEAR(peak, BaseController::kBounceScale, 0.02f);
  ASSERT_GE(restTime, 0) << "the bounce never ended";
  EXPECT_NEAR(restTime - hitTimes[0], 0.2f, 2 * kFrame);
}

class ObstacleTurnOffTest : public StandingObstacleTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ObstacleTurnOffTest, AShooterRunningIntoItHidesTheObstacleWhateverItsHitPoints) {
  PlaceObstacle("Prefabs/Obstacles/ObstacleNormal", GetParam());
  GameObject* block = controller->obstacle.get();
  ASSERT_NE(block, nullptr);
  GameObject* shooter = MakeShooter(Vec3(0, 0, 7));
  for (int i = 0; i < 60 && block->activeSelf(); ++i) {
    shooter->transform()->Translate(Vec3(0, 0, 0.2f));
    Step();
  }
  EXPECT_FALSE(block->activeSelf());
  EXPECT_EQ(controller->hp, GetParam());
  EXPECT_TRUE(BreakEffects().empty()) << "turning off is not breaking";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleTurnOffTest, ::testing::Values(1, 40, 100000));

// Each obstacle holds both rewards here, so that the one it must not release can be watched too.
struct RewardCase {
  const char* name;
  Type type;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class ObstacleRewardTest : public StandingObstacleTest, public ::testing::WithParamInterface<RewardCase> {
 protected:
  void SetUp() override {
    PlaceObstacle("Prefabs/Obstacles/ObstacleNormal", 3);
    GameObject* coin = Place("Prefabs/Track/Coin", Vec3(0));
    coin->transform()->SetParent(controller->collect2048->transform()->parent(), false);
    coin->transform()->SetLocalPosition(Vec3(1, 2.1f, 0));
    controller->money = coin;
    controller->typeObtacles = GetParam().type;
  }
  float PickupY() const { return controller->collect2048->transform()->localPosition().y; }
  float CoinY() const { return controller->money->transform()->localPosition().y; }
  bool PickupCollects() const { return controller->collect2048->GetComponent<BoxCollider>()->enabled(); }
};

TEST_P(ObstacleRewardTest, OnlyItsKindOfRewardDropsAndAPickupIsCollectableOnceLanded) {
  const bool coin = GetParam().type == Type::Goal;
  const float heldPickup = PickupY(), heldCoin = CoinY();
  ASSERT_GT(heldPickup, 1.0f);
  EXPECT_FALSE(PickupCollects()) << "a held pickup must not be collected";
  Hit(3);
  ASSERT_FALSE(controller->gameObject()->activeSelf());

  // Linear drops over 0.2 s: about half way after 0.1 s.
  StepSeconds(0.1f);
  float dropping = coin ? CoinY() : PickupY();
  EXPECT_NEAR(dropping, (coin ? heldCoin : heldPickup) / 2, (coin ? heldCoin : heldPickup) * 0.15f);
  EXPECT_FALSE(PickupCollects());
  StepSeconds(0.12f);

  EXPECT_FLOAT_EQ(CoinY(), coin ? 0.0f : heldCoin);
  EXPECT_FLOAT_EQ(PickupY(), coin ? heldPickup : 0.0f);
  EXPECT_EQ(PickupCollects(), !coin);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleRewardTest,
                         ::testing::Values(RewardCase{"Goal", Type::Goal}, RewardCase{"Normal", Type::Normal}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Rolling rock ----

class RockTest : public test::ShootingRange {
 protected:
  static constexpr float kRockZ = 20;

  void PlaceRock(int32_t hp, RockController::TypeObtacles type = RockController::TypeObtacles::Normal) {
    GameObject* go = Place("Prefabs/Obstacles/Rock", Vec3(0, 0, kRockZ));
    ASSERT_NE(go, nullptr);
    rock = go->GetComponent<RockController>();
    rock->hp = hp;
    rock->typeObtacles = type;
    rock->startRunDistance = 12;
    rock->speed = 6;
    Step();  // Start: Init(hp), z
  }
  void MoveRunner(float z) { runner->transform()->SetPosition(Vec3(0, 0, z)); }
  float RockZ() const { return rock->transform()->position().z; }

  RockController* rock = nullptr;
};

TEST_F(RockTest, RollsToWhereTheRunnerWasWhenItStartedInStartRunDistanceOverSpeedThenHides) {
  PlaceRock(50);
  MoveRunner(7.9f);  // 12.1 away: not yet
  StepSeconds(0.2f);
  EXPECT_FALSE(rock->moving);
  EXPECT_FLOAT_EQ(RockZ(), kRockZ);
  EXPECT_FALSE(rock->autoRound->enabled());

  MoveRunner(8.5f);  // 11.5 away
  Step();
  ASSERT_TRUE(rock->moving);
  EXPECT_TRUE(rock->autoRound->enabled()) << "the rock spins while it rolls";
  // The runner goes on; the rock keeps to the z the runner had when the roll began.
  for (float t = 0; t < 1.0f; t += kFrame) {
    MoveRunner(8.5f + 6 * t);
    Step();
  }
  // Default easing (out-quad): three quarters of the way after half the time.
  EXPECT_NEAR(RockZ(), kRockZ - 11.5f * 0.75f, 0.3f);
  StepSeconds(0.94f);
  EXPECT_TRUE(rock->gameObject()->activeSelf());
  StepSeconds(0.08f);
  EXPECT_FALSE(rock->gameObject()->activeSelf()) << "hidden at the end of its 2 s roll";
  EXPECT_NEAR(RockZ(), 8.5f, 1e-3f);
}

TEST_F(RockTest, ABrokenRockStopsWhereItIsAndDropsItsReward) {
  PlaceRock(2);
  MoveRunner(10);
  StepSeconds(0.5f);
  ASSERT_TRUE(rock->moving);
  Bullet* bullet = FireAt(*rock->gameObject(), 5);
  ASSERT_TRUE(StepUntilReturned(*bullet));

  EXPECT_EQ(rock->hp, -3);
  EXPECT_FALSE(rock->box->enabled());
  EXPECT_FALSE(rock->textMesh->gameObject()->activeSelf());
  EXPECT_FALSE(rock->skin->activeSelf());
  const float stoppedAt = RockZ();
  EXPECT_LT(stoppedAt, kRockZ);
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(RockZ(), stoppedAt);
  EXPECT_TRUE(rock->gameObject()->activeSelf()) << "a stopped roll never ends, so the rock is not hidden";
  EXPECT_FLOAT_EQ(rock->collect2048->transform()->localPosition().y, 0.0f);
  EXPECT_TRUE(rock->collect2048->GetComponent<BoxCollider>()->enabled());
}

TEST_F(RockTest, ARockBrokenBeforeItsRollStillRollsHiddenWithItsRewardAndIsHiddenAtTheEnd) {
  PlaceRock(1);
  ASSERT_TRUE(StepUntilReturned(*FireAt(*rock->gameObject(), 1)));
  StepSeconds(0.3f);  // the pickup has landed on the rock's ground
  ASSERT_FALSE(rock->skin->activeSelf());
  EXPECT_FALSE(rock->moving);

  MoveRunner(kRockZ - 6);
  Step();
  EXPECT_TRUE(rock->moving);
  StepSeconds(1.0f);
  EXPECT_LT(rock->collect2048->transform()->position().z, kRockZ - 1) << "the reward is carried along";
  StepSeconds(1.1f);
  EXPECT_FALSE(rock->gameObject()->activeSelf());
}

TEST_F(RockTest, AHitBouncesTheSkinToOneAndAHalf) {
  PlaceRock(10);
  Bullet* bullet = FireAt(*rock->gameObject(), 3);
  float peak = 0;
  for (float t = 0; t < 0.5f; t += kFrame) {
    Step();
    peak = std::max(peak, rock->skin->transform()->localScale().x);
  }
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
  EXPECT_EQ(rock->hp, 7);
  EXPECT_EQ(rock->textMesh->text(), "7");
  EXPECT_NEAR(peak, RockController::kBounceScale, 0.03f);
  EXPECT_FLOAT_EQ(rock->skin->transform()->localScale().x, 1.0f);
  EXPECT_TRUE(rock->complete);
}

struct RockRewardCase {
  const char* name;
  RockController::TypeObtacles type;
  bool showsCoin;
};
void PrintTo(const RockRewardCase& c, std::ostream* os) { *os << c.name; }

class RockRewardTest : public RockTest, public ::testing::WithParamInterface<RockRewardCase> {};

TEST_P(RockRewardTest, ShowsOnlyTheRewardOfItsKind) {
  PlaceRock(5, GetParam().type);
  EXPECT_EQ(rock->money->activeSelf(), GetParam().showsCoin);
  EXPECT_EQ(rock->collect2048->gameObject()->activeSelf(), !GetParam().showsCoin);
  EXPECT_EQ(rock->textMesh->text(), "5");
}

INSTANTIATE_TEST_SUITE_P(Rocks, RockRewardTest,
                         ::testing::Values(RockRewardCase{"Goal", RockController::TypeObtacles::Goal, true},
                                           RockRewardCase{"Normal", RockController::TypeObtacles::Normal, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Rotating barrier ----

class BarrierTest : public test::ShootingRange {};

TEST_F(BarrierTest, ConsumesEveryBulletAndNeverChanges) {
  GameObject* barrier = Place("Prefabs/Obstacles/RotateBarrier", Vec3(0, 0, 10));
  ASSERT_NE(barrier, nullptr);
  GameObject* bar = barrier->transform()->Find("Bar")->gameObject();
  bar->GetComponent<AutoRound>()->isRound = false;  // held crosswise: every bullet meets it
  Step();
  const Quat rotation = bar->transform()->rotation();

  std::vector<Bullet*> bullets;
  float furthest = 0;
  for (int i = 0; i < 12; ++i) {
    bullets.push_back(FireAt(*bar, 1 + i * 50, 2.0f));
    for (int f = 0; f < 3; ++f) {
      Step();
      for (Bullet* b : bullets)
        if (b->gameObject()->activeSelf()) furthest = std::max(furthest, b->transform()->position().z);
    }
  }
  StepSeconds(0.3f);
  for (Bullet* b : bullets) EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_LT(furthest, 10.5f) << "a bullet got past the bar";
  EXPECT_TRUE(bar->activeInHierarchy());
  EXPECT_TRUE(bar->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(bar->transform()->rotation(), rotation);
}

}  // namespace
}  // namespace sr
