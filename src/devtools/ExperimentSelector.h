// The developer's experiment list: one button per A/B group; the active group's button cannot
// be pressed, the others switch to their group and close the list.
#pragma once

#include "devtools/ExperimentManager.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Text.h"

#include <vector>

namespace sr {

class ExperimentSelector;

class ExperimentButton : public Behaviour {
  SR_COMPONENT(ExperimentButton)
  Ref<Text> text;
  Ref<Button> button;

  ExperimentType Experiment() const { return _experiment; }

  // Shows the group's name and binds the button to switch to it and hide `selector`.
  void Init(ExperimentType experiment, ExperimentSelector* selector);
  // The active group's button is not interactable.
  void SetActive(bool active);

  void Reflect(FieldVisitor& v) override;
  void OnDestroy() override;

 private:
  ExperimentType _experiment = ExperimentType::Origin;
  int clickListener_ = 0;
};

class ExperimentSelector : public Behaviour {
  SR_COMPONENT(ExperimentSelector)
  // Copied under the selector until there is one child per group; may be the first child.
  Ref<ExperimentButton> buttonTemplate;

  const std::vector<Ref<ExperimentButton>>& buttons() const { return _buttons; }
  // Marks the active group's button (nothing before the selector has started).
  void Refresh();

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override { Refresh(); }

 private:
  std::vector<Ref<ExperimentButton>> _buttons;
  bool started_ = false;
};

}  // namespace sr
