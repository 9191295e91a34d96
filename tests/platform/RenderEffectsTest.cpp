// Particles, trails and animations advance in their callbacks without any drawing, so headless
// runs and these tests see what a player would.
#include "support/TestWorld.h"

#include "platform/Animation.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Renderer.h"
#include "platform/Trail.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sr {
namespace {

class RenderEffectsTest : public test::WorldTest {
 protected:
  ParticleSystem* MakeBurst(int count, ParticleStopAction stop = ParticleStopAction::None) {
    GameObject* go = GameObject::Create("Burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.2f;
    ps->main.startLifetime = {0.5f, 0.5f};
    ps->main.stopAction = stop;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, count}};
    ps->Play();  // added after enabling: start it as a fresh system
    return ps;
  }
};

// ---- Particles ----

TEST_F(RenderEffectsTest, BurstPlaysThenDiesOut) {
  ParticleSystem* ps = MakeBurst(12);
  Step();
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->IsAlive());
  StepSeconds(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->gameObject()->activeSelf());  // no stop action
}

TEST_F(RenderEffectsTest, StopActionRunsOnceTheLastParticleIsGone) {
  struct Case {
    ParticleStopAction action;
    bool activeAfter, destroyedAfter;
  };
  const Case cases[] = {
      {ParticleStopAction::None, true, false},
      {ParticleStopAction::Disable, false, false},
      {ParticleStopAction::Destroy, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.action));
    ParticleSystem* ps = MakeBurst(3, c.action);
    Ref<GameObject> go = ps->gameObject();
    StepSeconds(0.3f);
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeSelf());  // particles still alive after the emission ended
    StepSeconds(0.5f);
    EXPECT_EQ(!go, c.destroyedAfter);
    if (go) {
      EXPECT_EQ(go->activeSelf(), c.activeAfter);
    }
  }
}

TEST_F(RenderEffectsTest, PooledEffectPlaysAgainEachTimeItIsShown) {
  ParticleSystem* ps = MakeBurst(5, ParticleStopAction::Disable);
  GameObject* go = ps->gameObject();
  StepSeconds(1.0f);
  ASSERT_FALSE(go->activeSelf());
  ps->main.startColor = {1, 0, 0, 1};  // the user tints it as it takes it from the pool
  go->SetActive(true);
  Step();
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_TRUE(ps->isPlaying() || ps->IsAlive());
}

TEST_F(RenderEffectsTest, EmitAddsParticlesEvenWhenStoppedUpToTheLimit) {
  GameObject* go = GameObject::Create("Sparkles");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->Stop();
  ps->main.maxParticles = 8;
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderEffectsTest, LoopingSystemKeepsEmittingAtItsRate) {
  GameObject* go = GameObject::Create("Fountain");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = {10, 10};
  ps->emission.rateOverTime = 20;
  ps->Play();
  StepSeconds(2.0f);
  EXPECT_NEAR(ps->particleCount(), 40, 2);
  EXPECT_TRUE(ps->isPlaying());
}

// ---- Trails ----

TEST_F(RenderEffectsTest, TrailRecordsPointsAndForgetsOldOnes) {
  GameObject* go = GameObject::Create("Bullet");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 40; ++i) {
    go->transform()->SetPosition({0, 0, static_cast<float>(i)});
    Step();
  }
  // A point per frame moved, kept for a quarter of a second: 15 frames' worth.
  EXPECT_GE(trail->positionCount(), 15);
  EXPECT_LE(trail->positionCount(), 16);
  EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vec3(0, 0, 39));
  // Standing still: one point follows the object, the old ones fade out.
  StepSeconds(0.5f);
  EXPECT_LE(trail->positionCount(), 2);
}

TEST_F(RenderEffectsTest, TrailClearsOnRequestAndWhenShownAgain) {
  GameObject* go = GameObject::Create("Bullet");
  auto* trail = go->AddComponent<TrailRenderer>();
  for (int i = 0; i < 5; ++i) {
    go->transform()->SetPosition({static_cast<float>(i), 0, 0});
    Step();
  }
  ASSERT_GE(trail->positionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  Step();
  go->SetActive(false);
  go->transform()->SetPosition({100, 0, 0});
  go->SetActive(true);
  EXPECT_EQ(trail->positionCount(), 0);
  Step();
  EXPECT_EQ(trail->GetPosition(0), Vec3(100, 0, 0));
}

// Moves its object in LateUpdate: the trail must end where the object ends the frame, whichever
// of the two the frame calls first.
class LateMover : public Behaviour {
  SR_COMPONENT(LateMover)
  void LateUpdate() override { transform()->SetPosition(transform()->position() + Vec3(1, 0, 0)); }
};

TEST_F(RenderEffectsTest, TrailFollowsWhatLateUpdateMoved) {
  GameObject* go = GameObject::Create("Bullet");
  auto* trail = go->AddComponent<TrailRenderer>();  // registered before the mover
  go->AddComponent<LateMover>();
  for (int i = 1; i <= 3; ++i) {
    Step();
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vec3(static_cast<float>(i), 0, 0));
  }
}

// A pool's churn: trails shown, hidden, destroyed and made anew in random order, frame after
// frame, the new ones taking the places of the gone. Every shown trail's newest point is where
// its object is; a hidden one keeps its points although its object moves.
TEST_F(RenderEffectsTest, TrailsOfAChurningPoolRecordOnlyWhileShown) {
  std::mt19937 random(7);
  struct Shot {
    GameObject* object;
    TrailRenderer* trail;
    std::vector<Vec3> hiddenPoints;
  };
  std::vector<Shot> shots;
  auto make = [&] {
    GameObject* go = GameObject::Create("Shot");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0;
    shots.push_back({go, trail, {}});
  };
  for (int i = 0; i < 40; ++i) make();
  for (int frame = 0; frame < 60; ++frame) {
    for (size_t i = 0; i < shots.size(); ++i) {
      Shot& s = shots[i];
      switch (random() % 8) {
        case 0:
          if (s.object->activeSelf()) {
            s.object->SetActive(false);
            s.hiddenPoints.clear();
            for (int p = 0; p < s.trail->positionCount(); ++p) s.hiddenPoints.push_back(s.trail->GetPosition(p));
          } else {
            s.object->SetActive(true);
          }
          break;
        case 1:
          Destroy(s.object);
          shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i--));
          make();  // at the back: not visited again this frame
          continue;
        default:
          break;
      }
      s.object->transform()->SetPosition({static_cast<float>(frame), static_cast<float>(i), 0});
    }
    Step();
    for (const Shot& s : shots) {
      if (s.object->activeSelf()) {
        ASSERT_GE(s.trail->positionCount(), 1);
        EXPECT_EQ(s.trail->GetPosition(s.trail->positionCount() - 1), s.object->transform()->position());
      } else {
        ASSERT_EQ(s.trail->positionCount(), static_cast<int>(s.hiddenPoints.size()));
        for (int p = 0; p < s.trail->positionCount(); ++p) EXPECT_EQ(s.trail->GetPosition(p), s.hiddenPoints[p]);
      }
    }
  }
}

// ---- Animation ----

class RenderAnimationTest : public test::WorldTest {
 protected:
  RenderAnimationTest() {
    dir_.Write("Animations/Unbox.json", R"({
      "length": 1.0, "loop": false,
      "curves": [
        { "path": "Lid", "property": "LocalPosition",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 2, 0] } ] },
        { "path": "", "property": "Color",
          "keys": [ { "time": 0, "value": [1, 1, 1, 1] }, { "time": 1, "value": [1, 0, 0] } ] } ] })");
    dir_.Write("Animations/Spin.json", R"({
      "length": 2.0, "loop": true,
      "curves": [ { "property": "LocalEulerAngles",
                    "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [0, 360, 0] } ] } ] })");
    MakeWorld({dir_.path().string()});
  }
  Animator* MakeBox() {
    GameObject* box = GameObject::Create("Gift");
    box->AddComponent<SpriteRenderer>();
    lid = GameObject::Create("Lid", box->transform());
    auto* a = box->AddComponent<Animator>();
    a->states = {{"unbox", Resources::Load<AnimationClip>("Animations/Unbox"), 1.0f},
                 {"idle", Resources::Load<AnimationClip>("Animations/Spin"), 1.0f}};
    return a;
  }
  test::TempDir dir_;
  GameObject* lid = nullptr;
};

TEST_F(RenderAnimationTest, StatePlayedByNameMovesItsParts) {
  Animator* a = MakeBox();
  a->Play("unbox");
  StepSeconds(0.5f);
  EXPECT_NEAR(lid->transform()->localPosition().y, 1.0f, 0.05f);
  EXPECT_EQ(a->currentState(), "unbox");
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(lid->transform()->localPosition().y, 2.0f);  // the last pose stays
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->GetComponent<SpriteRenderer>()->color(), Color(1, 0, 0, 1));  // three numbers: opaque
}

TEST_F(RenderAnimationTest, LoopingStateWrapsAround) {
  Animator* a = MakeBox();
  a->Play("idle");
  a->Advance(2.5f);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-4f);
}

TEST_F(RenderAnimationTest, UnknownStateWarnsAndKeepsTheCurrentOne) {
  Animator* a = MakeBox();
  a->Play("idle");
  a->Play("jump");
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_TRUE(logs.Contains("no state named 'jump'"));
}

TEST_F(RenderAnimationTest, DefaultStateStartsWhenEnabledAndDisabledAnimatorHolds) {
  GameObject* go = GameObject::Create("Rock");
  go->SetActive(false);
  auto* a = go->AddComponent<Animator>();
  a->states = {{"idle", Resources::Load<AnimationClip>("Animations/Spin"), 1.0f}};
  a->defaultState = "idle";
  EXPECT_FALSE(a->isPlaying());
  go->SetActive(true);
  EXPECT_EQ(a->currentState(), "idle");
  Step(30);
  a->SetEnabled(false);
  float held = a->normalizedTime();
  Step(30);
  EXPECT_FLOAT_EQ(a->normalizedTime(), held);
}

TEST_F(RenderAnimationTest, BrokenClipsNameTheFileAndField) {
  struct Case {
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"length": 1, "curves": [{"property": "LocalScale", "keys": [{"time": 0, "value": [1, 1]}]}]})",
       "curves[0]: keys[0].value: LocalScale takes 3 numbers, not 2"},
      {R"({"length": 0, "curves": []})", "length: must be more than 0"},
      {R"({"length": 1, "curves": [{"property": "Wobble", "keys": []}]})", "Wobble"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string name = "Animations/Broken" + std::to_string(n++);
    dir_.Write(name + ".json", c.json);
    logs.Clear();
    EXPECT_EQ(Resources::Load<AnimationClip>(name), nullptr);
    EXPECT_TRUE(logs.Contains(name + ".json")) << (logs.errors().empty() ? "" : logs.errors()[0]);
    EXPECT_TRUE(logs.Contains(c.expect)) << (logs.errors().empty() ? "" : logs.errors()[0]);
  }
}

}  // namespace
}  // namespace sr
