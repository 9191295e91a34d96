// Taps interface buttons for the autoplay player the way a finger does: a press on the button's
// centre this frame, the release there the next, both through the world's input queue.
#pragma once

#include "platform/Math.h"

#include <optional>
#include <string>

namespace sr {

class Button;

class ScreenTapper {
 public:
  // The screen centre (pixels) of the shown, interactable button on an object named `name` (or,
  // failing that, whose name contains it); false when there is none.
  static bool FindButton(const std::string& name, Vec2* centre);
  // Where a tap lands on `button`: the middle of its rectangle, when the button is interactable
  // and nothing else takes presses there (a cover, an advert, a popup). Empty otherwise.
  static std::optional<Vec2> TapPoint(Button* button);
  // Queues the press (this frame) of a tap at `at`; Tick() releases it on the next frame.
  void Tap(Vec2 at);
  // Completes a tap in progress; true while one is in progress.
  bool Tick();
  bool busy() const { return down_; }

 private:
  bool down_ = false;
  Vec2 at_{0};
};

}  // namespace sr
