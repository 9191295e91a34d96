// The result screens are laid out for a 1080 × 1920 phone; on a taller
// phone and on a tablet wider than 9:16 every part of them must still be on the screen, where a
// player can read and tap it.
#include "ScreenFixture.h"

#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sr {
namespace {

struct FitCase {
  SceneID screen;
  int width, height;
  friend std::ostream& operator<<(std::ostream& os, const FitCase& c) {
    return os << SceneNames::GetSceneName(c.screen) << " at " << c.width << "x" << c.height;
  }
};

class ScreenFitTest : public test::ScreenTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ScreenFitTest, EveryPartOfTheScreenIsOnTheScreen) {
  const FitCase& c = GetParam();
  input().SetScreenSize(c.width, c.height);
  input().QueueScreenSize(c.width, c.height);
  Step();
  Profile::SetLevel(3);  // a win screen with its card progress, a lose screen with a gift step
  Gameplay::SetCoinsEarned(1500);
  SceneBase* screen = Open(c.screen);
  ASSERT_NE(screen, nullptr);
  Wait(0.5f);  // the entry and the card progress's fill are under way
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height), slack = 1.0f;
  int checked = 0;
  for (RectTransform* rt : screen->gameObject()->GetComponentsInChildren<RectTransform>(false)) {
    if (rt->anchorMin() != rt->anchorMax()) continue;  // stretched with the screen (the dim)
    const Rect r = rt->WorldBounds();
    EXPECT_TRUE(r.x >= -slack && r.y >= -slack && r.max().x <= w + slack && r.max().y <= h + slack)
        << rt->gameObject()->name() << " spans (" << r.x << ", " << r.y << ") to (" << r.max().x << ", "
        << r.max().y << ")";
    ++checked;
  }
  EXPECT_GT(checked, 5) << "the screen's parts were looked at";
}

INSTANTIATE_TEST_SUITE_P(
    PhonesAndTablets, ScreenFitTest,
    ::testing::Values(FitCase{SceneID::WinUI, 540, 960}, FitCase{SceneID::WinUI, 540, 1170},
                      FitCase{SceneID::WinUI, 720, 960}, FitCase{SceneID::WinUI, 1536, 2048},
                      FitCase{SceneID::LoseUI, 540, 1170}, FitCase{SceneID::LoseUI, 720, 960}),
    [](const ::testing::TestParamInfo<FitCase>& param) {
      return SceneNames::GetSceneName(param.param.screen) + "_" + std::to_string(param.param.width) + "x" +
             std::to_string(param.param.height);
    });

}  // namespace
}  // namespace sr
