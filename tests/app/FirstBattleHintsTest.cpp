// The merge-battle hints in the whole game: the first merge battle a player meets shows the hand
// and the arrow once the chain is set up at the goal, and they go when the player first steers with
// the joystick; a merge battle met later shows none.
#include "GameRun.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "screens/TutorialHints.h"
#include "track/FinishController.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class FirstBattleHintsTest : public test::GameRunTest {
 protected:
  void OnWorldMade() override { Profile::SetLevelFinish(finishCounter_); }
  // Plays a test level into the merge-battle section the finish counter names.
  void ReachTheBattle(int32_t finishCounter) {
    finishCounter_ = finishCounter;
    BootOnLevel({}, 30);
    ASSERT_TRUE(WaitForLevel());
    ASSERT_EQ(Screen()->finishController->typeFinish, TypeFinish::Type3);
    Swipe(20);
    ASSERT_TRUE(StepUntil([] { return Screen()->isGoal; }, 60 * 20));
    Step(2);
  }
  static bool HintsShown() {
    bool shown = false;
    for (const HandTut* hand : Screen()->GetComponentsInChildren<HandTut>(false)) shown = shown || hand != nullptr;
    for (const TutorialArrow* arrow : Screen()->GetComponentsInChildren<TutorialArrow>(false))
      shown = shown || arrow != nullptr;
    return shown;
  }

 private:
  int32_t finishCounter_ = 1;
};

TEST_F(FirstBattleHintsTest, TheFirstMergeBattleShowsTheHintsUntilTheJoystickSteers) {
  ReachTheBattle(3);  // the shipped list: a Type1, a Type2, then the first merge battle
  EXPECT_TRUE(FirstBattleHints::IsFirstMergeBattle());
  ASSERT_TRUE(HintsShown());
  EXPECT_FALSE(Screen()->levelText->gameObject()->activeInHierarchy()) << "the title would cover the far arena";
  Joystick* stick = Screen()->joystick.get();
  ASSERT_TRUE(stick && stick->gameObject()->activeInHierarchy());
  PointerEventData e;
  e.pointerId = 0;
  e.position = stick->Centre();
  stick->OnPointerDown(e);
  Step(3);
  EXPECT_TRUE(HintsShown()) << "a stick held at rest teaches nothing yet";
  e.position = stick->Centre() + Vec2(stick->radius, 0);
  stick->OnDrag(e);
  Step(2);
  EXPECT_FALSE(HintsShown());
}

TEST_F(FirstBattleHintsTest, AMergeBattleMetLaterShowsNoHints) {
  ReachTheBattle(6);  // the same section in the list's second round
  EXPECT_FALSE(FirstBattleHints::IsFirstMergeBattle());
  StepSeconds(1.0f);
  EXPECT_FALSE(HintsShown());
}

}  // namespace
}  // namespace sr
