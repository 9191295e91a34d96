// Input: touches, the mouse (the finger on a desktop), keys and the back key.
//
// Screen coordinates are pixels with y growing upwards from the bottom edge. Platform backends,
// tests and the autoplay player all queue events into InputSystem; the queue is applied at the
// start of the next frame, so game code sees the same state for the whole frame.
#pragma once

#include "platform/Math.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <vector>

namespace sr {

class GameObject;

// Key codes (the usual desktop numbering; letters are lower-case ASCII). Layouts name them by
// member ("Space", "R").
SR_ENUM(KeyCode,
  None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12)

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

// What an interface element is told about a pointer (mouse: id -1; touches: their finger id).
struct PointerEventData {
  int pointerId = -1;
  Vec2 position{0};
  Vec2 delta{0};
  Vec2 pressPosition{0};
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // the element that received the press (current call only)
};

// One input event as it is queued: what a session recording keeps and plays back.
struct InputEvent {
  enum class Kind : int32_t { MouseMove, MouseButton, Key, Touch, ScreenSize };
  Kind kind = Kind::MouseMove;
  int a = 0;           // button, key, finger id, width
  int b = 0;           // down flag, touch phase, height
  Vec2 position{0};
  bool operator==(const InputEvent&) const = default;
};

class InputSystem {
 public:
  // ---- Injection (backends, tests, the autoplay player) ----
  void Queue(const InputEvent& event) { queue_.push_back(event); }
  void QueueMouseMove(Vec2 position);
  void QueueMouseButton(int button, bool down, Vec2 position);
  void QueueKey(KeyCode key, bool down);
  void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
  void QueueScreenSize(int width, int height);

  // Applies the queued events; called by the world at the start of the frame.
  void BeginFrame();
  // The events BeginFrame applied this frame, in the order they were queued.
  const std::vector<InputEvent>& appliedEvents() const { return applied_; }

  // ---- State of this frame ----
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  Vec2 mousePosition() const { return mousePosition_; }
  bool GetMouseButton(int button) const { return Bit(mouseHeld_, button); }
  bool GetMouseButtonDown(int button) const { return Bit(mouseDown_, button); }
  bool GetMouseButtonUp(int button) const { return Bit(mouseUp_, button); }
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool anyKeyDown() const { return !keysDown_.empty() || mouseDown_ != 0; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }

 private:
  using EventKind = InputEvent::Kind;
  using Event = InputEvent;
  static bool Bit(uint32_t mask, int b) { return b >= 0 && b < 32 && (mask >> b) & 1u; }
  static bool Contains(const std::vector<KeyCode>& v, KeyCode k);

  std::vector<Event> queue_;
  std::vector<Event> applied_;
  std::vector<Touch> touches_;
  Vec2 mousePosition_{0};
  uint32_t mouseHeld_ = 0, mouseDown_ = 0, mouseUp_ = 0;
  std::vector<KeyCode> keysHeld_, keysDown_, keysUp_;
  int screenWidth_ = 540, screenHeight_ = 960;
};

// Static facade over the current world's input.
class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The platform's back button (Escape on a desktop) went down this frame.
  static bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }
};

// Screen size in pixels (window or off-screen target).
class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace sr
