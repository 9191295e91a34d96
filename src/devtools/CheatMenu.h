// The hidden developer menu: restart the level, step to the previous or next level, and open the
// level list and the experiment list. It stays invisible (its canvas disabled) until the reveal
// sequence is tapped over the screen corners, and only while Config::CheatEnabled() is on; once
// revealed it stays for as long as the menu object lives.
//
// The menu object sits in the boot layout, which is never unloaded, so it lives for the whole
// process; its canvas draws above every screen and the loading shield. The reveal sequence is the
// build setting SR_CHEAT_SEQUENCE (see CheatTapZones.h).
#pragma once

#include "devtools/CheatTapZones.h"
#include "devtools/ExperimentSelector.h"
#include "devtools/LevelSelector.h"
#include "framework/Singleton.h"
#include "platform/Button.h"
#include "platform/Canvas.h"

#include <cstdint>

namespace sr {

class CheatMenu : public Singleton<CheatMenu> {
  SR_COMPONENT(CheatMenu)
  Ref<Canvas> canvas;  // the menu; disabled until revealed
  Ref<Button> restartButton, prevButton, nextButton, levelButton;
  Ref<LevelSelector> levelSelector;  // hidden at start
  Ref<Button> experimentButton;
  Ref<ExperimentSelector> experimentSelector;  // hidden at start

  // Taps of the reveal sequence matched so far (0 .. 10).
  int32_t counter() const { return _counter; }
  bool revealed() const { return canvas && canvas->enabled(); }
  // The build's reveal sequence.
  static const RevealSequence& Sequence();

  void Reflect(FieldVisitor& v) override;
  // Binds the buttons and hides both lists.
  void Awake() override;
  // Counts reveal taps while the menu is hidden.
  void Update() override;
  void OnDestroy() override;

 private:
  void Bind(Button* button, void (CheatMenu::*action)());
  void Restart();
  void PreviousLevel();
  void NextLevel();
  void ToggleLevels();
  void ToggleExperiments();
  static void Toggle(Component* list);

  int32_t _counter = 0;
  std::vector<std::pair<Ref<Button>, int>> listeners_;
};

}  // namespace sr
