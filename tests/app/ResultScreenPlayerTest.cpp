// The autoplay player's hand on the result screens: it leaves each one through a real tap, by the
// plain way or by the video, and falls back to the plain way when no video can be shown, so a
// session never stalls between runs.
#include "GameRun.h"
#include "ResultScreenPlayer.h"

#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "platform/AdService.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class ResultScreenPlayerTest : public test::GameRunTest {};

TEST_F(ResultScreenPlayerTest, LeavesTheResultScreensWhicheverWayItChooses) {
  struct Case {
    const char* name;
    SceneID screen;
    float videoChance;
    bool videoAvailable;
  };
  const Case cases[] = {
      {"win, plain way", SceneID::WinUI, 0, true},
      {"win, video", SceneID::WinUI, 1, true},
      {"win, video missing", SceneID::WinUI, 1, false},
      {"lose, plain way", SceneID::LoseUI, 0, true},
      {"lose, revive missing", SceneID::LoseUI, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootOnLevel({});
    ASSERT_TRUE(WaitForLevel());
    AdService::settings().adSeconds = 0.3f;
    AdService::settings().rewardedAvailable = c.videoAvailable;
    Profile::SetCoinAmount(0);
    Gameplay::SetCoinsEarned(100);
    ResultScreenPlayer player(7, c.videoChance);
    SceneManager::OpenScene(c.screen);
    Ref<Gameplay> before(Screen());
    ASSERT_TRUE(StepUntil([&] { return !before; }, [&] { player.Tick(); }, 60 * 20)) << "still on the screen";
    EXPECT_GE(Profile::CoinAmount(), 100) << "the run's coins were credited";
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FALSE(player.Tick()) << "nothing left to tap";
  }
}

}  // namespace
}  // namespace sr
