// The boot screen's loading cover stands over the first level until it has filled its bar: a drag
// under it does not start the run.
#include "GameRun.h"

#include "framework/SceneShield.h"
#include "platform/Object.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "screens/LoadingUI.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class LoadingCoverTest : public test::GameRunTest {};

TEST_F(LoadingCoverTest, ADragUnderTheLoadingCoverDoesNotStartTheRun) {
  BootOnLevel({});
  // The level is ready and the screen manager's loading shield has faded out: only the boot
  // screen's cover, still filling its bar, stands over the drag field.
  ASSERT_TRUE(StepUntil(
      [] { return Screen() && Screen()->Level() && Screen()->playerController.get() && !FindObjectOfType<LoadingShield>(false); },
      600));
  ASSERT_NE(FindObjectOfType<LoadingUI>(true), nullptr) << "the cover is still up";
  Swipe(60);
  EXPECT_EQ(Screen()->state(), Gameplay::State::Init) << "the cover took the drag";
  ASSERT_TRUE(StepUntil([] { return FindObjectOfType<LoadingUI>(true) == nullptr; }, 600));
  Swipe(60);
  EXPECT_EQ(Screen()->state(), Gameplay::State::Play);
}

}  // namespace
}  // namespace sr
