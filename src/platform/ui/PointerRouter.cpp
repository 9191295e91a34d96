#include "platform/ui/PointerRouter.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"

#include <algorithm>

namespace sr {
namespace {

constexpr int kMouseId = -1;

uint32_t BitOf(PointerEvent e) {
  switch (e) {
    case PointerEvent::Down: return kCallbackPointerDown;
    case PointerEvent::Up: return kCallbackPointerUp;
    case PointerEvent::Click: return kCallbackPointerClick;
    case PointerEvent::BeginDrag: return kCallbackBeginDrag;
    case PointerEvent::Drag: return kCallbackDrag;
    case PointerEvent::EndDrag: return kCallbackEndDrag;
  }
  return 0;
}

const char* NameOf(PointerEvent e) {
  switch (e) {
    case PointerEvent::Down: return "OnPointerDown";
    case PointerEvent::Up: return "OnPointerUp";
    case PointerEvent::Click: return "OnPointerClick";
    case PointerEvent::BeginDrag: return "OnBeginDrag";
    case PointerEvent::Drag: return "OnDrag";
    case PointerEvent::EndDrag: return "OnEndDrag";
  }
  return "";
}

void Call(Component* c, PointerEvent e, PointerEventData& d) {
  switch (e) {
    case PointerEvent::Down: c->OnPointerDown(d); return;
    case PointerEvent::Up: c->OnPointerUp(d); return;
    case PointerEvent::Click: c->OnPointerClick(d); return;
    case PointerEvent::BeginDrag: c->OnBeginDrag(d); return;
    case PointerEvent::Drag: c->OnDrag(d); return;
    case PointerEvent::EndDrag: c->OnEndDrag(d); return;
  }
}

bool HasHandler(const GameObject* go, uint32_t bit) {
  for (const auto& c : go->components())
    if ((c->callbacks() & bit) && c->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

bool PointerRouter::Execute(GameObject* object, PointerEvent event, PointerEventData& data) {
  if (!object) return false;
  uint32_t bit = BitOf(event);
  // Handlers may add or destroy components: collect first, call those still live.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : object->components())
    if ((c->callbacks() & bit) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
  for (const auto& ref : handlers) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) World::Invoke(c, NameOf(event), [&] { Call(c, event, data); });
  }
  return !handlers.empty();
}

GameObject* PointerRouter::HandlerOf(GameObject* object, PointerEvent event) {
  uint32_t bit = BitOf(event);
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    if (HasHandler(t->gameObject(), bit)) return t->gameObject();
  return nullptr;
}

GameObject* PointerRouter::ObjectUnder(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.hover.get();
  return nullptr;
}

PointerRouter::Pointer& PointerRouter::Find(int id, Vec2 position) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  Pointer& p = pointers_.emplace_back();
  p.id = id;
  p.position = position;
  return p;
}

void PointerRouter::Process(const InputSystem& input, const Raycaster& raycast) {
  std::erase_if(pointers_, [](const Pointer& p) { return p.released && p.id != kMouseId; });
  for (Pointer& p : pointers_) p.released = false;

  if (input.touchCount() > 0) {
    for (int i = 0; i < input.touchCount(); ++i) {
      const Touch& touch = input.GetTouch(i);
      bool isNew = std::none_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == touch.fingerId; });
      bool up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
      bool down = touch.phase == TouchPhase::Began || (isNew && up);  // a tap within one frame
      Update(Find(touch.fingerId, touch.position), touch.position, down, up, raycast);
    }
    // A mouse press from before the touches began still ends when the button goes up.
    for (Pointer& p : pointers_)
      if (p.id == kMouseId && p.pressed && !input.GetMouseButton(0)) Update(p, p.position, false, true, raycast);
    return;
  }
  Vec2 mouse = input.mousePosition();
  bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
  Pointer& m = Find(kMouseId, mouse);
  if (down && up && input.GetMouseButton(0)) {
    // Released and pressed again within one frame: the release comes first.
    Update(m, mouse, false, true, raycast);
    Update(m, mouse, true, false, raycast);
  } else {
    Update(m, mouse, down, up, raycast);
  }
}

void PointerRouter::Update(Pointer& p, Vec2 position, bool down, bool up, const Raycaster& raycast) {
  p.data.delta = position - p.position;
  p.position = position;
  p.data.position = position;
  p.hover = raycast(position);
  if (down && !p.pressed) Press(p);
  if (p.pressed) Move(p);
  if (up && p.pressed) Release(p);
  if (up && p.id != kMouseId) p.released = true;
}

void PointerRouter::Press(Pointer& p) {
  p.pressed = true;
  p.dragging = false;
  p.eligibleForClick = true;
  p.data.pressPosition = p.position;
  p.data.dragging = false;
  p.data.pointerPress = nullptr;
  p.press = nullptr;
  GameObject* hit = p.hover.get();
  // The press goes to the nearest object that handles it; the others up the chain never see it.
  GameObject* pressed = nullptr;
  for (Transform* t = hit ? hit->transform() : nullptr; t && !pressed; t = t->parent()) {
    p.data.pointerId = p.id;
    if (Execute(t->gameObject(), PointerEvent::Down, p.data)) pressed = t->gameObject();
  }
  if (!pressed) pressed = HandlerOf(hit, PointerEvent::Click);
  p.press = pressed;
  p.drag = HandlerOf(hit, PointerEvent::Drag);
}

void PointerRouter::Move(Pointer& p) {
  if (!p.drag || p.data.delta == Vec2(0)) return;
  if (!p.dragging) {
    Vec2 moved = p.position - p.data.pressPosition;
    if (glm::dot(moved, moved) < static_cast<float>(dragThreshold_ * dragThreshold_)) return;
    p.dragging = true;
    p.data.dragging = true;
    Send(p, p.drag, PointerEvent::BeginDrag);
  }
  if (p.press != p.drag) {
    // The drag takes the pointer over from the pressed object: it is let go without a click.
    Send(p, p.press, PointerEvent::Up);
    p.eligibleForClick = false;
    p.press = nullptr;
  }
  Send(p, p.drag, PointerEvent::Drag);
}

void PointerRouter::Release(Pointer& p) {
  Send(p, p.press, PointerEvent::Up);
  GameObject* clickHandler = HandlerOf(p.hover.get(), PointerEvent::Click);
  if (p.eligibleForClick && p.press && p.press.get() == clickHandler) Send(p, p.press, PointerEvent::Click);
  if (p.dragging) Send(p, p.drag, PointerEvent::EndDrag);
  p.pressed = false;
  p.dragging = false;
  p.eligibleForClick = false;
  p.data.dragging = false;
  p.press = nullptr;
  p.drag = nullptr;
}

void PointerRouter::Send(Pointer& p, const Ref<GameObject>& target, PointerEvent event) {
  GameObject* go = target.get();
  if (!go) return;
  p.data.pointerId = p.id;
  p.data.position = p.position;
  p.data.pointerPress = p.press.get();
  Execute(go, event, p.data);
}

}  // namespace sr
