// The game booted headless on its own levels with a chosen profile, up to the home overlay of
// the first run, and a finger that taps the overlay's widgets where they are drawn.
#pragma once

#include "support/TestWorld.h"

#include "platform/AdService.h"

#include <functional>
#include <string>
#include <vector>

namespace sr {

class GameObject;
class Gameplay;
class HomeUI;

namespace test {

// What the player owns when the game starts.
struct StartProfile {
  int32_t level = 2;
  int32_t coins = 0;
  int32_t levelFireRate = 1;
  int32_t levelDmg = 1;
  int32_t maxIndexLevelCard = 0;  // -1: a new player's (no card)
  int32_t baseMoneyBuyGun = 0;
};

class HomeTest : public WorldTest {
 protected:
  HomeTest();
  ~HomeTest() override;

  // Writes the profile, boots the game and steps until the home overlay of the run is up.
  void Boot(const StartProfile& profile);

  HomeUI& home();
  Gameplay& gameplay();

  // A press and release at the centre of `widget` as drawn on the screen.
  void Tap(GameObject* widget);
  // Taps `widget` and steps until the rewarded video it asks for (if any) is over.
  void TapAndWatch(GameObject* widget);
  // Steps `seconds` of frames.
  void Wait(float seconds) { StepSeconds(seconds); }
  // Event-analytics events whose names start with "level_", in order.
  std::vector<std::string> LevelEvents() const;

  static bool Visible(GameObject* go);

 private:
  AdServiceSettings savedAds_;
};

}  // namespace test
}  // namespace sr
