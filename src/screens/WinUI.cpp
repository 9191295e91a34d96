#include "screens/WinUI.h"

#include "framework/Ads.h"
#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "framework/Utility.h"
#include "platform/Button.h"
#include "platform/Debug.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "screens/GunCards.h"
#include "screens/ScreenTweens.h"

#include <cmath>
#include <string>

namespace sr {
namespace {

int32_t CoinsLostThisRun() {
  Gameplay* gameplay = Gameplay::Instance();
  return gameplay ? gameplay->CoinsLost : 0;
}

// What the profile gains for `multiplier`: the run's coins times it, less what went on guns.
int32_t Payout(int32_t multiplier) { return multiplier * Gameplay::CoinsEarned() - CoinsLostThisRun(); }

// Moves the run's coins (times `multiplier`, less what was spent) into the profile and clears
// the run's counters, so a second settlement adds nothing.
void SettleCoins(int32_t multiplier) {
  Profile::SetCoinAmount(Profile::CoinAmount() + Payout(multiplier));
  Gameplay::SetCoinsEarned(0);
  if (Gameplay* gameplay = Gameplay::Instance()) gameplay->CoinsLost = 0;
}

}  // namespace

int32_t WinUI::MultiplierAt(float x) {
  float distance = std::abs(x);
  if (distance < 60) return 3;
  if (distance < 150) return 2;
  return 1;
}

int32_t WinUI::GiftStep(int32_t nextLevel) { return (nextLevel - 2) % 4; }

void WinUI::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("watchAdButton", watchAdButton);
  v("noThanksButton", noThanksButton);
  v("processUnlockGift", processUnlockGift);
  v("listUnlockGiftCircles", listUnlockGiftCircles);
  v("moneyAds", moneyAds);
  v("arrowXMoney", arrowXMoney);
  v("multiply", multiply);
  v("adsCliked", adsCliked);
  v("cardProcessPanel", cardProcessPanel);
  v("cardProcess", cardProcess);
}

void WinUI::Awake() {
  if (Button* b = watchAdButton.get()) b->onClick.AddListener([this] { WatchAd(); });
  if (Button* b = noThanksButton.get()) b->onClick.AddListener([this] { NoThanks(); });
}

void WinUI::Start() {
  const int32_t p = GiftStep(Profile::Level());
  Debug::Log(std::to_string(Profile::Level()) + "++" + std::to_string(p));
  for (size_t i = 0; i < listUnlockGiftCircles.size(); ++i)
    if (UnlockGiftCircle* circle = listUnlockGiftCircles[i].get(); circle && static_cast<int32_t>(i) <= p)
      circle->ShowComplete();
  if (p >= 0 && p <= 1 && static_cast<size_t>(p + 1) < listUnlockGiftCircles.size())
    if (UnlockGiftCircle* next = listUnlockGiftCircles[static_cast<size_t>(p + 1)].get()) next->ShowNext();
  if (Image* bar = processUnlockGift.get()) bar->SetFillAmount(static_cast<float>(p + 1) / 3.0f);

  if (GameObject* arrow = arrowXMoney.get()) {
    Transform* t = arrow->transform();
    tweener = Tweens::LocalMoveX(t, -kArrowReach, kArrowFirstLeg).SetEase(Ease::Linear).OnComplete([this, t] {
      tweener1 = Tweens::LocalMoveX(t, kArrowReach, kArrowSwing).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    });
  }
  if (Button* b = watchAdButton.get()) ScreenTweens::HeartBeat(b->transform(), 1.1f, 0.5f);
  if (GameObject* panel = cardProcessPanel.get()) panel->SetActive(true);
  if (CardProcess* card = cardProcess.get()) card->LoadCardProcess();
  Update();  // the offer is shown from the first frame on, not one frame late
}

void WinUI::Update() {
  // From the press of the video button the arrow stands and the multiplier shown is the one paid;
  // once the coins are paid the screen goes with the amount paid (the emptied counters read 0).
  if (adsCliked || _videoPending || _settled) return;
  if (GameObject* arrow = arrowXMoney.get()) multiply = MultiplierAt(arrow->transform()->localPosition().x);
  ShowAmount(Payout(multiply));
}

void WinUI::ShowAmount(int32_t coins) {
  if (Text* label = moneyAds.get()) label->SetText(Utility::Convert(static_cast<double>(coins)));
}

void WinUI::HoldArrow(bool hold) {
  for (const Tween* leg : {&tweener, &tweener1}) {
    if (hold) leg->Pause();
    else leg->Play();
  }
}

void WinUI::WatchAd() {
  if (_settled || _videoPending) return;
  _videoPending = true;
  HoldArrow(true);
  Ads::ShowRewardedVideo(kRewardPlace, [self = Ref<WinUI>(this)](RewardedVideoState state) {
    WinUI* screen = self.get();
    if (!screen) return;
    screen->_videoPending = false;
    if (state != RewardedVideoState::Watched || screen->_settled) {
      screen->HoldArrow(false);  // no reward: the arrow swings on and the offer follows it again
      return;
    }
    screen->_settled = true;
    SettleCoins(screen->multiply);
    screen->tweener.Kill();
    screen->tweener1.Kill();
    screen->adsCliked = true;
    screen->Close();
  });
}

void WinUI::NoThanks() {
  if (_settled || _videoPending) return;
  _settled = true;
  ShowAmount(Payout(1));
  SettleCoins(1);
  Ads::ShowInterstitial("level_" + std::to_string(Profile::Level()) + "_Win", [self = Ref<WinUI>(this)] {
    if (WinUI* screen = self.get()) screen->Close();
  });
}

void WinUI::Close() {
  if (_closing) return;
  _closing = true;
  SceneManager::ShowLoading([] {
    Tweens::KillAll();
    SceneManager::ReloadScene(SceneID::Gameplay);
    SceneManager::CloseScene(SceneID::WinUI);
    SceneManager::CloseScene(SceneID::GlobalUI);
  });
}

}  // namespace sr
