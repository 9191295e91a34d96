#include "ScreenTapper.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace sr {

bool ScreenTapper::FindButton(const std::string& name, Vec2* centre) {
  if (!World::Current()) return false;
  for (Button* button : FindObjectsOfType<Button>(false)) {
    GameObject* go = button->gameObject();
    if (go->name() != name || !button->isActiveAndEnabled() || !button->interactable()) continue;
    *centre = RectTransform::Ensure(go)->WorldBounds().center();
    return true;
  }
  return false;
}

void ScreenTapper::Tap(Vec2 at) {
  at_ = at;
  down_ = true;
  InputSystem& input = World::Current()->input();
  input.QueueMouseMove(at);
  input.QueueMouseButton(0, true, at);
}

bool ScreenTapper::Tick() {
  if (!down_) return false;
  down_ = false;
  World::Current()->input().QueueMouseButton(0, false, at_);
  return true;
}

}  // namespace sr
