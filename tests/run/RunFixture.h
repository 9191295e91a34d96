// A small run for the run-core tests: a gameplay screen with a placed level (a straight track
// along +z), a finish section of a chosen kind, the real runner and bullet templates, and a
// tuning record the test owns, so every expectation can be worked out from the numbers here.
#pragma once

#include "support/TestWorld.h"

#include "run/DataConfig.h"
#include "run/RunTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace sr {

class BulletPool;
class Bullet;
class Char2048;
class ChildController;
class FinishController;
class Gameplay;
class GameObject;
class PlayerController;

namespace test {

// Tuning with round numbers: range 30 over 1.5 s (20 units/s), squad rate 2, levels 0..5 with
// level rate 1 and distinct colours, spacing 0.6 (the shooter template) + 0.7.
DataConfig MakeTuning();

class RunTest : public WorldTest {
 protected:
  RunTest();
  ~RunTest() override;

  // Builds the screen; the boot sequence then places the level (StepUntilReady). With
  // `finishTemplate` the finish section is a copy of that template instead of a bare one.
  void BuildRun(TypeFinish finish = TypeFinish::Type1, float finishZ = 200.0f, const std::string& finishTemplate = "");
  // Steps frames until the gameplay screen has placed its level (the boot is done).
  void StepUntilReady();
  // Puts the run in Play (as the first drag would) and steps one frame.
  void StartRun();

  // The shooters of the squad in file order.
  std::vector<Char2048*> Squad() const;
  // Adds shooters of the given levels at the tail and steps a frame so that they start.
  void AddShooters(const std::vector<int32_t>& levels);
  // Bullets out of the pool (active) under the gameplay screen.
  std::vector<Bullet*> FlyingBullets() const;
  // A trigger box on `layer` tagged `tag`, standing at a world position (no rigidbody).
  GameObject* MakeTrigger(const std::string& tag, const Vec3& position, const Vec3& size = Vec3(2),
                          int layer = 0, bool isTrigger = true);
  // Analytics events sent so far (names, in order), read from the services' log.
  std::vector<std::string> AnalyticsEvents() const;

  DataConfig& tuning() { return so_->DataConfig; }

  Gameplay* gameplay = nullptr;
  PlayerController* runner = nullptr;
  ChildController* squad = nullptr;
  FinishController* finish = nullptr;
  BulletPool* pool = nullptr;

 private:
  std::unique_ptr<DataConfigSO> so_;
};

}  // namespace test
}  // namespace sr
