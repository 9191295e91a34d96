// The coin overlay from its stored layout: the counter shows the coins owned during the run,
// a refresh with the effect sends a burst of coins flying to the counter, and in the finish the
// home overlay's purchase budget follows. Also the hand hint's bob.
#include "support/TestWorld.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"
#include "screens/GlobalUI.h"
#include "screens/HandEffect.h"
#include "screens/MoneyEffectCanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sr {
namespace {

class CoinOverlayTest : public test::WorldTest {
 protected:
  CoinOverlayTest() {
    // A gameplay screen that never starts a level: it only holds the run's counters.
    GameObject* root = GameObject::Create("Gameplay");
    // Kept inactive while the component is set up, so that it is already disabled and has needLoad
    // off when the object is activated.
    root->SetActive(false);
    gameplay = root->AddComponent<Gameplay>();
    gameplay->SetEnabled(false);
    gameplay->needLoad = false;
    root->SetActive(true);
    Profile::SetCoinAmount(1000);
    Gameplay::SetCoinsEarned(0);
  }
  // Not part of the constructor, so a test can set the run's coins before the overlay starts. The
  // asserts leave only this helper, and overlay stays null if the layout fails to load.
  void OpenOverlay() {
    ASSERT_NE(world().layouts().LoadNow("GlobalUI"), nullptr);
    overlay = GlobalUI::Instance();
    ASSERT_NE(overlay, nullptr) << "the layout carries no GlobalUI";
    Step();  // the overlay starts
  }
  std::string Counter() const { return overlay->moneyTxt->text(); }
  // Burst copies made so far (the template is kept elsewhere, hidden).
  std::vector<MoneyEffectCanvas*> Bursts() const {
    std::vector<MoneyEffectCanvas*> out;
    // Goes by component, not by visibility, so bursts that have finished and been hidden are still
    // counted.
    for (Transform* child : overlay->parent->children())
      if (auto* b = child->GetComponent<MoneyEffectCanvas>(); b && b != overlay->moneyEffet.get()) out.push_back(b);
    return out;
  }

  Gameplay* gameplay = nullptr;
  // Null until OpenOverlay has run, and owned by the world rather than the fixture.
  GlobalUI* overlay = nullptr;
};

TEST_F(CoinOverlayTest, ShowsProfileCoinsAtStartThenWhatTheRunEarnedAndSpent) {
  Gameplay::SetCoinsEarned(250);
  OpenOverlay();
  EXPECT_EQ(Counter(), "1K") << "before any refresh, the profile's coins alone";
  gameplay->CoinsLost = 100;
  // A refresh counts profile + earned - lost: 1000 + 250 - 100 = 1150. The 250 earned was missing
  // from the counter until now.
  RunScreens::UpdateMoney(false);
  EXPECT_EQ(Counter(), "1.2K") << "1,150 rounds to 1.2K";
  EXPECT_TRUE(Bursts().empty()) << "no burst without the effect";
}

TEST_F(CoinOverlayTest, TheEffectFliesCoinsToTheCounterAndHidesTheBurstAfterOnePointTwoSeconds) {
  OpenOverlay();
  ASSERT_FALSE(overlay->moneyEffet->gameObject()->activeSelf()) << "the template stays hidden";
  Gameplay::SetCoinsEarned(500);
  overlay->UpdateMoney(true);
  EXPECT_EQ(Counter(), "1.5K");
  std::vector<MoneyEffectCanvas*> bursts = Bursts();
  ASSERT_EQ(bursts.size(), 1u);
  MoneyEffectCanvas* burst = bursts[0];
  EXPECT_TRUE(burst->gameObject()->activeSelf());
  const Vec3 target = overlay->moneyTarget->position();
  ASSERT_FALSE(burst->transform()->children().empty());
  // Starting distances in child order, matched by index with the same children after the flight.
  std::vector<float> before;
  for (Transform* coin : burst->transform()->children()) before.push_back(glm::distance(coin->position(), target));

  // Just short of the 1.2 s at which the burst hides. The later 0.15 s brings the total to 1.25 s,
  // just past it.
  StepSeconds(1.1f);
  EXPECT_TRUE(burst->gameObject()->activeSelf());
  size_t i = 0;
  for (Transform* coin : burst->transform()->children()) {
    // At least four fifths of the way must be covered. The coins need not have landed exactly.
    EXPECT_LT(glm::distance(coin->position(), target), 0.2f * before[i++]) << coin->name() << " is not flying home";
  }
  StepSeconds(0.15f);
  EXPECT_FALSE(burst->gameObject()->activeSelf());

  overlay->UpdateMoney(true);
  EXPECT_EQ(Bursts().size(), 2u) << "each burst is a copy of its own; the hidden one is kept";
}

TEST_F(CoinOverlayTest, TheFinishBudgetFollowsOnlyWithTheEffectAndOnlyInTheFinish) {
  OpenOverlay();
  std::vector<int32_t> budgets;
  // The callback writes to a local list, so it has to be taken out again before the test returns.
  GlobalUI::SetFinishBudget([&](int32_t owned) { budgets.push_back(owned); });
  Gameplay::SetCoinsEarned(700);
  gameplay->CoinsLost = 200;
  overlay->UpdateMoney(true);
  EXPECT_TRUE(budgets.empty()) << "before the goal the budget is left alone";
  gameplay->isGoal = true;
  // The goal alone is not enough. The budget call needs both isGoal and the effect, and each is
  // tried here without the other.
  overlay->UpdateMoney(false);
  EXPECT_TRUE(budgets.empty()) << "a refresh without the effect never touches the home overlay";
  overlay->UpdateMoney(true);
  // 1000 + 700 - 200 = 1500. Comparing the whole list also shows that the callback ran just once.
  EXPECT_EQ(budgets, std::vector<int32_t>{1500});
  // An empty function removes the callback. The refresh after it meets both conditions and must
  // still cope with having nothing to call.
  GlobalUI::SetFinishBudget({});
  overlay->UpdateMoney(true);
  EXPECT_EQ(budgets.size(), 1u);
}

TEST_F(CoinOverlayTest, ABurstWithoutCoinsStartsNothingAndStaysVisible) {
  GameObject* empty = GameObject::Create("EmptyBurst");
  auto* burst = empty->AddComponent<MoneyEffectCanvas>();
  GameObject* target = GameObject::Create("Target");
  // Compared with the count before Init, so tweens already running elsewhere do not matter.
  const int tweens = Tweens::ActiveCount();
  burst->Init(target->transform());
  EXPECT_EQ(Tweens::ActiveCount(), tweens);
  // Well past the 1.2 s after which a burst with coins would have been hidden.
  StepSeconds(2.0f);
  EXPECT_TRUE(empty->activeSelf());
}

TEST_F(CoinOverlayTest, ClosingTheOverlayLeavesNoInstanceBehind) {
  OpenOverlay();
  Destroy(overlay->gameObject());
  // The instance is checked after a full frame, which gives the destruction time to take effect.
  Step();
  EXPECT_EQ(GlobalUI::Instance(), nullptr);
  RunScreens::UpdateMoney(true);  // the run's refresh finds no overlay and does nothing
}

// ---- Hand hint ----

class HandEffectTest : public test::WorldTest {
 protected:
  HandEffectTest() {
    hand = GameObject::Create("Hand");
    // Placed before the component is added, so that the height it takes as its base is 100 and not
    // 0.
    hand->transform()->SetLocalPosition(Vec3(0, 100, 0));
    bob = hand->AddComponent<HandEffect>();
  }
  float Y() const { return hand->transform()->localPosition().y; }
  GameObject* hand = nullptr;
  HandEffect* bob = nullptr;
};

TEST_F(HandEffectTest, BobsFortyUnitsUpAndBackWhileEnabled) {
  EXPECT_FLOAT_EQ(bob->basePos, 100.0f);
  // Start values beyond any real height, so the first frame replaces both.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 90; ++i) {
    Step();
    lo = std::min(lo, Y());
    hi = std::max(hi, Y());
  }
  EXPECT_NEAR(hi, 140.0f, 0.5f);
  // Looser than the upper bound because the first sample comes after a step, when the hand has
  // already left 100.
  EXPECT_NEAR(lo, 100.0f, 3.0f);
  EXPECT_TRUE(bob->tweener.IsActive()) << "the bob never ends on its own";

  bob->SetEnabled(false);
  // Read after disabling: the hand stops wherever it is in the bob and does not return to its
  // base.
  float rest = Y();
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Y(), rest) << "a disabled hand stays where it is";
  EXPECT_FALSE(bob->tweener.IsActive());
}

TEST_F(HandEffectTest, KillAnimStopsTheBobAndHidesTheHand) {
  // Lets the bob get under way, so KillAnim has a running tween to stop.
  StepSeconds(0.2f);
  bob->KillAnim();
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FALSE(bob->tweener.IsActive());
}

}  // namespace
}  // namespace sr
