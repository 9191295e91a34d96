// Short-lived effects: the pooled impact particle comes back white, the break effect and the
// thrown pieces hide themselves on real time, the pop-up caption punches and hides once per
// showing, and the dead-shooter model wears its level's skin.
#include "support/TestWorld.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/BloodParticles.h"
#include "run/BulletPool.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"
#include "track/BreakBaseAnim.h"
#include "track/DeadChar.h"
#include "track/TextEffectCanvas.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// A gameplay screen that only holds the tuning (never started: no level, no screens).
class EffectsTest : public test::WorldTest {
 protected:
  EffectsTest() {
    for (int32_t level = 0; level < 4; ++level) {
      ColorConfigByLevel entry;
      entry.level = level;
      entry.id = level == 3 ? 9 : level;
      so_.DataConfig.colorConfig.push_back(entry);
    }
    GameObject* screen = GameObject::Create("Gameplay");
    auto* gameplay = screen->AddComponent<Gameplay>();
    gameplay->SetEnabled(false);
    gameplay->dataConfigSO.Set("EffectsTuning", &so_);
  }
  DataConfigSO so_;
};

TEST_F(EffectsTest, AnImpactParticleComesBackToItsPoolWhiteWhenItsBurstIsOver) {
  GameObject* poolObject = GameObject::Create("BulletPool");
  auto* pools = poolObject->AddComponent<BulletPool>();
  pools->prefabEff = Resources::Load<Prefab>("Prefabs/Effects/BloodParticles");
  Step();
  ASSERT_NE(pools->bloodPool, nullptr);

  BloodParticles* hit = pools->bloodPool->Get();
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->main(), nullptr);
  hit->main()->startColor = Color(1, 0, 0, 1);  // tinted by the bullet that hit
  Step();
  EXPECT_TRUE(hit->gameObject()->activeSelf());
  EXPECT_GT(hit->system->particleCount(), 0);
  StepSeconds(1);
  EXPECT_FALSE(hit->gameObject()->activeSelf());
  EXPECT_EQ(pools->bloodPool->CountInactive(), 1u);
  EXPECT_EQ(hit->main()->startColor, Color::White());

  EXPECT_EQ(pools->bloodPool->Get(), hit);  // the same copy, once
  EXPECT_EQ(pools->bloodPool->CountInactive(), 0u);
  EXPECT_TRUE(hit->gameObject()->activeSelf());
}

TEST_F(EffectsTest, TheDeadShooterWearsTheSkinOfItsLevelsEntry) {
  GameObject* model = Instantiate(*Resources::Load<Prefab>("Prefabs/Effects/DeadChar"));
  auto* dead = model->GetComponent<DeadChar>();
  Transform* skins = dead->skinTheme2->transform();
  auto shown = [&] {
    std::vector<int> out;
    for (int i = 0; i < skins->childCount(); ++i)
      if (skins->GetChild(i)->gameObject()->activeSelf()) out.push_back(i);
    return out;
  };
  dead->Init(3);
  EXPECT_EQ(dead->currentLevel, 3);
  EXPECT_TRUE(dead->skinTheme2->activeSelf());
  EXPECT_EQ(shown(), std::vector<int>{9});  // the entry's id, not the level
  dead->ChangeMatText(7);                   // no entry: nothing changes
  EXPECT_EQ(shown(), std::vector<int>{9});
  dead->ChangeMatText(1);
  EXPECT_EQ(shown(), std::vector<int>{1});
}

TEST_F(EffectsTest, EachBreakEffectHidesOneSecondOfRealTimeAfterItsOwnStart) {
  Time::SetTimeScale(0.25f);  // a slowed game must not keep the effects longer
  Prefab* prefab = Resources::Load<Prefab>("Prefabs/Effects/EffectBreak");
  ASSERT_NE(prefab, nullptr);
  GameObject* first = Instantiate(*prefab, Vec3(1, 0, 5), Quat(1, 0, 0, 0));
  StepSeconds(0.5f);
  GameObject* second = Instantiate(*prefab, Vec3(1, 0, 5), Quat(1, 0, 0, 0));
  StepSeconds(0.45f);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  StepSeconds(0.1f);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  StepSeconds(0.5f);
  EXPECT_FALSE(second->activeSelf());
}

class PiecesTest : public test::WorldTest {
 protected:
  PiecesTest() { MakeWorld({}, 0.02f); }  // one physics step per frame

  GameObject* Piece(const char* name, Transform* parent, Vec3 position, Vec3 euler) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalEulerAngles(euler);
    go->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f));
    auto* body = go->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    return go;
  }
};

TEST_F(PiecesTest, PiecesWaitHiddenThenFlyAlongTheirOwnUpAndHideHalfASecondLater) {
  GameObject* root = GameObject::Create("Broken");
  root->transform()->SetPosition(Vec3(0, 5, 0));
  GameObject* upright = Piece("Upright", root->transform(), Vec3(-1, 0, 0), Vec3(0));
  GameObject* onItsSide = Piece("OnItsSide", root->transform(), Vec3(1, 0, 0), Vec3(0, 0, 90));
  Piece("Spare", root->transform(), Vec3(0, 1, 0), Vec3(0))->SetActive(false);
  auto* pieces = root->AddComponent<BreakBaseAnim>();
  Step();
  EXPECT_FALSE(root->activeSelf());
  ASSERT_EQ(pieces->rigidbodies.size(), 2u);  // the inactive piece is not thrown

  root->SetActive(true);
  Vec3 uprightStart = upright->transform()->position(), sideStart = onItsSide->transform()->position();
  Time::SetTimeScale(0.5f);
  pieces->Anim();
  EXPECT_FALSE(upright->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(onItsSide->GetComponent<Rigidbody>()->isKinematic());
  Step(5);
  EXPECT_GT(upright->transform()->position().y, uprightStart.y + 0.02f);
  EXPECT_LT(onItsSide->transform()->position().x, sideStart.x - 0.02f);  // its up is the world's -x
  StepSeconds(0.3f);
  EXPECT_TRUE(root->activeSelf());
  StepSeconds(0.12f);
  EXPECT_FALSE(root->activeSelf());
}

// The pop-up caption from its template: a screen canvas with the hidden caption below it.
class PopUpTest : public test::WorldTest {
 protected:
  PopUpTest() {
    GameObject* canvas = Instantiate(*Resources::Load<Prefab>("Prefabs/TextEffectCanvas"));
    caption = canvas->transform()->Find("Text")->gameObject();
    EXPECT_FALSE(caption->activeSelf());
    EXPECT_NE(caption->GetComponent<TextEffectCanvas>(), nullptr);
    Step();
  }
  float Scale() const { return caption->transform()->localScale().x; }
  GameObject* caption;
};

TEST_F(PopUpTest, ShowingAgainWhileShownStartsNothingNew) {
  caption->SetActive(true);
  StepSeconds(0.2f);
  EXPECT_GT(Scale(), 1.5f);  // punching towards 1 + 1.2
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  caption->SetActive(true);  // 0.6 s after the first showing
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  StepSeconds(0.15f);
  EXPECT_TRUE(caption->activeSelf());
  StepSeconds(0.1f);
  EXPECT_FALSE(caption->activeSelf());  // 1 s after the first showing

  caption->SetActive(true);
  StepSeconds(0.2f);
  EXPECT_GT(Scale(), 1.5f);
  StepSeconds(0.75f);
  EXPECT_TRUE(caption->activeSelf());
  StepSeconds(0.1f);
  EXPECT_FALSE(caption->activeSelf());
}

TEST_F(PopUpTest, HiddenEarlyItStaysAFullSecondWhenShownAgainAndPunchesFromItsRestScale) {
  caption->SetActive(true);
  StepSeconds(0.2f);
  caption->SetActive(false);  // mid-punch
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  StepSeconds(0.5f);
  caption->SetActive(true);
  StepSeconds(0.9f);  // past the first showing's second
  EXPECT_TRUE(caption->activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  StepSeconds(0.15f);
  EXPECT_FALSE(caption->activeSelf());
}

}  // namespace
}  // namespace sr
