// The number shooter: level values, volleys and their patterns, the firing sound, dying and the
// end of the run, and its contacts on the track through real physics.
#include "RunFixture.h"

#include "framework/Profile.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/EffectMerge.h"
#include "run/Gameplay.h"
#include "run/Layers.h"
#include "run/PlayerController.h"
#include "run/ShooterLevel.h"
#include "track/FinishController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

class ShooterTest : public test::RunTest {
 protected:
  void Build(TypeFinish type = TypeFinish::Type1) {
    BuildRun(type);
    tuning().playerMovingSpeed = 0;  // the squad stands still unless a test moves it
    StepUntilReady();
  }
  Char2048* Leader() { return Squad().front(); }
  // Whether `name` was sent after the first `mark` events.
  bool SentSince(size_t mark, const std::string& name) {
    auto events = AnalyticsEvents();
    return std::find(events.begin() + static_cast<std::ptrdiff_t>(std::min(mark, events.size())), events.end(),
                     name) != events.end();
  }
};

// ---- Levels ----

struct LevelCase {
  int32_t level;
  int32_t dmgBase;
  float scaleBullet;
  int32_t lookLevel;  // the level whose colour and model the shooter shows afterwards
};

TEST_F(ShooterTest, LevelSetsDamageBulletSizeLookAndInterval) {
  const LevelCase cases[] = {
      {0, 1, 1.0f, 0},
      {3, 4, 1.6f, 3},
      {5, 6, 2.0f, 5},
      {10, 11, 2.5f, 0},  // no entry for level 10: size capped, look and rate kept from level 0
      {-1, 0, 1.0f, 0},   // a negative level grows nothing
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Build();
    Char2048* s = Leader();
    s->fireRate = 2;
    s->ChangeMatText(0, false);  // level 0 with the squad's rate: 1 + 2 shots per second
    s->currentLevel = c.level;
    s->ChangeMatText(c.level, false);
    EXPECT_EQ(s->dmgBase, c.dmgBase);
    EXPECT_FLOAT_EQ(s->scaleBullet, c.scaleBullet);
    const ColorConfigByLevel& look = tuning().colorConfig[static_cast<size_t>(c.lookLevel)];
    EXPECT_EQ(s->colorBullet, look.color);
    EXPECT_EQ(s->skinBase->sharedMaterial()->color(), look.color);
    EXPECT_FLOAT_EQ(s->lastTimeSpawn, 1.0f / 3.0f);
    for (int i = 0; i < s->skinTheme2->transform()->childCount(); ++i)
      EXPECT_EQ(s->skinTheme2->transform()->GetChild(i)->gameObject()->activeSelf(), i == look.id) << "model " << i;
    MakeWorld();
  }
}

TEST_F(ShooterTest, StartingLevelFollowsTheProgress) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 0},  {2, 0},  {3, 1},  {5, 1},  {6, 2},  {9, 2},
                                               {10, 3}, {14, 3}, {15, 4}, {19, 4}, {20, 0}, {57, 0}};
  for (auto [progress, level] : cases) EXPECT_EQ(Char2048::LevelPerProcess(progress), level) << progress;

  Profile::SetLevel(7);
  Build();
  EXPECT_EQ(Leader()->currentLevel, 2);  // the runner's starting shooter is marked charStart
}

TEST_F(ShooterTest, LevelChangeWithEffectPlaysItAtTheShooterInTheLevelColour) {
  Build();
  tuning().effectMerge = Resources::Load<Prefab>("Prefabs/Effects/EffectMerge");
  Char2048* s = Leader();
  s->currentLevel = 4;
  s->ChangeMatText(4, true);
  auto effects = gameplay->GetComponentsInChildren<EffectMerge>();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->transform()->position(), s->transform()->position());
  ASSERT_NE(effects[0]->main(), nullptr);
  EXPECT_EQ(effects[0]->main()->startColor, tuning().colorConfig[4].color);
}

// ---- Volleys ----

struct Shot {
  Vec3 dir;
  Vec3 start;
};

TEST_F(ShooterTest, EachVolleyPatternLaunchesItsBulletsInOrder) {
  struct PatternCase {
    bool multi, spread;
    int bullets;
  };
  const PatternCase cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {true, true, 6}};
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(std::string("multi ") + (c.multi ? "on" : "off") + ", spread " + (c.spread ? "on" : "off"));
    Build();
    squad->UpdateMultiShot(c.multi);
    squad->UpdateSpreadShot(c.spread);
    squad->coeffDmg = 3;
    Char2048* s = Leader();
    const Vec3 p = s->transform()->position() + kVecForward;
    const Vec3 back = p - Vec3(0, 0, 0.5f);
    const Vec3 f = kVecForward;
    const Vec3 f1 = squad->firePos1->transform()->forward();
    const Vec3 f2 = squad->firePos2->transform()->forward();
    std::vector<Shot> expected;
    expected.push_back({f, p});
    if (c.multi) expected.push_back({f, back});
    if (c.spread) {
      for (Vec3 side : {f1, f2}) {
        expected.push_back({side, p});
        if (c.multi) expected.push_back({side, back});
      }
    }
    StartRun();  // the first volley leaves in the first frame of the run
    auto bullets = FlyingBullets();
    ASSERT_EQ(static_cast<int>(bullets.size()), c.bullets);
    // Taken one after another from an empty pool: hierarchy order is launch order.
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("bullet " + std::to_string(i));
      EXPECT_NEAR(glm::distance(bullets[i]->direction, expected[i].dir), 0, 1e-5f);
      EXPECT_NEAR(glm::distance(bullets[i]->transform()->position(), expected[i].start), 0, 1e-4f);
      EXPECT_EQ(bullets[i]->damage, 3);  // level 0 × multiplier 3
      EXPECT_FLOAT_EQ(bullets[i]->transform()->localScale().x, s->scaleBullet);
    }
    MakeWorld();
  }
}

TEST_F(ShooterTest, SquadRateFromUpgradesPlusLevelRateGivesVolleysPerSecond) {
  Profile::SetLevelFireRate(3);  // 2 + 0.5 × (3 − 1) = 3 shots per second for the squad
  Build();
  EXPECT_FLOAT_EQ(squad->fireRate, 3.0f);
  AddShooters({0});  // a shooter added in the run takes the squad's rate
  Leader()->canFire = false;
  Char2048* s = Squad().back();
  EXPECT_FLOAT_EQ(s->lastTimeSpawn, 0.25f);
  StartRun();  // its first volley
  size_t before = pool->bulletPool->CountAll();
  StepSeconds(1.0f);
  // Bullets live 1.5 s, so every bullet of this second is a new pool object.
  EXPECT_NEAR(static_cast<double>(pool->bulletPool->CountAll() - before), 4.0, 1.0);
}

TEST_F(ShooterTest, TheStartingShooterFiresAtTheSquadsRateLikeAnAddedOne) {
  struct RateCase {
    int32_t fireRateLevel;
    float squadRate;  // 2 + 0.5 × (level − 1)
  };
  const RateCase cases[] = {{1, 2.0f}, {5, 4.0f}};
  for (const RateCase& c : cases) {
    SCOPED_TRACE("fire-rate level " + std::to_string(c.fireRateLevel));
    Profile::SetLevelFireRate(c.fireRateLevel);
    Build();
    Char2048* first = Leader();
    AddShooters({0});
    EXPECT_FLOAT_EQ(first->fireRate, c.squadRate);
    EXPECT_FLOAT_EQ(first->lastTimeSpawn, 1.0f / (1.0f + c.squadRate));  // the level's own rate is 1
    EXPECT_FLOAT_EQ(first->lastTimeSpawn, Squad().back()->lastTimeSpawn);
    MakeWorld();
  }
}

TEST_F(ShooterTest, FiringSoundPlaysAtMostEveryFortyMillisecondsAndOnlyForTheChosenShooter) {
  Build();
  AddShooters({0});
  Char2048* loud = Leader();
  Char2048* quiet = Squad().back();
  ASSERT_TRUE(loud->playSfx);
  ASSERT_FALSE(quiet->playSfx);
  squad->UpdateFireRate(47);  // 2 + 47 for the squad, 1 for the level: a volley every 0.02 s
  ASSERT_NEAR(loud->lastTimeSpawn, 0.02f, 1e-6f);
  StartRun();
  int plays = 0;
  float previous = loud->delayFire;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    if (loud->delayFire > previous) {
      ++plays;
      EXPECT_FLOAT_EQ(loud->delayFire, 0.04f);
    }
    previous = loud->delayFire;
  }
  EXPECT_GE(plays, 20);
  EXPECT_LE(plays, 25);
  EXPECT_EQ(quiet->delayFire, 0.0f);
  EXPECT_GT(FlyingBullets().size(), 60u);  // both shooters fire every frame
}

// ---- Dying ----

struct EndCase {
  TypeFinish type;
  bool afterGoal;
  Gameplay::State result;
  bool failObstacleEvent;
};

TEST_F(ShooterTest, LastShooterDyingEndsTheRunByFinishKind) {
  const EndCase cases[] = {
      {TypeFinish::Type1, false, Gameplay::State::Lose, false},
      {TypeFinish::Type1, true, Gameplay::State::Win, false},
      {TypeFinish::Type2, false, Gameplay::State::Lose, true},
      {TypeFinish::Type2, true, Gameplay::State::Lose, true},
      {TypeFinish::Type3, false, Gameplay::State::Lose, true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(EnumName(c.type) + (c.afterGoal ? " after the goal" : " before the goal"));
    Build(c.type);
    StartRun();
    if (c.afterGoal) {
      gameplay->Goal();
      StepSeconds(0.6f);  // no advert is due: the goal sequence follows half a second later
      ASSERT_TRUE(gameplay->isGoal);
    }
    Char2048* s = Leader();
    const std::string failEvent = "level_" + std::to_string(Profile::Level()) + "_FailObstacle";
    const size_t mark = AnalyticsEvents().size();
    GameObject* base = MakeTrigger("Base", s->transform()->position() + Vec3(0, 0.6f, 0), Vec3(1),
                                   Layers::Obtacles, false);
    Step(2);
    EXPECT_TRUE(s->isDead);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FALSE(base->activeSelf());
    EXPECT_TRUE(squad->listChar2048s.empty());
    EXPECT_EQ(gameplay->state(), c.result);
    EXPECT_EQ(SentSince(mark, failEvent), c.failObstacleEvent);
    MakeWorld();
  }
}

TEST_F(ShooterTest, DeathWhileOthersRemainKeepsTheRunGoing) {
  Build();
  AddShooters({1, 2});
  StartRun();
  Char2048* middle = Squad()[1];
  MakeTrigger("Base", middle->transform()->position() + Vec3(0, 0.6f, 0), Vec3(0.5f), Layers::Obtacles, false);
  Step(2);
  EXPECT_TRUE(middle->isDead);
  EXPECT_EQ(Squad().size(), 2u);
  EXPECT_EQ(gameplay->state(), Gameplay::State::Play);
}

// ---- Contacts ----

TEST_F(ShooterTest, PickupAddsAShooterOfItsLevelAtTheTail) {
  Build();
  StartRun();
  GameObject* pickup = MakeTrigger("Collect2048", Leader()->transform()->position() + Vec3(0, 0.6f, 0));
  pickup->AddComponent<Char2048>()->currentLevel = 3;
  pickup->GetComponent<Char2048>()->canFire = false;
  Step(2);
  ASSERT_EQ(Squad().size(), 2u);
  EXPECT_EQ(Squad()[1]->currentLevel, 3);
  EXPECT_EQ(Squad()[0]->currentLevel, 0);
  EXPECT_FALSE(pickup->activeSelf());
}

TEST_F(ShooterTest, WaitingPickupTouchingAnObstacleLeavesTheSquadAlone) {
  Build();
  StartRun();
  // A pickup made from the shooter template (with its kinematic body) inside an obstacle.
  GameObject* pickup = Instantiate(*Resources::Load<Prefab>("Prefabs/Char"), Vec3(20, 0, 40), Quat(1, 0, 0, 0));
  pickup->SetTag("Collect2048");
  pickup->SetLayer(Layers::Default);
  pickup->GetComponent<Char2048>()->canFire = false;
  MakeTrigger("Base", {20, 0.6f, 40}, Vec3(2), Layers::Obtacles, false);
  Step(3);
  EXPECT_FALSE(pickup->GetComponent<Char2048>()->isDead);
  EXPECT_EQ(Squad().size(), 1u);
  EXPECT_FALSE(Leader()->isDead);
}

TEST_F(ShooterTest, CoinHidesAndShowsThePickUpParticle) {
  Build();
  StartRun();
  GameObject* coin = MakeTrigger("Money", Leader()->transform()->position() + Vec3(0, 0.6f, 0));
  Step(2);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_TRUE(Leader()->particle->activeSelf());
}

TEST_F(ShooterTest, GoalTriggerFiresOnceAndPutsTheRunInGoal) {
  Build();
  AddShooters({0, 0});
  StartRun();
  GameObject* goal = MakeTrigger("Goal", Leader()->transform()->position() + Vec3(0, 0.6f, -1.2f), {16, 3, 3});
  Step(2);
  EXPECT_FALSE(goal->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(gameplay->state(), Gameplay::State::Goal);
}

TEST_F(ShooterTest, SlopeDropsTheSquadOnPhysicsAndItsEndPicksItUpAgain) {
  Build();
  AddShooters({0});
  StartRun();
  Vec3 at = Leader()->transform()->position() + Vec3(0, 0.6f, 0);
  GameObject* slope = MakeTrigger("Slope", at, Vec3(1));
  Step(2);
  EXPECT_FALSE(slope->activeSelf());
  for (Char2048* s : Squad()) {
    EXPECT_TRUE(s->GetComponent<Rigidbody>()->useGravity());
    EXPECT_FALSE(s->GetComponent<Rigidbody>()->isKinematic());
  }
  GameObject* end = MakeTrigger("EndSlope", Leader()->transform()->position() + Vec3(0, 0.6f, 0), Vec3(3));
  Step(2);
  EXPECT_FALSE(end->activeSelf());
  for (Char2048* s : Squad()) {
    EXPECT_FALSE(s->GetComponent<Rigidbody>()->useGravity());
    EXPECT_TRUE(s->GetComponent<Rigidbody>()->isKinematic());
  }
}

TEST_F(ShooterTest, CollidingWithTheCoinBoxKills) {
  Build();
  AddShooters({0});
  StartRun();
  Char2048* s = Leader();
  GameObject* box = MakeTrigger("MoneyBox", s->transform()->position() + Vec3(0, 0.55f, 0), Vec3(0.8f),
                                Layers::MoneyBox, false);
  box->AddComponent<Rigidbody>()->SetUseGravity(false);
  Step();
  EXPECT_TRUE(s->isDead);
  EXPECT_TRUE(box->activeSelf());
}

// At the longest frames the volleys of a frame leave with the physics steps, from where the runner
// carries the shooter at each step, so they fly spaced as at 60 frames a second; launched all at
// once where the frame ends, they flew in clumps and fell short of what they should have hit.
TEST_F(ShooterTest, VolleysOfALongFrameLeaveAlongTheWay) {
  MakeWorld({}, TimeState::kMaximumDeltaTime);
  BuildRun();
  StepUntilReady();  // the runner at the tuning's 10 units/s; bullets fly 20 units/s
  Leader()->lastTimeSpawn = 0.1f;
  StartRun();
  Step(3);
  std::vector<float> z;
  for (Bullet* b : FlyingBullets()) z.push_back(b->transform()->position().z);
  ASSERT_GE(z.size(), 8u);
  std::sort(z.begin(), z.end());
  // A volley every 0.1 s: each one 0.1 × (20 − 10) units behind the one before, give or take one
  // physics step of flight (0.4 units), as at 60 frames a second: a bullet launched between two
  // steps takes the next one whole.
  for (size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], 1.0f, 0.41f) << "between bullets " << i - 1 << " and " << i;
}

// The volley timer shared by shooters and battle units fires what frames of 1/60 s would, however
// long the frames are, and a volley that must wait (no target) is not stored up.
TEST(VolleyTimerTest, LongFramesFireTheVolleysOfShortOnes) {
  auto volleysIn3s = [](float interval, float frame) {
    float delay = 0;
    int volleys = 0;
    const int frames = static_cast<int>(std::lround(3.0f / frame));
    for (int f = 0; f < frames; ++f)
      shooter_level::RunVolleyTimer(delay, interval, frame, [&] {
        ++volleys;
        return true;
      });
    return volleys;
  };
  EXPECT_EQ(volleysIn3s(0.25f, 1.0f / 60), 12) << "one volley every 15 frames";
  const float intervals[] = {0.25f, 0.1f, 0.03f, std::numeric_limits<float>::infinity()};
  const float frames[] = {0.05f, 0.2f, 1.0f / 3};
  for (float interval : intervals) {
    for (float frame : frames) {
      SCOPED_TRACE("interval " + std::to_string(interval) + ", frame " + std::to_string(frame));
      EXPECT_NEAR(volleysIn3s(interval, frame), volleysIn3s(interval, 1.0f / 60), 1);
    }
  }
  float delay = 0;
  int tries = 0;
  shooter_level::RunVolleyTimer(delay, 0.1f, 1.0f / 3, [&] {
    ++tries;
    return false;  // nothing in range
  });
  EXPECT_EQ(tries, 1) << "a waiting volley is tried once a frame";
  EXPECT_LE(delay, 0);
}

}  // namespace
}  // namespace sr
