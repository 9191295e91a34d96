// The win screen over a real gameplay screen: the run's coins reach the profile exactly once,
// the rewarded video multiplies them by what the arrow shows, and either way leads to the next
// level's fresh gameplay screen.
#include "ScreenFixture.h"

#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "run/Gameplay.h"
#include "screens/GunCards.h"
#include "screens/WinUI.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(WinMultiplierTest, TheArrowsDistanceFromTheMiddlePicksTheMultiplier) {
  const std::pair<float, int32_t> cases[] = {{0, 3}, {59.9f, 3}, {60, 2}, {149.9f, 2}, {150, 1}, {-150, 1}, {-59.9f, 3},
                                             {-200, 1}};
  for (auto [x, expected] : cases) EXPECT_EQ(WinUI::MultiplierAt(x), expected) << "arrow at " << x;
}

class WinScreenTest : public test::ScreenTest {
 protected:
  // The state the run leaves behind: the level counter already advanced, the win bonus counted.
  WinUI* OpenAfterWin(int32_t nextLevel, int32_t earned, int32_t lost) {
    Profile::SetLevel(nextLevel);
    Profile::SetCoinAmount(1000);
    Gameplay::SetCoinsEarned(earned);
    Gameplay::Instance()->CoinsLost = lost;
    return Open<WinUI>(SceneID::WinUI);
  }
};

TEST_F(WinScreenTest, TheFirstFrameItIsDrawnInShowsTheOfferAndTheGiftSteps) {
  Profile::SetLevel(3);
  Gameplay::SetCoinsEarned(500);
  SceneManager::OpenScene(SceneID::WinUI);
  for (int i = 0; i < 120 && !IsOpen(SceneID::WinUI); ++i) Step();
  auto* win = dynamic_cast<WinUI*>(SceneManager::GetScene(SceneID::WinUI));
  ASSERT_NE(win, nullptr);
  // The frame that loaded the screen has drawn it: what it drew is what stands now.
  EXPECT_NE(win->moneyAds->text(), "0") << "the offer, not the layout's stored 0";
  ASSERT_FALSE(win->listUnlockGiftCircles.empty());
  EXPECT_TRUE(win->listUnlockGiftCircles[0]->Complete->activeSelf()) << "the won gift step, not a blank row";
}

TEST_F(WinScreenTest, NoThanksCreditsTheRunOnceAndLoadsTheNextLevel) {
  WinUI* win = OpenAfterWin(2, 620, 120);
  ASSERT_NE(win, nullptr);
  Gameplay* before = Gameplay::Instance();
  Tap(win->noThanksButton.get());
  EXPECT_EQ(Profile::CoinAmount(), 1500);
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_EQ(before->CoinsLost, 0);
  Step();
  EXPECT_EQ(win->moneyAds->text(), "500") << "the screen goes with the coins it paid, not with the emptied counters";
  ASSERT_TRUE(WaitForReload(before));
  EXPECT_EQ(Profile::CoinAmount(), 1500);
  EXPECT_FALSE(IsOpen(SceneID::WinUI));
  EXPECT_EQ(Profile::Level(), 2) << "the win screen does not move the level on again";
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

TEST_F(WinScreenTest, AWatchedVideoPaysTheArrowsMultiplier) {
  WinUI* win = OpenAfterWin(3, 1500, 300);
  ASSERT_NE(win, nullptr);
  // Hold the arrow in the middle of the scale.
  Tweens::Kill(win->arrowXMoney->transform());
  win->arrowXMoney->transform()->SetLocalPosition({0, win->arrowXMoney->transform()->localPosition().y, 0});
  Step();
  EXPECT_EQ(win->multiply, 3);
  EXPECT_EQ(win->moneyAds->text(), "4.2K") << "what the profile gains: 3 × 1,500 less 300 spent on guns";

  Gameplay* before = Gameplay::Instance();
  Tap(win->watchAdButton.get());
  for (int i = 0; i < 120 && !win->adsCliked; ++i) Step();
  ASSERT_TRUE(win->adsCliked);
  EXPECT_EQ(Profile::CoinAmount(), 1000 + 3 * 1500 - 300);
  ASSERT_TRUE(WaitForReload(before));
  EXPECT_EQ(Profile::CoinAmount(), 5200) << "paid once";
}

TEST_F(WinScreenTest, TheArrowStopsAtThePressAndTheMultiplierThenShownIsPaid) {
  AdService::settings().adSeconds = 2.0f;  // a video long enough for the arrow to swing past a band
  WinUI* win = OpenAfterWin(3, 1000, 100);
  ASSERT_NE(win, nullptr);
  Wait(0.9f);  // the arrow is on its way back from -200
  Transform* arrow = win->arrowXMoney->transform();
  Tap(win->watchAdButton.get());
  const float x = arrow->localPosition().x;
  const int32_t shown = win->multiply;
  const std::string offer = win->moneyAds->text();
  Wait(1.0f);
  EXPECT_FLOAT_EQ(arrow->localPosition().x, x) << "the arrow stands while the video plays";
  EXPECT_EQ(win->multiply, shown);
  EXPECT_EQ(win->moneyAds->text(), offer);
  for (int i = 0; i < 240 && !win->adsCliked; ++i) Step();
  ASSERT_TRUE(win->adsCliked);
  EXPECT_EQ(Profile::CoinAmount(), 1000 + shown * 1000 - 100);
}

TEST_F(WinScreenTest, AVideoNotWatchedPaysNothingAndTheScreenStays) {
  WinUI* win = OpenAfterWin(2, 500, 0);
  ASSERT_NE(win, nullptr);
  AdService::settings().rewardedAvailable = false;
  Tap(win->watchAdButton.get());
  Wait(0.5f);
  EXPECT_EQ(Profile::CoinAmount(), 1000);
  EXPECT_EQ(Gameplay::CoinsEarned(), 500);
  ASSERT_TRUE(IsOpen(SceneID::WinUI));
  EXPECT_FALSE(win->adsCliked);
  const float x = win->arrowXMoney->transform()->localPosition().x;
  Wait(0.2f);
  EXPECT_NE(win->arrowXMoney->transform()->localPosition().x, x) << "the arrow swings again";
  EXPECT_EQ(win->multiply, WinUI::MultiplierAt(win->arrowXMoney->transform()->localPosition().x));

  Wait(1.0f);  // the toast explaining the missing video goes
  Gameplay* before = Gameplay::Instance();
  Tap(win->noThanksButton.get());
  EXPECT_EQ(Profile::CoinAmount(), 1500);
  EXPECT_TRUE(WaitForReload(before));
}

TEST_F(WinScreenTest, TheGiftRowShowsTheStepOfTheWonLevel) {
  struct Case {
    int32_t nextLevel;
    std::vector<bool> complete, next;
    float fill;
  };
  const Case cases[] = {
      {2, {true, false, false}, {false, true, false}, 1 / 3.0f},  // won level 1
      {4, {true, true, true}, {false, false, false}, 1.0f},       // won level 3
      {5, {true, true, true}, {false, false, false}, 1.0f},       // won level 4: p = 3, the bar shows full
      {6, {true, false, false}, {false, true, false}, 1 / 3.0f},  // won level 5 starts over
  };
  for (const Case& c : cases) {
    WinUI* win = OpenAfterWin(c.nextLevel, 500, 0);
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->listUnlockGiftCircles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      UnlockGiftCircle* circle = win->listUnlockGiftCircles[i].get();
      EXPECT_EQ(circle->Complete->activeSelf(), c.complete[i]) << "level " << c.nextLevel << " circle " << i;
      EXPECT_EQ(circle->nextStage->activeSelf(), c.next[i]) << "level " << c.nextLevel << " circle " << i;
    }
    EXPECT_NEAR(win->processUnlockGift->fillAmount(), c.fill, 1e-5f) << "level " << c.nextLevel;
    SceneManager::CloseScene(SceneID::WinUI);
    for (int i = 0; i < 60 && IsOpen(SceneID::WinUI); ++i) Step();
  }
}

}  // namespace
}  // namespace sr
