// SDL's mouse and keys in the game's terms, shared by the desktop and browser backends.
#pragma once

#include "platform/Input.h"
#include "platform/Math.h"

#include <SDL_events.h>

#include <cstdint>

namespace sr {

// The game's key for an SDL key; KeyCode::None for keys the game has no name for. Android's back
// button is Escape, the back key everywhere else.
KeyCode MapSdlKey(SDL_Keycode key);
// 0 left, 1 right, 2 middle; -1 for the other buttons.
int MapSdlButton(uint8_t button);

// Screen pixels (y up from the bottom edge) of a window `points` in size that shows a drawing
// surface of `drawable` pixels (larger on high-density screens).
struct SdlScreenMapping {
  glm::ivec2 points{1}, drawable{1};
  Vec2 FromWindow(float x, float y) const;  // a window position, in points from the top-left
  Vec2 FromFinger(float x, float y) const;  // a finger position, 0..1 from the top-left
};

// Queues SDL's mouse and key events into `input`, leaving out the mouse events SDL makes up from
// touches (each backend reads the fingers itself) and key repeats. False for other events.
bool QueueSdlMouseOrKey(const SDL_Event& e, const SdlScreenMapping& screen, InputSystem& input);

}  // namespace sr
