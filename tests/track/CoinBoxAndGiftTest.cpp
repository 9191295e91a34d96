// Shootable rewards under fire: the coin box pays its coins once when its hidden hit points run
// out, the gift shows its hit points, bounces and unboxes into the reward it holds. Every hit is
// a real bullet from the pool meeting the prefab's trigger.
#include "ShootingRange.h"

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/Collect2048.h"
#include "run/Gameplay.h"
#include "track/GiftController.h"
#include "track/MoneyBox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sr {
namespace {

// ---- Coin box ----

class CoinBoxTest : public test::ShootingRange {
 protected:
  void PlaceBox(int32_t hp) {
    root = Place("Prefabs/Track/MoneyBox", Vec3(0, 0, 10));
    ASSERT_NE(root, nullptr);
    box = root->GetComponent<MoneyBox>();
    ASSERT_NE(box, nullptr);
    box->hp = hp;
    Gameplay::SetCoinsEarned(0);
    Step();
  }
  void Hit(int32_t damage) {
    Bullet* bullet = FireAt(*root, damage);
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(StepUntilReturned(*bullet)) << "the bullet flew through the coin box";
  }
  GameObject* Burst() const { return box->eff.get(); }

  GameObject* root = nullptr;
  MoneyBox* box = nullptr;
};

struct CoinBoxCase {
  const char* name;
  int32_t hp;
  std::vector<int32_t> damages;
  bool broken;
};
void PrintTo(const CoinBoxCase& c, std::ostream* os) { *os << c.name; }

class CoinBoxBreakTest : public CoinBoxTest, public ::testing::WithParamInterface<CoinBoxCase> {};

TEST_P(CoinBoxBreakTest, PaysFiftyCoinsOnceWhenItsHitPointsRunOut) {
  const CoinBoxCase& c = GetParam();
  PlaceBox(c.hp);
  ASSERT_NE(Burst(), nullptr);
  EXPECT_FALSE(Burst()->activeSelf()) << "the burst waits for the break";
  for (int32_t damage : c.damages) Hit(damage);

  EXPECT_EQ(Gameplay::CoinsEarned(), c.broken ? MoneyBox::kCoins : 0);
  EXPECT_EQ(root->activeSelf(), !c.broken);
  EXPECT_EQ(ShownParticles().size(), c.damages.size()) << "every bullet stops in an impact";
  EXPECT_EQ(Burst()->activeInHierarchy(), c.broken);
  if (c.broken) {
    EXPECT_EQ(Burst()->transform()->parent(), gameplay->transform()) << "the burst outlives the hidden box";
    EXPECT_NEAR(glm::distance(Burst()->transform()->position(), Vec3(0, 1.2f, 10)), 0.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(CoinBox, CoinBoxBreakTest,
                         ::testing::Values(CoinBoxCase{"ThirdOfThreeBullets", 10, {4, 4, 4}, true},
                                           CoinBoxCase{"ExactlyZero", 8, {4, 4}, true},
                                           CoinBoxCase{"OneHitPointLeft", 9, {4, 4}, false},
                                           CoinBoxCase{"OneBigBullet", 3, {50}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CoinBoxTest, AVolleyInTheSameStepAsTheBreakPaysOnlyOnce) {
  PlaceBox(4);
  // Three bullets side by side reach the trigger in the same physics step.
  for (float x : {-0.5f, 0.0f, 0.5f}) Fire(Vec3(x, 0.95f, 7.5f), 4);
  StepSeconds(0.5f);
  EXPECT_EQ(Gameplay::CoinsEarned(), MoneyBox::kCoins);
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(CoinBoxTest, ShowsNoNumberAndDoesNotBounce) {
  PlaceBox(100);
  std::vector<Vec3> scales;
  for (Transform* t : root->transform()->children()) scales.push_back(t->localScale());
  Hit(1);
  Hit(1);
  EXPECT_EQ(box->hp, 98);
  EXPECT_EQ(root->GetComponentInChildren<TextMesh>(true), nullptr);
  size_t i = 0;
  for (Transform* t : root->transform()->children()) EXPECT_EQ(t->localScale(), scales[i++]) << t->name();
}

TEST_F(CoinBoxTest, AShootersTriggerDoesNotHurtIt) {
  PlaceBox(5);
  GameObject* shooter = MakeShooter(Vec3(0, 0, 7));
  for (int i = 0; i < 25; ++i) {
    shooter->transform()->Translate(Vec3(0, 0, 0.2f));
    Step();
  }
  EXPECT_EQ(box->hp, 5);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
}

// ---- Gift ----

class GiftTest : public test::ShootingRange {
 protected:
  void PlaceGift(float hp, GiftController::TypeGift type) {
    root = Place("Prefabs/Track/Gift", Vec3(0, 0, 10));
    ASSERT_NE(root, nullptr);
    gift = root->GetComponent<GiftController>();
    ASSERT_NE(gift, nullptr);
    gift->hp = hp;
    gift->typeGift = type;
    Step();
  }
  void Hit(int32_t damage) {
    Bullet* bullet = FireAt(*root, damage);
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(StepUntilReturned(*bullet)) << "the bullet flew through the gift";
  }
  GameObject* Label() const { return gift->hpText->gameObject(); }
  GameObject* Pickup() const { return gift->collect2048->gameObject(); }
  BoxCollider* PickupCollider() const { return gift->collect2048->GetComponent<BoxCollider>(); }

  GameObject* root = nullptr;
  GiftController* gift = nullptr;
};

TEST_F(GiftTest, StartsWithItsHitPointsShownAndFindsTheUnboxAnimation) {
  PlaceGift(1500, GiftController::TypeGift::Money);
  EXPECT_EQ(gift->hpText->text(), "1.5K");
  EXPECT_TRUE(gift->complete);
  ASSERT_NE(gift->animator.get(), nullptr);
  EXPECT_TRUE(gift->animator->HasState(GiftController::kUnboxState));
  EXPECT_FALSE(gift->money->activeSelf()) << "the reward waits inside";
  EXPECT_FALSE(Pickup()->activeSelf());
}

TEST_F(GiftTest, FractionalHitPointsCountDownAndTheSecondHitUnboxes) {
  PlaceGift(7.5f, GiftController::TypeGift::Money);
  Hit(4);
  EXPECT_FLOAT_EQ(gift->hp, 3.5f);
  EXPECT_EQ(gift->hpText->text(), "4") << "3.5 shown rounded, ties to even";
  EXPECT_TRUE(Label()->activeSelf());
  EXPECT_FALSE(gift->unboxed());
  Hit(4);
  EXPECT_TRUE(gift->unboxed());
  EXPECT_EQ(gift->hp, 0.0f) << "not -0.5";
  EXPECT_FALSE(Label()->activeSelf());
  EXPECT_FALSE(gift->box->enabled());
  EXPECT_EQ(gift->animator->currentState(), GiftController::kUnboxState);
  EXPECT_TRUE(gift->animator->isPlaying());
  EXPECT_EQ(ShownParticles().size(), 2u);
}

TEST_F(GiftTest, TwoBulletsWithinTheBounceMakeOneBounce) {
  PlaceGift(100, GiftController::TypeGift::Money);
  Transform* skin = gift->skin->transform();
  Physics::SetAutoSimulation(false);
  FireAt(*root, 1, 2.0f);
  FireAt(*root, 1, 2.0f + kBulletSpeed * 0.06f);  // 0.06 s behind the first
  Tween first;
  float peak = 0;
  int hits = 0;
  for (float t = 0; t < 0.6f; t += kFrame) {
    Step();
    float hp = gift->hp;
    Physics::Simulate(kFrame);
    peak = std::max(peak, skin->localScale().x);
    if (gift->hp == hp) continue;
    ++hits;
    EXPECT_FLOAT_EQ(skin->localScale().x, 1.0f) << "each hit snaps the scale to 1";
    if (hits == 1) first = gift->tween;
    if (hits == 2) {
      EXPECT_EQ(gift->tween, first) << "a second bounce was started";
    }
  }
  EXPECT_EQ(hits, 2);
  EXPECT_NEAR(peak, GiftController::kBounceScale, 0.05f);
  EXPECT_TRUE(gift->complete);
  EXPECT_FLOAT_EQ(skin->localScale().x, 1.0f);
}

struct RevealCase {
  const char* name;
  GiftController::TypeGift type;
};
void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class GiftRevealTest : public GiftTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(GiftRevealTest, RevealsOnlyItsKindGrowingFromNothingAndHidesTheBoxASecondLater) {
  const bool money = GetParam().type == GiftController::TypeGift::Money;
  PlaceGift(3, GetParam().type);
  Hit(5);
  ASSERT_TRUE(gift->unboxed());
  GameObject* shown = money ? gift->money.get() : Pickup();
  GameObject* kept = money ? Pickup() : gift->money.get();
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(kept->activeSelf()) << "the other reward stays inside";
  EXPECT_LT(shown->transform()->localScale().x, 0.35f) << "it grows from scale 0";

  StepSeconds(0.3f);  // halfway through the growth
  EXPECT_LT(shown->transform()->localScale().x, 0.99f);
  if (!money) {
    EXPECT_FALSE(PickupCollider()->enabled()) << "a growing pickup cannot be collected";
  }
  EXPECT_TRUE(gift->skin->activeSelf());

  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(shown->transform()->localScale().x, 1.0f);
  EXPECT_EQ(PickupCollider()->enabled(), !money) << "only a grown pickup is collectable";

  StepSeconds(0.5f);  // a second after unboxing
  EXPECT_FALSE(gift->skin->activeSelf());
  EXPECT_TRUE(shown->activeInHierarchy()) << "the reward stays on the track";
  EXPECT_TRUE(root->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Gift, GiftRevealTest,
                         ::testing::Values(RevealCase{"Money", GiftController::TypeGift::Money},
                                           RevealCase{"Gun", GiftController::TypeGift::Gun}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sr
