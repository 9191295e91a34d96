// The lose screen: it keeps the coins collected in the run, shows the progress towards the next
// gift and offers two ways back into the same level: retry after an interstitial, or revive for
// a rewarded video. Both credit the run's coins, cover the screen and reload the gameplay screen
// on the same level (the level counter was not advanced by the loss).
//
// The profile is credited once: after the first way out is taken the buttons do nothing more.
#pragma once

#include "framework/SceneBase.h"
#include "platform/Tween.h"

#include <cstdint>
#include <vector>

namespace sr {

class Button;
class Image;
class UnlockGiftCircle;

class LoseUI final : public Scene {
  SR_COMPONENT(LoseUI)
  static constexpr const char* kRewardPlace = "Revive";
  static constexpr float kReviveSeconds = 3;  // the revive countdown ring fills in this time

  Ref<Button> retryButton;   // replay after an interstitial
  Ref<Button> reviveButton;  // replay for a rewarded video
  std::vector<Ref<UnlockGiftCircle>> listUnlockGiftCircles;  // the gift steps, in order
  Ref<Image> processUnlockGift;  // gift progress bar (fill 0..1)
  Ref<GameObject> Lose;      // the lose panel
  Ref<GameObject> Revive;    // the revive panel with its countdown
  Ref<Image> reviveCountDown;  // countdown ring (fill amount)
  Tween _tweener;

  // The gift step of the level just lost (from 1): 0..2.
  static int32_t GiftStep(int32_t level);
  // Shows the revive countdown: the ring fills over 3 s, then the lose panel replaces it.
  void ReviveCountDown();
  bool leaving() const { return _leaving; }

  void Awake() override;
  void Start() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void Retry();
  void WatchRevive();
  void Replay();

  bool _leaving = false;       // a way out was taken; the coins are credited at its end
  bool _videoPending = false;  // a rewarded request is out; presses wait for its result
};

}  // namespace sr
