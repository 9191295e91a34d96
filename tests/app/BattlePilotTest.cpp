// The autoplay player's battle plan: where it walks the chain's head for a boss or a gate.
#include "BattlePilot.h"

#include <gtest/gtest.h>

#include <optional>

namespace sr {
namespace {

// Runs the battle plan on single positions of the head, without a world, and checks the direction
// it answers with. With the boss 12 units ahead the head closes in, at 4 it backs off and at 7 it
// circles. The side it circles on is passed in and may come back flipped, so each case gives it
// before and after.
struct PlanCase {
  const char* name;
  Vec3 head;
  std::optional<Vec3> boss;
  std::optional<Vec3> waypoint;
  float backZ;
  float orbitSide;
  Vec2 expected;         // normalised direction (zero: stand)
  float orbitSideAfter;
};

TEST(BattlePilotTest, KeepsFiringDistanceCirclesOnOneSideAndWalksToTheGate) {
  const PlanCase cases[] = {
      {"boss far ahead: close in", {0, 0, 10}, Vec3(0, 0, 22), {}, 0, 1, {0, 1}, 1},
      {"boss too close: back off", {0, 0, 10}, Vec3(0, 0, 14), {}, 0, 1, {0, -1}, 1},
      {"at firing distance: circle", {0, 0, 10}, Vec3(0, 0, 17), {}, 0, 1, {-1, 0}, 1},
      {"circling keeps its side past the middle", {0.5f, 0, 10}, Vec3(0.5f, 0, 17), {}, 0, 1, {-1, 0}, 1},
      {"a side of the floor near: turn round", {-4.5f, 0, 10}, Vec3(-4.5f, 0, 17), {}, 0, 1, {1, 0}, -1},
      {"backed against the floor's start: slip past", {2, 0, 1}, Vec3(2, 0, 4), {}, 0, 1, glm::normalize(Vec2(-1, 0.3f)), 1},
      {"no boss: walk to the gate", {0, 0, 10}, {}, Vec3(0, 0, 30), 0, 1, {0, 1}, 1},
      {"at the gate: stand", {0, 0, 30}, {}, Vec3(0, 0, 30.2f), 0, 1, {0, 0}, 1},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Plan changes this variable in place, so every case needs its own copy.
    float side = c.orbitSide;
    Vec2 dir = BattlePilot::Plan(c.head, c.boss, c.waypoint, 0, 6.2f, c.backZ, side);
    // Normalising a zero vector would divide by zero, so a direction shorter than 1e-4 is taken as
    // standing still.
    Vec2 got = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vec2(0);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    EXPECT_EQ(side, c.orbitSideAfter);
  }
}

}  // namespace
}  // namespace sr
