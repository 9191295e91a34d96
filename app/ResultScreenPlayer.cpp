/*
 * Presses the buttons of the win and lose screens after a randomly varied wait. Tick finds the
 * open screen, decides once per screen between the plain button and the video offer, and hands the
 * tap to the ScreenTapper. ChoiceFor orders the two buttons, and PlainButton shares it to find the
 * plain one without any player state.
 */
#include "ResultScreenPlayer.h"

#include "framework/SceneManager.h"
#include "platform/Button.h"
#include "platform/Time.h"
#include "screens/LoseUI.h"
#include "screens/WinUI.h"

namespace sr {
namespace {

constexpr float kLookSeconds = 1.0f;   // a player reads the screen before pressing ...
constexpr float kLookJitter = 1.0f;    // ... up to this much longer
constexpr float kRetrySeconds = 8.0f;  // after this long without leaving, press the other button

// The open result screen, if any.
SceneBase* ResultScreen() {
  for (SceneID id : {SceneID::WinUI, SceneID::LoseUI})
    if (SceneBase* s = SceneManager::GetScene(id); s && s->gameObject()->activeInHierarchy()) return s;
  return nullptr;
}

}  // namespace

ResultScreenPlayer::ResultScreenPlayer(uint32_t seed, float videoChance)
    : random_(seed ^ 0x5eedu), videoChance_(videoChance) {}

Button* ResultScreenPlayer::PlainButton() {
  SceneBase* screen = ResultScreen();
  if (!screen) return nullptr;
  std::optional<Choice> choice = ChoiceFor(*screen, false);
  return choice ? choice->first : nullptr;
}

std::optional<ResultScreenPlayer::Choice> ResultScreenPlayer::ChoiceFor(SceneBase& screen, bool video) {
  Button* plain = nullptr;
  Button* offer = nullptr;
  if (auto* win = screen.As<WinUI>()) {
    if (win->settled()) return std::nullopt;
    plain = win->noThanksButton.get();
    offer = win->watchAdButton.get();
  } else if (auto* lose = screen.As<LoseUI>()) {
    if (lose->leaving()) return std::nullopt;
    plain = lose->retryButton.get();
    offer = lose->reviveButton.get();
  } else {
    return std::nullopt;
  }
  return video ? Choice{offer, plain} : Choice{plain, offer};
}

bool ResultScreenPlayer::Tick() {
  if (tapper_.Tick()) return true;  // the finger comes up from the last tap
  SceneBase* screen = ResultScreen();
  if (!screen) {
    // Forgetting the screen makes its next opening count as new, even if the same object is shown
    // again.
    screen_ = nullptr;
    return false;
  }
  if (screen != screen_.get()) {
    screen_ = screen;
    // Both draws happen once per screen and in this order; changing either alters what a given
    // seed plays.
    video_ = std::uniform_real_distribution<float>(0, 1)(random_) < videoChance_;
    look_ = kLookSeconds + std::uniform_real_distribution<float>(0, kLookJitter)(random_);
    seenFor_ = 0;
    taps_ = 0;
  }
  // The wait does not start until the scene manager is idle.
  if (!SceneManager::IsIdle()) return true;  // still opening
  seenFor_ += Time::unscaledDeltaTime();
  std::optional<Choice> choice = ChoiceFor(*screen, video_);
  if (!choice) return true;  // on its way out
  // With look_ at 1.4, taps fall due when seenFor_ reaches 1.4, 9.4 and 17.4; the first goes to
  // the preferred button, later ones to the other.
  if (seenFor_ < look_ + kRetrySeconds * static_cast<float>(taps_)) return true;
  // Without a tap point taps_ stays put, so the same button is tried again next frame.
  if (std::optional<Vec2> at = ScreenTapper::TapPoint(taps_ == 0 ? choice->first : choice->second)) {
    tapper_.Tap(*at);
    ++taps_;
  }
  return true;
}

}  // namespace sr
