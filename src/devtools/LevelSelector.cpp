#include "devtools/LevelSelector.h"

#include "framework/LevelManager.h"
#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "run/RunScreens.h"

namespace sr {

void LevelSelector::Start() {
  Init(static_cast<int32_t>(LevelManager::Levels()->size()));
}

void LevelSelector::OnEnable() {
  MoveTo(Profile::Level() - 1);
}

void LevelButton::Reflect(FieldVisitor& v) {
  OptimizedScrollItem::Reflect(v);
  v("text", text);
  v("button", button);
}

void LevelButton::Start() {
  if (Button* b = button.get()) clickListener_ = b->onClick.AddListener([this] { Choose(); });
}

void LevelButton::OnDestroy() {
  if (Button* b = button.get()) b->onClick.RemoveListener(clickListener_);
}

void LevelButton::OnVisible(int32_t index) {
  _index = index;
  if (Button* b = button.get()) b->SetInteractable(Profile::Level() != index + 1);
  LevelManager::List levels = LevelManager::Levels();
  std::string label;
  if (index >= 0 && static_cast<size_t>(index) < levels->size())
    label = std::to_string(index + 1) + " - " + (*levels)[static_cast<size_t>(index)];
  if (Text* t = text.get()) t->SetText(std::move(label));
}

void LevelButton::Choose() {
  Profile::SetLevel(_index + 1);
  RunScreens::RestartLevel();
  if (auto* selector = GetComponentInParent<LevelSelector>()) selector->gameObject()->SetActive(false);
}

}  // namespace sr
