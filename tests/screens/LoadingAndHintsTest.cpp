// The boot loading bar and the tutorial hints, on objects made by the test.
#include "support/TestWorld.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "screens/LoadingUI.h"
#include "screens/TutorialHints.h"
#include "screens/TutorialInit.h"
#include "track/CharFinish3.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class LoadingBarTest : public test::WorldTest {
 protected:
  // A 700 × 56 bar with an empty 40-high fill; the LoadingUI is added inactive and configured,
  // then woken by activating its object, as a layout does.
  LoadingUI* MakeBar(float seconds) {
    root_ = GameObject::Create("LoadingUI");
    // Inactive before the component goes on: on an active object it could wake with its rects and
    // load time still unset.
    root_->SetActive(false);
    GameObject* bg = GameObject::Create("ProgressBg", root_->transform());
    bgRect_ = RectTransform::Ensure(bg);
    bgRect_->SetAnchorsAndSize({0.5f, 0.5f}, {700, 56});
    GameObject* bar = GameObject::Create("ProgressBar", bg->transform());
    barRect_ = RectTransform::Ensure(bar);
    // Anchored at one point on the left edge with no width, so the width read later comes from the
    // fill alone.
    barRect_->SetAnchorsAndSize({0, 0.5f}, {0, 40});
    auto* loading = root_->AddComponent<LoadingUI>();
    loading->progressBg = bgRect_;
    loading->progressBar = barRect_;
    loading->fakeLoadTime = seconds;
    root_->SetActive(true);
    return loading;
  }
  // Reads as false once the object is destroyed, which is how the tests see the bar go. The two
  // rects below belong to its children and must not be read after that.
  Ref<GameObject> root_;
  RectTransform* bgRect_ = nullptr;
  RectTransform* barRect_ = nullptr;
};

TEST_F(LoadingBarTest, TheBarFillsOverTheLoadTimeThenTheLoadingObjectGoes) {
  MakeBar(1);
  StepSeconds(0.5f);
  // Half of the 1 s load time fills half of the 700 wide background: 350. The slack of 20 is about
  // 0.03 s of filling at 700 per second.
  EXPECT_NEAR(barRect_->rect().width, 350, 20);
  EXPECT_FLOAT_EQ(barRect_->rect().height, 40);
  // 0.5 + 0.6 = 1.1 s, just past the load time.
  StepSeconds(0.6f);
  EXPECT_FALSE(root_) << "removed once full";
}

// With a load time of 0 there is no span to spread the fill over; the object still has to go
// within two steps.
TEST_F(LoadingBarTest, NoLoadTimeFillsAtTheFirstUpdateAndGoes) {
  MakeBar(0);
  Step(2);
  EXPECT_FALSE(root_);
}

class HintsTest : public test::WorldTest {};

TEST_F(HintsTest, TheHandSwingsUntilItIsSwitchedOff) {
  GameObject* hint = GameObject::Create("HandTut");
  GameObject* hand = GameObject::Create("Hand", hint->transform());
  auto* tut = hint->AddComponent<HandTut>();
  tut->hand = hand;
  // The swing takes 0.75 s each way, so the two waits end at its two turning points, kSwingTo and
  // 0.
  StepSeconds(0.75f);
  EXPECT_NEAR(hand->transform()->localPosition().x, HandTut::kSwingTo, 0.1f);
  StepSeconds(0.75f);
  EXPECT_NEAR(hand->transform()->localPosition().x, 0, 0.1f) << "and back";
  // Hiding the hint is not enough: the tween has to end as well, or it would go on moving a hidden
  // hand.
  tut->Deactiv();
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_FALSE(tut->tweener.IsActive());
}

TEST_F(HintsTest, TheArrowBobsUntilItIsSwitchedOff) {
  GameObject* object = GameObject::Create("Arrow");
  auto* arrow = object->AddComponent<TutorialArrow>();
  StepSeconds(1.0f);
  EXPECT_NEAR(object->transform()->localPosition().y, TutorialArrow::kBobTo, 0.05f);
  arrow->Deactive();
  EXPECT_FALSE(object->activeSelf());
  // The height at switch-off is kept and compared half a second later, which shows that the bob
  // itself has stopped and not only the drawing.
  float y = object->transform()->localPosition().y;
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(object->transform()->localPosition().y, y);
}

TEST_F(HintsTest, ShowTutShowsEveryTutorialObject) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->SetActive(false);
  b->SetActive(false);
  auto* controller = GameObject::Create("Tutorial")->AddComponent<TutorialController>();
  // The empty reference sits in the middle on purpose: ShowTut has to skip it and still reach B
  // behind it.
  controller->tutorialObj = {Ref<GameObject>(a), Ref<GameObject>(), Ref<GameObject>(b)};
  controller->ShowTut();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(HintsTest, TheMergeHintsPrefabShowsAndAnimatesBothHints) {
  Prefab* prefab = Resources::Load<Prefab>("Prefabs/Tutorial/MergeHints");
  ASSERT_NE(prefab, nullptr);
  GameObject* hints = Instantiate(*prefab);
  auto* controller = hints->GetComponent<TutorialController>();
  // The true includes inactive objects; the hand starts hidden and would not be found without it.
  auto* hand = hints->GetComponentInChildren<HandTut>(true);
  auto* arrow = hints->GetComponentInChildren<TutorialArrow>(true);
  ASSERT_TRUE(controller && hand && arrow && hand->hand);
  EXPECT_FALSE(hand->gameObject()->activeSelf()) << "hidden until the level asks";
  controller->ShowTut();
  StepSeconds(0.4f);
  EXPECT_TRUE(hand->tweener.IsActive());
  // 0.4 s is a little over half of the 0.75 s outward swing, so the hand is well away from 0 and
  // not yet coming back.
  EXPECT_GT(hand->hand->transform()->localPosition().x, 0.5f);
  EXPECT_TRUE(arrow->gameObject()->activeInHierarchy());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

// A battle unit with the hand and the arrow, and the tutorial set-up over them.
class TutorialInitTest : public test::WorldTest {
 protected:
  void SetUp() override {
    unit = GameObject::Create("Unit")->AddComponent<CharFinish3>();
    hand = GameObject::Create("HandTut")->AddComponent<HandTut>();
    hand->hand = GameObject::Create("Hand", hand->transform());
    arrow = GameObject::Create("Arrow")->AddComponent<TutorialArrow>();
    tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialInit>();
    // The references are filled in before the first Step, so the set-up has its unit, hand and
    // arrow when it first updates.
    tutorial->charFinish3 = unit;
    tutorial->handTut = hand;
    tutorial->arrow = arrow;
    Step();
  }
  CharFinish3* unit = nullptr;
  HandTut* hand = nullptr;
  TutorialArrow* arrow = nullptr;
  TutorialInit* tutorial = nullptr;
};

TEST_F(TutorialInitTest, TheUnitHoldsItsFireUntilItsLevelChanges) {
  EXPECT_EQ(unit->currentLevel, 2);
  EXPECT_EQ(tutorial->currentLv, 2);
  StepSeconds(1);
  EXPECT_FALSE(unit->canfire);
  EXPECT_TRUE(hand->gameObject()->activeSelf());
  EXPECT_TRUE(arrow->gameObject()->activeSelf());

  unit->currentLevel = 3;  // merged
  // One step is enough for the change from 2 to 3 to be noticed; the set-up then releases the
  // unit, hides both hints and disables itself.
  Step();
  EXPECT_TRUE(unit->canfire);
  EXPECT_FALSE(hand->gameObject()->activeSelf());
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_FALSE(tutorial->enabled());
}

// The level is looked at once per step, not at each assignment, so 2 to 3 to 2 between two steps
// counts as no change.
TEST_F(TutorialInitTest, ALevelChangedAndBackWithinAFrameChangesNothing) {
  unit->currentLevel = 3;
  unit->currentLevel = 2;
  Step();
  EXPECT_FALSE(unit->canfire);
  EXPECT_TRUE(tutorial->enabled());
}

TEST_F(TutorialInitTest, SwitchedOffEarlyItHidesTheHintsAndTheUnitKeepsHoldingFire) {
  // No Step follows: the hints are hidden during the SetActive call itself. The unit is not
  // released, since only a level change does that.
  tutorial->gameObject()->SetActive(false);
  EXPECT_FALSE(hand->gameObject()->activeSelf());
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_FALSE(unit->canfire);
}

}  // namespace
}  // namespace sr
