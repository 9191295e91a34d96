#include "run/Collect2048.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"

#include <string>

namespace sr {
const DataConfig& Collect2048::dataConfig() { return Gameplay::Tuning(); }
const std::vector<ColorConfigByLevel>& Collect2048::colorConfigs() { return dataConfig().colorConfig; }

void Collect2048::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("skinTheme2", skinTheme2);
  v("skinBase", skinBase);
  v("currentLevel", currentLevel);
}

void Collect2048::TakenBy(ChildController& squad, GameObject& touched) {
  Char2048* pickup = touched.GetComponentInParent<Char2048>(true);
  if (pickup) squad.Stack(pickup->currentLevel);
  (pickup ? pickup->gameObject() : &touched)->SetActive(false);
}

void Collect2048::Start() {
  if (Char2048* level = GetComponent<Char2048>()) currentLevel = level->currentLevel;
  else Debug::LogError("[Collect2048] pickup '" + name() + "' has no Char2048: it keeps level " +
                       std::to_string(currentLevel));
  ShowModel();

  const ColorConfigByLevel* entry = dataConfig().FindColorConfig(currentLevel);
  if (!entry) {
    Debug::LogError("[Collect2048] " + Gameplay::TuningName() + ": colorConfig has no entry for level " + std::to_string(currentLevel) +
                    " (pickup '" + name() + "'): its body keeps its colour");
    return;
  }
  if (MeshRenderer* body = skinBase.get()) body->material()->SetColor(entry->color);
}

void Collect2048::ShowModel() {
  GameObject* group = skinTheme2.get();
  if (!group) return;
  group->SetActive(true);
  Transform* models = group->transform();
  for (Transform* child : models->children()) child->gameObject()->SetActive(false);
  if (currentLevel >= 0 && currentLevel < models->childCount()) {
    models->GetChild(currentLevel)->gameObject()->SetActive(true);
  } else {
    Debug::LogError("[Collect2048] pickup '" + name() + "' has " + std::to_string(models->childCount()) +
                    " numbered models: none for level " + std::to_string(currentLevel));
  }
}

}  // namespace sr
