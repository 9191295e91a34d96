// The developer's level list: one row per entry of the level list, drawn by the virtualised
// vertical list; tapping a row makes that level the next one and reloads the gameplay screen.
#pragma once

#include "devtools/OptimizedScrollView.h"
#include "platform/Button.h"
#include "platform/Text.h"

namespace sr {

class LevelSelector : public OptimizedScrollViewY {
  SR_COMPONENT(LevelSelector)
  // Builds the rows for the level list.
  void Start() override;
  // Jumps to the current level's row (before the first start there are no rows: the list opens
  // at the top).
  void OnEnable() override;
};

// One row: "12 - Level12"; the current level's row cannot be pressed.
class LevelButton : public OptimizedScrollItem {
  SR_COMPONENT(LevelButton)
  Ref<Text> text;
  Ref<Button> button;

  int32_t index() const { return _index; }

  void Reflect(FieldVisitor& v) override;
  // Binds the button: the row's level becomes Profile::Level, the gameplay screen reloads and
  // the list closes.
  void Start() override;
  void OnDestroy() override;
  void OnVisible(int32_t index) override;

 private:
  void Choose();
  int32_t _index = 0;
  int clickListener_ = 0;
};

}  // namespace sr
