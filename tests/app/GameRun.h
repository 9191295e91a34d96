// The whole game in a headless test world: the boot layout opens the gameplay screen on a level
// the test writes (a straight track along +z with the items it lists, then the game's own finish
// section), and the test plays it through injected input, as a player or the autoplay player.
#pragma once

#include "support/TestWorld.h"

#include <string>
#include <vector>

namespace sr {

class Char2048;
class Gameplay;

namespace test {

// One item of a test level, placed by distance along the track and offset across it.
struct LevelItem {
  std::string prefab;   // e.g. "Prefabs/Gates/Lvx2"
  float distance = 0;
  float offset = 0;
  std::string set;      // the nested prefab's "set" overrides as JSON, or ""
};

class GameRunTest : public WorldTest {
 protected:
  // Writes Levels.csv naming one level, "TestRun", with these items and its finish point
  // `finishAt` units along a straight track, then boots the game on it.
  void BootOnLevel(const std::vector<LevelItem>& items, float finishAt = 70);
  // Boots the game on the shipped level `name` (the only one of its list), on a screen of
  // `width` × `height` pixels, each frame `frameDt` seconds.
  void BootOnShippedLevel(const std::string& name, int width = 540, int height = 960, float frameDt = 1.0f / 60);
  // Runs once the world is made, before the boot layout loads (a test that draws attaches there).
  virtual void OnWorldMade() {}
  // Steps until the gameplay screen has placed its level and the loading shield (and, on the
  // first level, the boot screen's cover) has gone.
  bool WaitForLevel(int frames = 900);
  // Steps until `done()` holds; false after `frames` frames. `each` runs before every step.
  template <class Done, class Each>
  bool StepUntil(Done done, Each each, int frames = 60 * 60) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      each();
      Step();
    }
    return done();
  }
  template <class Done>
  bool StepUntil(Done done, int frames = 60 * 60) {
    return StepUntil(done, [] {}, frames);
  }

  // ---- What a player sees ----
  static Gameplay* Screen();
  static float HeadX();            // the squad's head across the track (runner-local x)
  static float Travelled();        // the runner along the track
  static std::vector<Char2048*> Squad();
  // Event-analytics events sent so far, in order (from the data folder's log).
  std::vector<std::string> AnalyticsEvents() const;

  // ---- A finger on the drag field ----
  // Presses, moves `pixels` sideways over `frames` frames and lifts.
  void Swipe(float pixels, int frames = 8);
  // Swipes so that the head ends near `x`, working out the pixels from the steering gain.
  void SteerTo(float x);
  // Waits for the result screen and taps its plain way on (no thanks, retry); false when no
  // such button could be tapped within `frames` frames.
  bool LeaveResultScreen(int frames = 600);

 private:
  TempDir content_;  // the test level, searched before the game's assets
};

}  // namespace test
}  // namespace sr
