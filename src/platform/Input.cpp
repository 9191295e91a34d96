#include "platform/Input.h"

#include "platform/World.h"

#include <algorithm>

namespace sr {

void InputSystem::QueueMouseMove(Vec2 position) { queue_.push_back({EventKind::MouseMove, 0, 0, position}); }
void InputSystem::QueueMouseButton(int button, bool down, Vec2 position) {
  queue_.push_back({EventKind::MouseButton, button, down ? 1 : 0, position});
}
void InputSystem::QueueKey(KeyCode key, bool down) {
  queue_.push_back({EventKind::Key, static_cast<int>(key), down ? 1 : 0, {}});
}
void InputSystem::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
  queue_.push_back({EventKind::Touch, fingerId, static_cast<int>(phase), position});
}
void InputSystem::QueueScreenSize(int width, int height) {
  queue_.push_back({EventKind::ScreenSize, width, height, {}});
}

bool InputSystem::Contains(const std::vector<KeyCode>& v, KeyCode k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}
bool InputSystem::GetKey(KeyCode key) const { return Contains(keysHeld_, key); }
bool InputSystem::GetKeyDown(KeyCode key) const { return Contains(keysDown_, key); }
bool InputSystem::GetKeyUp(KeyCode key) const { return Contains(keysUp_, key); }

void InputSystem::BeginFrame() {
  mouseDown_ = mouseUp_ = 0;
  keysDown_.clear();
  keysUp_.clear();
  // Touches that ended last frame are gone; the others are stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }

  for (const Event& e : queue_) {
    switch (e.kind) {
      case EventKind::MouseMove:
        mousePosition_ = e.position;
        break;
      case EventKind::MouseButton: {
        mousePosition_ = e.position;
        if (e.a < 0 || e.a >= 32) break;
        uint32_t bit = 1u << e.a;
        if (e.b) {
          mouseDown_ |= bit;
          mouseHeld_ |= bit;
        } else {
          mouseUp_ |= bit;
          mouseHeld_ &= ~bit;
        }
        break;
      }
      case EventKind::Key: {
        auto key = static_cast<KeyCode>(e.a);
        if (e.b) {
          if (!Contains(keysHeld_, key)) {
            keysHeld_.push_back(key);
            keysDown_.push_back(key);
          }
        } else if (Contains(keysHeld_, key)) {
          std::erase(keysHeld_, key);
          keysUp_.push_back(key);
        }
        break;
      }
      case EventKind::Touch: {
        auto phase = static_cast<TouchPhase>(e.b);
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.a; });
        if (it == touches_.end() || phase == TouchPhase::Began) {
          Touch fresh{e.a, e.position, Vec2(0), TouchPhase::Began};
          if (it == touches_.end()) {
            touches_.push_back(fresh);
            it = touches_.end() - 1;
          } else {
            *it = fresh;
          }
          if (phase == TouchPhase::Began) break;
        }
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // A touch that began this frame reports Began for the whole frame unless it also ended.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) it->phase = phase;
        else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
      }
      case EventKind::ScreenSize:
        screenWidth_ = e.a;
        screenHeight_ = e.b;
        break;
    }
  }
  applied_.swap(queue_);
  queue_.clear();
}

namespace {
InputSystem& I() { return World::Current()->input(); }
}  // namespace

int Input::touchCount() { return I().touchCount(); }
Touch Input::GetTouch(int index) { return I().GetTouch(index); }
Vec2 Input::mousePosition() { return I().mousePosition(); }
bool Input::GetMouseButton(int b) { return I().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return I().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return I().GetMouseButtonUp(b); }
bool Input::GetKey(KeyCode k) { return I().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return I().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return I().GetKeyUp(k); }
int Screen::width() { return I().screenWidth(); }
int Screen::height() { return I().screenHeight(); }

}  // namespace sr
