// A number pickup waiting on the track: a shooter model that shows its level's number and colour.
// The pickup's level is that of the Char2048 on the same object (canFire off); a squad shooter
// that touches the pickup adds a shooter of that level at the squad's tail and hides the pickup
// (TakenBy).
//
// Unlike a shooter, which picks its numbered model by the level's colorConfig entry id, a pickup
// shows child number `currentLevel` of skinTheme2: its models are authored in level order.
#pragma once

#include "platform/Component.h"

#include <vector>

namespace sr {

class ChildController;
class MeshRenderer;
struct ColorConfigByLevel;
struct DataConfig;

class Collect2048 final : public Behaviour {
  SR_COMPONENT(Collect2048)

  // ---- Fields ----
  Ref<GameObject> skinTheme2;   // the number-skin group: one numbered model per level, in order
  Ref<MeshRenderer> skinBase;   // the body, coloured by level
  int32_t currentLevel = 0;     // copied from the Char2048 on the same object at start

  // ---- Read-only properties ----
  static const DataConfig& dataConfig();
  static const std::vector<ColorConfigByLevel>& colorConfigs();  // DataConfig.colorConfig

  // A shooter of `squad` touched `touched`, an object tagged "Collect2048": the squad stacks a
  // shooter of the level of the Char2048 found on it or its parents, and that pickup (or, without
  // one, the touched object) leaves the track.
  static void TakenBy(ChildController& squad, GameObject& touched);

  // Shows the model and colour of the Char2048's level. A level without a model or without a
  // colorConfig entry is logged as a configuration error (the body keeps its colour).
  void Start() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void ShowModel();
};

}  // namespace sr
