// The game booted on its own layouts in a headless world, with the screens opened over the
// gameplay screen through the screen manager and their buttons pressed by mouse clicks where a
// player would tap them.
#pragma once

#include "support/TestWorld.h"

#include "framework/SceneNames.h"
#include "platform/Object.h"

namespace sr {

class Button;
class Gameplay;
class SceneBase;

namespace test {

class ScreenTest : public WorldTest {
 protected:
  // Boots the game and waits for the first level (adverts last a fraction of a second).
  void SetUp() override;
  // Opens `id` and steps until it has played its entry; null when it did not appear.
  SceneBase* Open(SceneID id);
  template <class T>
  T* Open(SceneID id) {
    return dynamic_cast<T*>(Open(id));
  }
  // Clicks the middle of `button`; fails the test when something else would take the press.
  void Tap(Button* button);
  // Steps until the gameplay screen `before` is gone, a fresh one has placed its level and the
  // screen manager has done what the reload asked of it.
  bool WaitForReload(Gameplay* before, int frames = 600);
  // Steps `seconds` of real time (the advert pauses game time, not real time).
  void Wait(float seconds) { StepSeconds(seconds); }
  static bool IsOpen(SceneID id);
};

}  // namespace test
}  // namespace sr
