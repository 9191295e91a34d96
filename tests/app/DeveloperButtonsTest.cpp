// The developer's ways into a run, in the whole game: the WIN and LOSE buttons stay off a
// player's screen until the developer menu has been revealed, and the developer's restarts (the R
// key, the menu's restart) start the level afresh from under a result screen.
#include "GameRun.h"

#include "devtools/CheatMenu.h"
#include "framework/SceneManager.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"

#include <gtest/gtest.h>


namespace sr {
namespace {

class DeveloperButtonsTest : public test::GameRunTest {
 protected:
  void SetUp() override {
    BootOnLevel({});
    ASSERT_TRUE(WaitForLevel());
  }
  static bool Shown(const Ref<Button>& button) { return button && button->gameObject()->activeInHierarchy(); }
  void Tap(Vec2 at) {
    MouseDown(at);
    Step();
    MouseUp(at);
    Step();
  }
  static bool ScreenOpen(SceneID id) {
    SceneBase* screen = SceneManager::GetScene(id);
    return screen && screen->gameObject()->activeInHierarchy();
  }
};

TEST_F(DeveloperButtonsTest, WinAndLoseShowOnlyOnceTheDeveloperMenuWasRevealed) {
  EXPECT_FALSE(Shown(Screen()->winButton));
  EXPECT_FALSE(Shown(Screen()->loseButton));

  Gameplay::RevealDeveloperButtons();  // what the menu does when its sequence is tapped
  EXPECT_TRUE(Shown(Screen()->winButton));
  EXPECT_TRUE(Shown(Screen()->loseButton));

  // The next level's screen shows them too: the reveal lasts the session.
  Ref<Gameplay> before(Screen());
  RunScreens::RestartLevel();
  ASSERT_TRUE(StepUntil([&] { return !before; }, 600));
  ASSERT_TRUE(WaitForLevel());
  EXPECT_TRUE(Shown(Screen()->winButton));
  EXPECT_TRUE(Shown(Screen()->loseButton));
}

TEST_F(DeveloperButtonsTest, RestartsFromUnderTheLoseScreenStartAFreshLevel) {
  struct RestartCase {
    const char* name;
    bool key;  // the R key, else the developer menu's restart button
  };
  const RestartCase cases[] = {{"R key", true}, {"menu restart", false}};
  Gameplay::RevealDeveloperButtons();
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tap(RectTransform::Ensure(Screen()->loseButton->gameObject())->WorldBounds().center());
    ASSERT_TRUE(StepUntil([] { return ScreenOpen(SceneID::LoseUI); }, 120)) << "the lose screen came up";

    Ref<Gameplay> before(Screen());
    if (c.key) TapKey(KeyCode::R);
    else FindObjectOfType<CheatMenu>(true)->restartButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return !before; }, 600));
    ASSERT_TRUE(WaitForLevel());
    ASSERT_TRUE(StepUntil([] { return ScreenOpen(SceneID::HomeUI); }, 120));
    EXPECT_FALSE(ScreenOpen(SceneID::LoseUI)) << "the lose screen closed with the level it stood over";
    Swipe(40);
    EXPECT_EQ(Screen()->state(), Gameplay::State::Play) << "the first drag starts the new run";
  }
}

}  // namespace
}  // namespace sr
