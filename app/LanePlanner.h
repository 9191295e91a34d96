// The autoplay player's choice of where to steer the squad's head across the track.
//
// Design note: the items in view are grouped into rows by their distance ahead. Every row has a
// score per lane (a head position across the track, in steps of `laneStep`): what the squad
// gains or loses there, in damage per second of firepower (a shooter's worth plus, for the
// squad's survival, a bonus that grows as the squad shrinks; the last shooter is priceless).
// A backward pass over the rows finds, for every lane, the best total reachable from it, given
// how far the head can move across between one row and the next at `steerSpeed`. The target is
// the best lane of the nearest row that the head can still reach.
//
// Obstacles are judged lane by lane: the squad breaks one in time when the head's bullets run
// into it and the damage its shooters send down that lane while it is in bullet range covers its
// hit points and those of every obstacle in front of it in the same line of fire; otherwise the
// first shooter to touch it dies. Between rows the head makes for the first row on the best path
// where its lane matters (an item met, an obstacle passed).
#pragma once

#include "TrackView.h"

#include <functional>
#include <vector>

namespace sr {

struct PlannerSettings {
  float steerSpeed = 9.0f;    // world units per second the head can move across
  float laneStep = 0.25f;     // world units between the lanes considered
  float rowSpan = 1.0f;       // items less than this apart along the track form one row
  float hazardMargin = 0.55f; // world units kept clear either side of the head past obstacles
  float gateMargin = 1.0f;    // world units inside a good gate's edges the head aims for
  float badGateMargin = 0.4f; // world units kept clear of a bad gate's edges
  float breakTrust = 0.7f;    // share of the predicted damage counted on to break an obstacle
  float discount = 0.97f;     // per row: later rows matter a little less
  float moveCost = 0.02f;     // per world unit of lateral movement
};

// Items the player reads wrongly: a good gate taken for a bad one and back, a pickup or coin
// overlooked, an obstacle taken for harmless.
using Misread = std::function<bool(const SeenItem&)>;

class LanePlanner {
 public:
  explicit LanePlanner(PlannerSettings settings = {}) : settings_(settings) {}

  // The head's target position across the track for this view (within ±squad.xLimit).
  float Plan(const SquadView& squad, const std::vector<SeenItem>& items, const Misread& misread = {});

  // What one item is worth to the squad if the head passes through it (negative: a loss); for
  // an obstacle, whether it breaks in time is decided per lane by Plan, this is the cost of not.
  static float GateValue(const SquadView& squad, TypeGate gate);
  static float ShooterValue(const SquadView& squad, int32_t level);  // one more shooter
  static float LossCost(const SquadView& squad);                     // the head shooter dying
  // Damage the squad sends down its lane before it reaches an item `ahead` units away that
  // closes in at `closingSpeed` (world units per second) on top of the squad's own speed.
  static float DamageBefore(const SquadView& squad, float ahead, float closingSpeed);

  const PlannerSettings& settings() const { return settings_; }

 private:
  // The lanes across the track: `count` head positions `step` apart within ±limit.
  struct Lanes {
    float limit = 0, step = 0;
    int count = 0;
    float X(int lane) const;
  };
  struct Row {
    float ahead = 0;
    std::vector<size_t> items;
  };
  // The items as the player reads them, and which gates it reads the wrong way round.
  struct Believed {
    std::vector<SeenItem> items;
    std::vector<bool> flipped;
  };
  template <class T>
  using Grid = std::vector<std::vector<T>>;  // [item or row][lane]

  // The steps of Plan, in order.
  static Believed Believe(const std::vector<SeenItem>& seen, const Misread& misread);
  Grid<bool> BreaksByLane(const SquadView& squad, const std::vector<SeenItem>& items, const Lanes& lanes) const;
  std::vector<Row> MakeRows(const std::vector<SeenItem>& items) const;
  Grid<float> ScoreRows(const SquadView& squad, const Believed& view, const std::vector<Row>& rows,
                        const Grid<bool>& breaks, const Lanes& lanes) const;
  Grid<float> BestTotals(const SquadView& squad, const std::vector<Row>& rows, const Grid<float>& score,
                         const Lanes& lanes) const;
  std::vector<int> BestPath(const SquadView& squad, const std::vector<Row>& rows, const Grid<float>& value,
                            const Lanes& lanes, float x0) const;
  static float Target(const std::vector<SeenItem>& items, const std::vector<Row>& rows, const Grid<float>& score,
                      const std::vector<int>& path, const Lanes& lanes, float x0);
  // How far across the head can move between rows `fromAhead` and `toAhead`.
  float ReachBetween(const SquadView& squad, float fromAhead, float toAhead) const;
  float ItemScore(const SquadView& squad, const SeenItem& item, float x, bool breaks, bool flipped) const;
  // The head at x passes through a gate, collects a pickup or coin, or runs into an obstacle.
  bool Overlaps(const SeenItem& item, float x) const;
  // The head's trigger, widened by `margin` either side, touches the item.
  static bool Touches(const SeenItem& item, float x, float margin);
  // The head's bullets run into the item from across-track position x.
  static bool InLineOfFire(const SeenItem& item, float x);

  PlannerSettings settings_;
};

}  // namespace sr
