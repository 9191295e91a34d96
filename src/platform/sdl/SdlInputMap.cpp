#include "platform/sdl/SdlInputMap.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

namespace sr {

KeyCode MapSdlKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    default: return KeyCode::None;
  }
}

int MapSdlButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

Vec2 SdlScreenMapping::FromWindow(float x, float y) const {
  float sx = points.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(points.x) : 1.0f;
  float sy = points.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(points.y) : 1.0f;
  return Vec2(x * sx, static_cast<float>(drawable.y) - y * sy);
}

Vec2 SdlScreenMapping::FromFinger(float x, float y) const {
  return Vec2(x * static_cast<float>(drawable.x), (1.0f - y) * static_cast<float>(drawable.y));
}

bool QueueSdlMouseOrKey(const SDL_Event& e, const SdlScreenMapping& screen, InputSystem& input) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.QueueMouseMove(screen.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = MapSdlButton(e.button.button);
      if (e.button.which != SDL_TOUCH_MOUSEID && button >= 0)
        input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                               screen.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = MapSdlKey(e.key.keysym.sym);
      if (!e.key.repeat && key != KeyCode::None) input.QueueKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    default: return false;
  }
}

}  // namespace sr
