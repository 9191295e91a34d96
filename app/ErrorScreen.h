// What a window shows when the game cannot go on (broken or missing content): the reason in
// plain text on a dark screen, until the player closes the window. It is built into a world of
// its own, as the game's may be half-built.
#pragma once

#include <string>

namespace sr {

class GameObject;

// Builds the screen into the current world: a title, the message wrapped to the screen's width
// and a line saying how to leave. Returns its root (a canvas).
GameObject* BuildErrorScreen(const std::string& message);

}  // namespace sr
