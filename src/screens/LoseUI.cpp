/*
 * Runs the lose screen: Start draws the gift progress from the profile's level, and the two
 * buttons lead back into the same level. Retry goes through an interstitial and WatchRevive
 * through a rewarded video, and both end in Replay, which credits the coins and reloads the
 * gameplay scene. The flags _leaving and _videoPending are shared by both paths, so a press is
 * ignored while a video result is awaited or once a way out is taken.
 */
#include "screens/LoseUI.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "run/Gameplay.h"
#include "screens/GunCards.h"

#include <string>

namespace sr {
namespace {

void SetActive(const Ref<GameObject>& object, bool on) {
  if (GameObject* go = object.get()) go->SetActive(on);
}

}  // namespace

// Level 5 gives 4 % 3 = 1: one circle complete, the second marked next, the bar at 1/3. Level 0
// would give -1, which the checks in Start keep from being used as an index.
int32_t LoseUI::GiftStep(int32_t level) { return (level - 1) % 3; }

void LoseUI::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("retryButton", retryButton);
  v("reviveButton", reviveButton);
  v("listUnlockGiftCircles", listUnlockGiftCircles);
  v("processUnlockGift", processUnlockGift);
  v("Lose", Lose);
  v("Revive", Revive);
  v("reviveCountDown", reviveCountDown);
}

void LoseUI::Awake() {
  if (Button* b = retryButton.get()) b->onClick.AddListener([this] { Retry(); });
  if (Button* b = reviveButton.get()) b->onClick.AddListener([this] { WatchRevive(); });
}

void LoseUI::Start() {
  SetActive(Lose, true);
  const int32_t j = GiftStep(Profile::Level());
  for (size_t i = 0; i < listUnlockGiftCircles.size() && static_cast<int32_t>(i) < j; ++i)
    if (UnlockGiftCircle* circle = listUnlockGiftCircles[i].get()) circle->ShowComplete();
  if (j >= 0 && static_cast<size_t>(j) < listUnlockGiftCircles.size())
    if (UnlockGiftCircle* next = listUnlockGiftCircles[static_cast<size_t>(j)].get()) next->ShowNext();
  if (Image* bar = processUnlockGift.get()) bar->SetFillAmount(static_cast<float>(j) / 3.0f);
}

void LoseUI::ReviveCountDown() {
  Image* ring = reviveCountDown.get();
  // Without a ring no tween is made, so the panels are not swapped either.
  if (!ring) return;
  Tweens::To(ring, &Image::fillAmount, &Image::SetFillAmount, 1.0f, kReviveSeconds)
      .SetEase(Ease::Linear)
      .OnComplete([self = Ref<LoseUI>(this)] {
        LoseUI* screen = self.get();
        if (!screen) return;
        SetActive(screen->Revive, false);
        screen->_tweener.Kill();
        SetActive(screen->Lose, true);
      });
}

void LoseUI::Retry() {
  if (_leaving || _videoPending) return;
  // Set before the ad is requested, so a second press during the ad cannot start another replay.
  _leaving = true;
  const std::string place = "level_" + std::to_string(Profile::Level()) + "_Replay";
  Analytics::LogEvent(place);
  Ads::ShowInterstitial(place, [self = Ref<LoseUI>(this)] {
    if (LoseUI* screen = self.get()) screen->Replay();
  });
}

void LoseUI::WatchRevive() {
  if (_leaving || _videoPending) return;
  _videoPending = true;
  // The result may arrive after the screen is gone, so the callback holds a Ref and checks it
  // before touching any field.
  Ads::ShowRewardedVideo(kRewardPlace, [self = Ref<LoseUI>(this)](RewardedVideoState state) {
    LoseUI* screen = self.get();
    if (!screen) return;
    // Cleared for every result: a video that was not watched leaves both buttons usable again.
    screen->_videoPending = false;
    if (state != RewardedVideoState::Watched || screen->_leaving) return;
    screen->_leaving = true;
    screen->Replay();
  });
}

void LoseUI::Replay() {
  Tweens::KillAll();
  Gameplay* gameplay = Gameplay::Instance();
  // With 100 coins in the profile, 30 earned and 5 lost, the new amount is 125. Without a gameplay
  // screen the loss counts as 0.
  Profile::SetCoinAmount(Profile::CoinAmount() + Gameplay::CoinsEarned() - (gameplay ? gameplay->CoinsLost : 0));
  // The callback captures nothing, so it does not depend on this screen, which it closes itself.
  SceneManager::ShowLoading([] {
    SceneManager::ReloadScene(SceneID::Gameplay);
    SceneManager::CloseScene(SceneID::LoseUI);
    SceneManager::CloseScene(SceneID::GlobalUI);
  });
}

}  // namespace sr
