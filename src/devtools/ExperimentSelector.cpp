/*
 * Fills a list with one button per experiment group and keeps the active group's button from being
 * pressed. Start adds missing children, gives each its group through Init and calls Refresh, which
 * compares the buttons' groups with the active one. A click hides the list, so reopening it runs
 * OnEnable and marks the buttons anew.
 */
#include "devtools/ExperimentSelector.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sr {

void ExperimentButton::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("text", text);
  v("button", button);
}

void ExperimentButton::Init(ExperimentType experiment, ExperimentSelector* selector) {
  _experiment = experiment;
  if (Text* t = text.get()) t->SetText(EnumName(experiment));
  Button* b = button.get();
  if (!b) return;
  b->onClick.RemoveListener(clickListener_);  // bound once, whatever Init came before
  // The switch restarts the gameplay screen before the list is hidden, so the selector is looked
  // up through this Ref afterwards.
  Ref<ExperimentSelector> owner = selector;
  clickListener_ = b->onClick.AddListener([experiment, owner] {
    ExperimentManager::ChangeTest(experiment);
    if (ExperimentSelector* s = owner.get()) s->gameObject()->SetActive(false);
  });
}

void ExperimentButton::SetActive(bool active) {
  if (Button* b = button.get()) b->SetInteractable(!active);
}

void ExperimentButton::OnDestroy() {
  if (Button* b = button.get()) b->onClick.RemoveListener(clickListener_);
}

void ExperimentSelector::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("buttonTemplate", buttonTemplate);
}

void ExperimentSelector::Start() {
  _buttons.clear();
  const auto& groups = ExperimentManager::Experiments();
  Transform* parent = transform();
  // Children already present count: with two groups and one child, one copy is made.
  if (buttonTemplate) {
    while (parent->childCount() < static_cast<int>(groups.size())) Instantiate(*buttonTemplate, parent, false);
  }
  for (size_t g = 0; g < groups.size() && static_cast<int>(g) < parent->childCount(); ++g) {
    auto* button = parent->GetChild(static_cast<int>(g))->gameObject()->GetComponent<ExperimentButton>();
    if (!button) {
      Debug::LogError("[ExperimentSelector] '" + name() + "': child " + std::to_string(g) + " has no ExperimentButton");
      continue;
    }
    button->Init(groups[g], this);
    _buttons.push_back(button);
  }
  started_ = true;
  Refresh();
}

void ExperimentSelector::Refresh() {
  // OnEnable can run before Start; returning here also avoids drawing a group that early.
  if (!started_) return;
  ExperimentType active = ExperimentManager::ActiveExperiment();
  for (const auto& ref : _buttons)
    if (ExperimentButton* button = ref.get()) button->SetActive(button->Experiment() == active);
}

}  // namespace sr
