/*
 * Finds where a button can be tapped and plays a tap as mouse events: Tap() queues the press and
 * the next Tick() the release, at the position kept in between. Tick() has to run before another
 * Tap(), or the pending release is lost.
 */
#include "ScreenTapper.h"

#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/World.h"

namespace sr {

bool ScreenTapper::FindButton(const std::string& name, Vec2* centre) {
  if (!World::Current()) return false;
  // The object named exactly so, else the first whose name contains it (a "FightButton (1)").
  Button* found = nullptr;
  for (Button* button : FindObjectsOfType<Button>(false)) {
    const std::string& objectName = button->gameObject()->name();
    if (!button->isActiveAndEnabled() || !button->interactable()) continue;
    if (objectName == name) {
      found = button;
      break;
    }
    if (!found && objectName.find(name) != std::string::npos) found = button;
  }
  if (!found) return false;
  *centre = RectTransform::Ensure(found->gameObject())->WorldBounds().center();
  return true;
}

std::optional<Vec2> ScreenTapper::TapPoint(Button* button) {
  if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return std::nullopt;
  Vec2 at = RectTransform::Ensure(button->gameObject())->WorldBounds().center();
  GameObject* hit = EventSystem::RaycastTop(at);
  // The ray may hit a child of the button, such as its label, so the walk up the parents looks for
  // the button's own object.
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == button->gameObject()) return at;
  return std::nullopt;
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
  // True also on the releasing frame, so a caller that waits for false does not press again in it.
  return true;
}

}  // namespace sr
