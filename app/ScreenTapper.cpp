#include "ScreenTapper.h"

#include "framework/SceneManager.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "screens/LoseUI.h"
#include "screens/WinUI.h"

namespace sr {
namespace {

constexpr float kLookSeconds = 1.2f;   // a player reads the screen before pressing ...
constexpr float kLookJitter = 1.4f;    // ... up to this much longer (where the win arrow stops varies)
constexpr float kRetrySeconds = 8.0f;  // after this long without leaving, press the other button

bool Within(const GameObject* hit, const GameObject* object) {
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == object) return true;
  return false;
}

// The open result screen, if any.
SceneBase* ResultScreen() {
  for (SceneID id : {SceneID::WinUI, SceneID::LoseUI})
    if (SceneBase* s = SceneManager::GetScene(id); s && s->gameObject()->activeInHierarchy()) return s;
  return nullptr;
}

}  // namespace

ScreenTapper::ScreenTapper(uint32_t seed, float videoChance) : random_(seed ^ 0x5eedu), videoChance_(videoChance) {}

std::optional<Vec2> ScreenTapper::TapPoint(Button* button) {
  if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return std::nullopt;
  RectTransform* rect = button->GetComponent<RectTransform>();
  if (!rect) return std::nullopt;
  Vec2 at = rect->WorldBounds().center();
  if (!Within(EventSystem::RaycastTop(at), button->gameObject())) return std::nullopt;
  return at;
}

Button* ScreenTapper::PlainButton() {
  SceneBase* screen = ResultScreen();
  if (!screen) return nullptr;
  std::optional<Choice> choice = ChoiceFor(*screen, false);
  return choice ? choice->first : nullptr;
}

std::optional<ScreenTapper::Choice> ScreenTapper::ChoiceFor(SceneBase& screen, bool video) {
  Button* plain = nullptr;
  Button* offer = nullptr;
  if (auto* win = dynamic_cast<WinUI*>(&screen)) {
    if (win->settled()) return std::nullopt;
    plain = win->noThanksButton.get();
    offer = win->watchAdButton.get();
  } else if (auto* lose = dynamic_cast<LoseUI*>(&screen)) {
    if (lose->leaving()) return std::nullopt;
    plain = lose->retryButton.get();
    offer = lose->reviveButton.get();
  } else {
    return std::nullopt;
  }
  return video ? Choice{offer, plain} : Choice{plain, offer};
}

bool ScreenTapper::Tick() {
  if (held_) {
    World::Current()->input().QueueMouseButton(0, false, *held_);
    held_.reset();
    return true;
  }
  SceneBase* screen = ResultScreen();
  if (!screen) {
    screen_ = nullptr;
    return false;
  }
  if (screen != screen_.get()) {
    screen_ = screen;
    video_ = std::uniform_real_distribution<float>(0, 1)(random_) < videoChance_;
    look_ = kLookSeconds + std::uniform_real_distribution<float>(0, kLookJitter)(random_);
    seenFor_ = 0;
    taps_ = 0;
  }
  if (!SceneManager::IsIdle()) return true;  // still opening
  seenFor_ += Time::unscaledDeltaTime();
  std::optional<Choice> choice = ChoiceFor(*screen, video_);
  if (!choice) return true;  // on its way out
  float due = look_ + kRetrySeconds * static_cast<float>(taps_);
  if (seenFor_ < due) return true;
  Button* button = taps_ == 0 ? choice->first : choice->second;
  if (std::optional<Vec2> at = TapPoint(button)) {
    Tap(*at);
    ++taps_;
  }
  return true;
}

void ScreenTapper::Tap(Vec2 at) {
  InputSystem& input = World::Current()->input();
  input.QueueMouseMove(at);
  input.QueueMouseButton(0, true, at);
  held_ = at;
}

}  // namespace sr
