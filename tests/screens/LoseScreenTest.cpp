// The lose screen over a real gameplay screen: retry (after an interstitial) and revive (for a
// watched video) both keep the run's coins and replay the same level; a video not watched
// changes nothing.
#include "ScreenFixture.h"

#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "run/Gameplay.h"
#include "screens/GunCards.h"
#include "screens/LoseUI.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sr {
namespace {

class LoseScreenTest : public test::ScreenTest {
 protected:
  // The state a loss on `level` leaves behind: 120 coins collected, 50 spent on guns.
  LoseUI* OpenAfterLoss(int32_t level) {
    Profile::SetLevel(level);
    // A loss that is paid out adds 120 - 50 = 70 to these 1000 coins, hence the 1070 in the tests.
    Profile::SetCoinAmount(1000);
    Gameplay::SetCoinsEarned(120);
    Gameplay::Instance()->CoinsLost = 50;
    return Open<LoseUI>(SceneID::LoseUI);
  }
  // Searches the event file on disk line by line. The closing quote is part of the pattern, so a
  // longer name with the same beginning does not match; a file that cannot be opened gives false.
  bool Logged(const std::string& name) const {
    std::ifstream in(dataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (line.find("\"name\":\"" + name + "\"") != std::string::npos) return true;
    return false;
  }
};

TEST_F(LoseScreenTest, RetryKeepsTheCoinsAndReplaysTheSameLevel) {
  LoseUI* lose = OpenAfterLoss(3);
  ASSERT_NE(lose, nullptr);
  EXPECT_TRUE(lose->Lose->activeSelf());
  // Taken before the tap, because Instance() gives another screen after the reload and
  // WaitForReload needs the old one to see it go.
  Gameplay* before = Gameplay::Instance();
  Tap(lose->retryButton.get());
  // Retry pays at once, before the reload is waited for; the same check after the reload would
  // catch a second payment.
  EXPECT_EQ(Profile::CoinAmount(), 1070);
  ASSERT_TRUE(WaitForReload(before));
  EXPECT_EQ(Profile::CoinAmount(), 1070) << "credited once";
  EXPECT_EQ(Profile::Level(), 3);
  EXPECT_EQ(Gameplay::CoinsEarned(), 0) << "the new run starts from nothing";
  EXPECT_FALSE(IsOpen(SceneID::LoseUI));
  Step(2);
  EXPECT_TRUE(Logged("level_3_Replay"));
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

TEST_F(LoseScreenTest, AWatchedReviveKeepsTheCoinsAndReplaysTheSameLevel) {
  LoseUI* lose = OpenAfterLoss(2);
  ASSERT_NE(lose, nullptr);
  Gameplay* before = Gameplay::Instance();
  Tap(lose->reviveButton.get());
  // Holds because the tap takes only two steps, while the advert lasts the 0.3 s set in SetUp.
  EXPECT_EQ(Profile::CoinAmount(), 1000) << "nothing before the video ends";
  ASSERT_TRUE(WaitForReload(before));
  EXPECT_EQ(Profile::CoinAmount(), 1070);
  EXPECT_EQ(Profile::Level(), 2);
  // A revive replays the level too, but it must not be logged as a retry.
  EXPECT_FALSE(Logged("level_2_Replay"));
}

TEST_F(LoseScreenTest, AReviveVideoNotWatchedChangesNothing) {
  LoseUI* lose = OpenAfterLoss(2);
  ASSERT_NE(lose, nullptr);
  AdService::settings().rewardedAvailable = false;
  Gameplay* before = Gameplay::Instance();
  Tap(lose->reviveButton.get());
  // Far longer than the 0.3 s a video would last, so a reward that came late would be caught here.
  Wait(1.5f);
  EXPECT_EQ(Profile::CoinAmount(), 1000);
  EXPECT_TRUE(IsOpen(SceneID::LoseUI));
  EXPECT_EQ(Gameplay::Instance(), before);

  Tap(lose->retryButton.get());  // the other way out still works
  // The full 70 is still paid, so the failed revive neither used up nor cleared the run's
  // counters.
  EXPECT_EQ(Profile::CoinAmount(), 1070);
  EXPECT_TRUE(WaitForReload(before));
}

TEST_F(LoseScreenTest, TheGiftRowShowsTheStepOfTheLostLevel) {
  struct Case {
    int32_t level;
    std::vector<bool> complete, next;
    float fill;
  };
  // The finished steps follow (level - 1) % 3: level 3 gives 2, so two circles are complete, the
  // third is next and the bar stands at 2/3. Level 4 gives 0 and the row starts over.
  const Case cases[] = {
      {1, {false, false, false}, {true, false, false}, 0},
      {3, {true, true, false}, {false, false, true}, 2 / 3.0f},
      {4, {false, false, false}, {true, false, false}, 0},
  };
  for (const Case& c : cases) {
    LoseUI* lose = OpenAfterLoss(c.level);
    ASSERT_NE(lose, nullptr);
    ASSERT_EQ(lose->listUnlockGiftCircles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      UnlockGiftCircle* circle = lose->listUnlockGiftCircles[i].get();
      EXPECT_EQ(circle->Complete->activeSelf(), c.complete[i]) << "level " << c.level << " circle " << i;
      EXPECT_EQ(circle->nextStage->activeSelf(), c.next[i]) << "level " << c.level << " circle " << i;
    }
    EXPECT_NEAR(lose->processUnlockGift->fillAmount(), c.fill, 1e-5f) << "level " << c.level;
    SceneManager::CloseScene(SceneID::LoseUI);
    // The old screen has to be gone before the next case, since Open accepts a screen that is
    // already active and would hand back this one.
    for (int i = 0; i < 60 && IsOpen(SceneID::LoseUI); ++i) Step();
  }
}

TEST_F(LoseScreenTest, TheReviveCountdownEndsOnTheLosePanel) {
  LoseUI* lose = OpenAfterLoss(1);
  ASSERT_NE(lose, nullptr);
  // The screen opens on the Lose panel, so the panels are swapped by hand before the countdown
  // starts.
  lose->Lose->SetActive(false);
  lose->Revive->SetActive(true);
  lose->ReviveCountDown();
  StepSeconds(1.5f);
  // Half is left after 1.5 s, so the whole countdown is 3 s; the next wait ends at 3.1 s, just
  // past it.
  EXPECT_NEAR(lose->reviveCountDown->fillAmount(), 0.5f, 0.05f);
  EXPECT_TRUE(lose->Revive->activeSelf());
  StepSeconds(1.6f);
  EXPECT_FALSE(lose->Revive->activeSelf());
  EXPECT_TRUE(lose->Lose->activeSelf());
}

}  // namespace
}  // namespace sr
