/*
 * Turns presses in the screen corners into progress through a fixed sequence, then shows a canvas
 * whose buttons act on the run. Update maps a press to a zone through ZoneOf and moves _counter on
 * or back to zero; the last match enables the canvas, which also ends the counting. Awake ties the
 * buttons to their actions through Bind, and OnDestroy undoes this from listeners_.
 */
#include "devtools/CheatMenu.h"

#include "devtools/CheatSettings.h"
#include "framework/Config.h"
#include "framework/Profile.h"
#include "platform/Canvas.h"
#include "platform/Input.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"

#include <string_view>

namespace sr {
namespace {

constexpr float kCornerBand = 100;  // reference units from each edge

// The parse result is dropped here; the static_assert below is what stops a build whose setting
// does not parse.
constexpr RevealSequence ParsedSequence() {
  RevealSequence sequence{};
  ParseRevealSequence(build::kCheatRevealSequence, sequence);
  return sequence;
}
constexpr bool SequenceSettingIsValid() {
  RevealSequence sequence{};
  return ParseRevealSequence(build::kCheatRevealSequence, sequence);
}
static_assert(SequenceSettingIsValid(),
              "SR_CHEAT_SEQUENCE must be ten corner names (TL TR BL BR) in exactly four runs");

}  // namespace

TapZone ZoneOf(Vec2 position, Vec2 screenSize) {
  // Written as a negation so that a NaN size also gives None.
  if (!(screenSize.x > 0 && screenSize.y > 0)) return TapZone::None;
  const float scale = Canvas::ScreenScale(screenSize.x, screenSize.y);
  // With the 1080-unit width, a 540 × 960 screen has scale 0.5: a tap at (30, 940) becomes (60,
  // 1880), left of 100 and above 1820, so TopLeft. A tap in only one band is None.
  const Vec2 p = position / scale, size = screenSize / scale;
  bool left = p.x < kCornerBand, right = p.x > size.x - kCornerBand;
  bool bottom = p.y < kCornerBand, top = p.y > size.y - kCornerBand;
  if (bottom && left) return TapZone::BottomLeft;
  if (bottom && right) return TapZone::BottomRight;
  if (top && left) return TapZone::TopLeft;
  if (top && right) return TapZone::TopRight;
  return TapZone::None;
}

const RevealSequence& CheatMenu::Sequence() {
  static constexpr RevealSequence sequence = ParsedSequence();
  return sequence;
}

void CheatMenu::Reflect(FieldVisitor& v) {
  Singleton::Reflect(v);
  v("canvas", canvas);
  v("restartButton", restartButton);
  v("prevButton", prevButton);
  v("nextButton", nextButton);
  v("levelButton", levelButton);
  v("levelSelector", levelSelector);
  v("experimentButton", experimentButton);
  v("experimentSelector", experimentSelector);
}

void CheatMenu::Awake() {
  Bind(restartButton.get(), &CheatMenu::Restart);
  Bind(prevButton.get(), &CheatMenu::PreviousLevel);
  Bind(nextButton.get(), &CheatMenu::NextLevel);
  Bind(levelButton.get(), &CheatMenu::ToggleLevels);
  Bind(experimentButton.get(), &CheatMenu::ToggleExperiments);
  if (levelSelector) levelSelector->gameObject()->SetActive(false);
  if (experimentSelector) experimentSelector->gameObject()->SetActive(false);
}

void CheatMenu::OnDestroy() {
  // The listeners capture this menu's raw pointer, so they must be removed before it goes away; a
  // null button is skipped.
  for (auto& [button, id] : listeners_)
    if (Button* b = button.get()) b->onClick.RemoveListener(id);
  listeners_.clear();
  Singleton::OnDestroy();
}

void CheatMenu::Bind(Button* button, void (CheatMenu::*action)()) {
  if (!button) return;
  int id = button->onClick.AddListener([this, action] { (this->*action)(); });
  listeners_.emplace_back(button, id);
}

void CheatMenu::Update() {
  if (revealed() || !Config::CheatEnabled() || !Input::GetMouseButtonDown(0)) return;
  TapZone zone = ZoneOf(Input::mousePosition(), Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  // A wrong tap starts over from nothing, even one in the sequence's first corner.
  if (_counter < static_cast<int32_t>(kRevealTaps) && zone == Sequence()[static_cast<size_t>(_counter)]) {
    ++_counter;
    // Without a canvas the count stays at ten and nothing is revealed; the next press then fails
    // the bound check above, which also guards the array index, and resets it to zero.
    if (_counter == static_cast<int32_t>(kRevealTaps) && canvas) {
      canvas->SetEnabled(true);
      Gameplay::RevealDeveloperButtons();
    }
  } else {
    _counter = 0;
  }
}

// Each restart closes what stands over the run (a lose screen would stay up and block the drag).
void CheatMenu::Restart() { RunScreens::RestartLevel(); }

void CheatMenu::PreviousLevel() {
  Profile::SetLevel(Profile::Level() - 1);  // the profile keeps it at 1 or more
  RunScreens::RestartLevel();
}

void CheatMenu::NextLevel() {
  Profile::SetLevel(Profile::Level() + 1);
  RunScreens::RestartLevel();
}

// Flips the list's own flag, so a hidden parent does not affect the result.
void CheatMenu::Toggle(Component* list) {
  if (!list) return;
  GameObject* go = list->gameObject();
  go->SetActive(!go->activeSelf());
}

void CheatMenu::ToggleLevels() { Toggle(levelSelector.get()); }
void CheatMenu::ToggleExperiments() { Toggle(experimentSelector.get()); }

}  // namespace sr
