// The win screen: it settles the run's coins into the profile, offers to multiply them for a
// rewarded video (a swinging arrow picks x1, x2 or x3), shows the progress towards the next gift
// and the next gun card, and then reloads the gameplay screen for the next level.
//
// Opened by the run one second after a win, once the level counter has been advanced and the win
// bonus added to Gameplay::CoinsEarned(). The profile is credited exactly once, by whichever
// button leads out; after that the screen takes no further presses.
#pragma once

#include "framework/SceneBase.h"
#include "platform/Tween.h"

#include <cstdint>
#include <vector>

namespace sr {

class Button;
class CardProcess;
class Image;
class Text;
class UnlockGiftCircle;

class WinUI final : public Scene {
  SR_COMPONENT(WinUI)
  static constexpr const char* kRewardPlace = "WinBonusGems";
  static constexpr float kArrowReach = 200;     // the arrow swings between -200 and +200 (local X)
  static constexpr float kArrowFirstLeg = 0.7f;  // s from the configured start to -200
  static constexpr float kArrowSwing = 1.4f;    // s from one end to the other

  Ref<Button> watchAdButton;   // multiplies the reward for a rewarded video
  Ref<Button> noThanksButton;  // takes the plain reward
  Ref<Image> processUnlockGift;  // gift progress bar (fill 0..1)
  std::vector<Ref<UnlockGiftCircle>> listUnlockGiftCircles;  // the gift steps, in order
  Ref<Text> moneyAds;          // coins the offer pays: multiplier × coins earned − coins spent on guns
  Ref<GameObject> arrowXMoney; // the arrow over the multiplier scale
  int32_t multiply = 1;        // current multiplier, 1..3
  bool adsCliked = false;      // the video reward was granted: the multiplier is frozen
  Ref<GameObject> cardProcessPanel;  // the card progress panel
  Ref<CardProcess> cardProcess;      // fills the next gun card
  Tween tweener, tweener1;     // first leg and looping leg of the arrow
  Tween giftTf;

  // The multiplier for the arrow at local X `x`: 3 within 60 of the middle, 2 within 150, else 1.
  static int32_t MultiplierAt(float x);
  // The gift step of the level to play next (the won level is one less): 0..3.
  static int32_t GiftStep(int32_t nextLevel);
  // True once the run's coins went into the profile (a button led out).
  bool settled() const { return _settled; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void WatchAd();
  void HoldArrow(bool hold);  // pauses (or resumes) both legs of the arrow's swing
  void NoThanks();
  void ShowAmount(int32_t coins);  // the coins offered, or paid
  void Close();

  bool _settled = false;       // the coins are in the profile; the buttons do nothing more
  bool _closing = false;       // the loading cover is coming up
  bool _videoPending = false;  // a rewarded request is out: presses wait for its result and the
                               // arrow and the multiplier stand as they were at the press
};

}  // namespace sr
