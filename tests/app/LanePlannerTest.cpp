// The autoplay player's choice of lane on hand-made views of the track: good gates over bad ones,
// pickups taken, obstacles it cannot shoot down avoided, gaps found, misreads followed.
#include "LanePlanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr {
namespace {

// A squad of the given levels with the game's own tuning numbers (squad rate 2, level rates 1,
// 1.25, 1.5 ..., 30 units of bullet range, 9 units a second).
SquadView Squad(std::vector<int32_t> levels, float x = 0) {
  SquadView s;
  s.running = true;
  s.x = x;
  s.speed = 9;
  s.unitsPerPixel = 1.4f / 60;
  s.levels = std::move(levels);
  s.fireRate = 2;
  s.bulletRange = 30;
  for (int i = 0; i < 12; ++i) s.levelRates.push_back(1.0f + 0.25f * static_cast<float>(i));
  return s;
}

uint64_t nextId = 1;

// An item `ahead` units in front of the squad, `depth` long, `halfWidth` either side of `centre`.
SeenItem Seen(SeenKind kind, float ahead, float depth, float centre, float halfWidth) {
  SeenItem item;
  item.kind = kind;
  item.id = nextId++;
  item.ahead = ahead;
  item.behind = ahead + depth;
  item.left = centre - halfWidth;
  item.right = centre + halfWidth;
  return item;
}

SeenItem Gate(TypeGate kind, float ahead, float centre) {
  SeenItem g = Seen(SeenKind::Gate, ahead, 0.4f, centre, 2.8f);
  g.gate = kind;
  return g;
}

SeenItem Pickup(int32_t level, float ahead, float centre) {
  SeenItem p = Seen(SeenKind::Pickup, ahead, 0.9f, centre, 0.45f);
  p.level = level;
  return p;
}

SeenItem Block(int32_t hp, float ahead, float centre, int32_t reward = -1) {
  SeenItem b = Seen(SeenKind::Hazard, ahead, 1.7f, centre, 1.2f);
  b.hp = hp;
  b.level = reward;
  b.fireLeft = b.left;
  b.fireRight = b.right;
  return b;
}

// A wall of five blocks across the road, as the levels lay them out.
std::vector<SeenItem> Row(float ahead, std::vector<int32_t> hps) {
  std::vector<SeenItem> row;
  for (size_t i = 0; i < hps.size(); ++i)
    if (hps[i] > 0) row.push_back(Block(hps[i], ahead, -5.2f + 2.6f * static_cast<float>(i)));
  return row;
}

bool Inside(float x, const SeenItem& item) { return x > item.left && x < item.right; }

struct GateCase {
  std::string name;
  TypeGate left, right;
  bool takesLeft;
};

TEST(LanePlannerTest, TakesTheBetterOfTwoGates) {
  const std::vector<GateCase> cases = {
      {"level up over level down", TypeGate::Lvx2, TypeGate::LvDiv2, true},
      {"level down on the left", TypeGate::LvDiv2, TypeGate::Lvx2, false},
      {"more fire rate over less", TypeGate::FireRateDown, TypeGate::FireRateUp, false},
      {"a shooter over less fire rate", TypeGate::AddChar, TypeGate::FireRateDown, true},
      {"double shot over a range gate that does nothing", TypeGate::MinusRange, TypeGate::MultiShot, false},
      {"spread shot over level down", TypeGate::SpreadShot, TypeGate::LvDiv2, true},
  };
  LanePlanner planner;
  for (const GateCase& c : cases) {
    std::vector<SeenItem> items = {Gate(c.left, 20, -3), Gate(c.right, 20, 3)};
    float x = planner.Plan(Squad({1, 0, 0}), items);
    EXPECT_TRUE(Inside(x, items[c.takesLeft ? 0 : 1])) << c.name << ": target " << x;
  }
}

TEST(LanePlannerTest, GoesForAPickupAndAroundABlockItCannotBreak) {
  LanePlanner planner;
  // A lone shooter cannot shoot 500 hit points down: it must not run into the block.
  std::vector<SeenItem> block = {Block(500, 15, 0)};
  float x = planner.Plan(Squad({0}), block);
  EXPECT_FALSE(x + 1.0f > block[0].left && x - 1.0f < block[0].right) << "target " << x;

  std::vector<SeenItem> pickup = {Pickup(0, 12, 3)};
  x = planner.Plan(Squad({0}), pickup);
  EXPECT_TRUE(x > 2.05f && x < 3.95f) << "target " << x;
}

TEST(LanePlannerTest, ShootsThroughABlockItCanBreakForWhatItHolds) {
  LanePlanner planner;
  // Eight shooters of level 2 send about 84 damage a second down their lane.
  std::vector<SeenItem> items = {Block(20, 25, 3, /*reward*/ 2)};
  float x = planner.Plan(Squad({2, 2, 2, 2, 2, 2, 2, 2}), items);
  EXPECT_TRUE(x > 1.95f && x < 4.05f) << "target " << x;
  // Beside the block, the bullets miss it: the squad must not brush its edge either.
  items = {Block(20, 25, 3, 2), Block(900, 25, -0.5f)};
  x = planner.Plan(Squad({2, 2, 2, 2, 2, 2, 2, 2}, -0.5f), items);
  EXPECT_TRUE(x > 1.95f && x < 4.05f) << "target " << x;
}

TEST(LanePlannerTest, FindsTheWeakestLaneOfAWallOrItsGap) {
  LanePlanner planner;
  // Two level-1 shooters break 10 hit points in time but not 200.
  float x = planner.Plan(Squad({1, 1}), Row(25, {200, 200, 200, 10, 200}));
  EXPECT_NEAR(x, 2.6f, 0.8f);
  // A gap between blocks is the way through for a squad that breaks nothing.
  x = planner.Plan(Squad({0}), Row(25, {900, 900, 0, 900, 900}));
  EXPECT_NEAR(x, 0.0f, 0.5f);
}

TEST(LanePlannerTest, GetsToAPickupBeforeAGateFurtherOn) {
  LanePlanner planner;
  // The pickup comes first on the right, the good gate later on the left: both can be had.
  std::vector<SeenItem> items = {Pickup(0, 10, 3), Gate(TypeGate::Lvx2, 22, -3), Gate(TypeGate::LvDiv2, 22, 3)};
  float x = planner.Plan(Squad({1}), items);
  EXPECT_TRUE(x > 2.05f && x < 3.95f) << "target " << x;
}

TEST(LanePlannerTest, MisreadItemsAreTakenTheWrongWay) {
  LanePlanner planner;
  // A bad gate read as a good one is taken over one that does nothing; a good one read as bad
  // is left alone.
  std::vector<SeenItem> gates = {Gate(TypeGate::AddRange, 20, -3), Gate(TypeGate::FireRateDown, 20, 3)};
  const uint64_t bad = gates[1].id;
  float x = planner.Plan(Squad({1}), gates, [&](const SeenItem& i) { return i.id == bad; });
  EXPECT_TRUE(Inside(x, gates[1])) << "target " << x;
  gates = {Gate(TypeGate::Lvx2, 20, -3), Gate(TypeGate::LvDiv2, 20, 3)};
  const uint64_t good = gates[0].id;
  x = planner.Plan(Squad({1}), gates, [&](const SeenItem& i) { return i.id == good; });
  EXPECT_FALSE(Inside(x, gates[0])) << "target " << x;
  // An obstacle not noticed is run into rather than steered around.
  std::vector<SeenItem> block = {Block(500, 15, 0)};
  x = planner.Plan(Squad({0}), block, [](const SeenItem&) { return true; });
  EXPECT_NEAR(x, 0.0f, 0.01f);
}

TEST(LanePlannerTest, StaysWithinTheSteeringBound) {
  LanePlanner planner;
  float x = planner.Plan(Squad({0}, 6.1f), {Pickup(0, 10, 9)});
  EXPECT_LE(x, 6.1f);
  EXPECT_GE(x, -6.1f);
}

}  // namespace
}  // namespace sr
