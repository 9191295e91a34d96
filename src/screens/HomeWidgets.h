// Small steps the parts of the home overlay share on their optional widgets: a widget that the
// layout does not configure is simply skipped.
#pragma once

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "screens/ScreenTweens.h"

#include <string>

namespace sr::home_widgets {

inline void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.get()) g->SetActive(active);
}
template <class C>
void SetActive(const Ref<C>& c, bool active) {
  if (C* comp = c.get()) comp->gameObject()->SetActive(active);
}
inline bool VisibleInHierarchy(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

inline void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

// The squad of the current run, or null.
inline ChildController* Squad() {
  Gameplay* g = Gameplay::Instance();
  PlayerController* runner = g ? g->playerController.get() : nullptr;
  return runner ? runner->childController.get() : nullptr;
}

// A pulse that restarts from scale 1; `pulse` is the previous one of the same widget.
inline void RestartPulse(Tween& pulse, Transform* t, float scale, float duration) {
  pulse.Kill();
  if (!t) return;
  t->SetLocalScale(Vec3(1));
  pulse = ScreenTweens::HeartBeat(t, scale, duration);
}

// The analytics event "level_{Profile.Level}_{what}".
inline std::string LevelEvent(const std::string& what) {
  return "level_" + std::to_string(Profile::Level()) + "_" + what;
}

}  // namespace sr::home_widgets
