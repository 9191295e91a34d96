#include "LanePlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

constexpr float kHeadHalfWidth = 0.45f;   // half the width of a shooter's trigger
constexpr float kSurvival = 20.0f;        // worth of the squad's size, shared by its shooters
constexpr float kLastShooter = 1000.0f;   // losing the last shooter loses the run
constexpr float kCoinValue = 0.3f;
constexpr float kBrokenBonus = 0.5f;      // shooting an obstacle down clears the lane
constexpr float kPaidCoin = 0.05f;        // per coin a shot-down coin box pays into the run
constexpr float kDropTrust = 0.6f;        // share of a dropped pickup's worth (it may be missed)
constexpr float kReached = -0.3f;         // items whose near edge is further behind are passed
constexpr float kBulletHalfWidth = 0.15f; // a bullet hits what its centre line runs into

float SquadDps(const SquadView& s) { return s.DamagePerSecond(); }

float DpsWith(const SquadView& s, float fireRate, int32_t levelChange) {
  SquadView changed = s;
  changed.fireRate = fireRate;
  float total = 0;
  for (int32_t level : s.levels) total += changed.DamagePerSecond(std::max(0, level + levelChange));
  return total;
}

}  // namespace

// ---- Worth of items ----

float LanePlanner::ShooterValue(const SquadView& squad, int32_t level) {
  float n = static_cast<float>(std::max<size_t>(1, squad.levels.size()));
  return squad.DamagePerSecond(std::max(0, level)) + kSurvival / n;
}

float LanePlanner::LossCost(const SquadView& squad) {
  if (squad.levels.size() <= 1) return kLastShooter;
  return squad.DamagePerSecond(squad.levels.front()) + kSurvival / static_cast<float>(squad.levels.size() - 1);
}

float LanePlanner::GateValue(const SquadView& squad, TypeGate gate) {
  const float now = SquadDps(squad);
  switch (gate) {
    case TypeGate::Lvx2: return DpsWith(squad, squad.fireRate, +1) - now;
    case TypeGate::LvDiv2: return DpsWith(squad, squad.fireRate, -1) - now;
    case TypeGate::MultiShot: return squad.multiShot ? 0.0f : now;
    case TypeGate::SpreadShot: return squad.spreadShot ? 0.0f : 0.5f * now;
    case TypeGate::FireRateUp: return DpsWith(squad, squad.fireRate + 8.0f, 0) - now;
    case TypeGate::FireRateDown: return DpsWith(squad, std::max(0.0f, squad.fireRate - 8.0f), 0) - now;
    case TypeGate::AddChar: return ShooterValue(squad, 0);
    case TypeGate::AddRange:
    case TypeGate::MinusRange: return 0.0f;  // they show a value but change nothing
  }
  return 0.0f;
}

float LanePlanner::DamageBefore(const SquadView& squad, float ahead, float closingSpeed) {
  float closing = squad.speed + std::max(0.0f, closingSpeed);
  if (closing <= 0 || ahead <= 0) return 0;
  float total = 0;
  for (size_t i = 0; i < squad.levels.size(); ++i) {
    // Shooter i trails the head by i spacings: the item is in its range only from closer in.
    float inRange = std::min(ahead, squad.bulletRange - squad.spacing * static_cast<float>(i)) - 0.5f;
    if (inRange > 0) total += squad.DamagePerSecond(squad.levels[i]) * inRange / closing;
  }
  return total;
}

// ---- Planning ----

bool LanePlanner::Overlaps(const SeenItem& item, float x) const {
  switch (item.kind) {
    case SeenKind::Gate:
      return x >= item.left + settings_.gateMargin && x <= item.right - settings_.gateMargin;
    case SeenKind::Hazard: return Touches(item, x, settings_.hazardMargin);
    case SeenKind::Pickup:
    case SeenKind::Coin: return Touches(item, x, 0);
  }
  return false;
}

bool LanePlanner::Touches(const SeenItem& item, float x, float margin) {
  float half = kHeadHalfWidth + margin;
  return x + half > item.left && x - half < item.right;
}

bool LanePlanner::InLineOfFire(const SeenItem& item, float x) {
  return x > item.fireLeft + kBulletHalfWidth && x < item.fireRight - kBulletHalfWidth;
}

float LanePlanner::ItemScore(const SquadView& squad, const SeenItem& item, float x, bool breaks, bool flipped) const {
  if (item.kind == SeenKind::Gate) {
    // A gain counts when the whole file passes through; a loss as soon as the file may brush it.
    float value = GateValue(squad, item.gate) * (flipped ? -1.0f : 1.0f);
    bool counts = value > 0 ? Overlaps(item, x) : Touches(item, x, settings_.badGateMargin);
    return counts ? value : 0.0f;
  }
  if (!Overlaps(item, x)) return 0;
  switch (item.kind) {
    case SeenKind::Gate: return 0;
    case SeenKind::Pickup: return ShooterValue(squad, item.level);
    case SeenKind::Coin: return kCoinValue;
    case SeenKind::Hazard:
      if (!breaks) return -LossCost(squad);
      return kBrokenBonus + kPaidCoin * static_cast<float>(item.coins) +
             (item.level >= 0 ? kDropTrust * ShooterValue(squad, item.level) : 0.0f);
  }
  return 0;
}

float LanePlanner::Lanes::X(int i) const { return std::min(limit, -limit + static_cast<float>(i) * step); }

float LanePlanner::Plan(const SquadView& squad, const std::vector<SeenItem>& seen, const Misread& misread) {
  Lanes lanes;
  lanes.limit = std::max(0.0f, squad.xLimit);
  lanes.step = std::max(0.05f, settings_.laneStep);
  lanes.count = static_cast<int>(std::floor(2 * lanes.limit / lanes.step + 0.5f)) + 1;
  const float x0 = std::clamp(squad.x, -lanes.limit, lanes.limit);

  Believed view = Believe(seen, misread);
  if (view.items.empty() || squad.speed <= 0) return x0;
  const Grid<bool> breaks = BreaksByLane(squad, view.items, lanes);
  const std::vector<Row> rows = MakeRows(view.items);
  const Grid<float> score = ScoreRows(squad, view, rows, breaks, lanes);
  const Grid<float> value = BestTotals(squad, rows, score, lanes);
  const std::vector<int> path = BestPath(squad, rows, value, lanes, x0);
  if (path.empty()) return x0;
  return Target(view.items, rows, score, path, lanes, x0);
}

LanePlanner::Believed LanePlanner::Believe(const std::vector<SeenItem>& seen, const Misread& misread) {
  // What the player believes: misread gates count the other way; misread pickups, coins and
  // obstacles are not seen at all.
  Believed view;
  for (const SeenItem& item : seen) {
    if (item.ahead < kReached) continue;
    bool wrong = misread && misread(item);
    if (wrong && item.kind != SeenKind::Gate) continue;
    view.items.push_back(item);
    view.flipped.push_back(wrong);
  }
  return view;
}

LanePlanner::Grid<bool> LanePlanner::BreaksByLane(const SquadView& squad, const std::vector<SeenItem>& items,
                                                  const Lanes& lanes) const {
  // Obstacles lane by lane: does the squad shoot this one down before it gets there? Only those
  // straight ahead of the head take its bullets, and the nearer ones take them first.
  Grid<bool> breaks(items.size(), std::vector<bool>(static_cast<size_t>(lanes.count), false));
  for (int lane = 0; lane < lanes.count; ++lane) {
    double hpInFront = 0;
    for (size_t k = 0; k < items.size(); ++k) {
      const SeenItem& item = items[k];
      if (item.kind != SeenKind::Hazard || !InLineOfFire(item, lanes.X(lane))) continue;
      hpInFront += item.hp == kUnbreakable ? std::numeric_limits<double>::infinity() : std::max(0, item.hp);
      double damage = settings_.breakTrust * DamageBefore(squad, item.ahead, item.closingSpeed);
      breaks[k][static_cast<size_t>(lane)] = damage >= hpInFront;
    }
  }
  return breaks;
}

std::vector<LanePlanner::Row> LanePlanner::MakeRows(const std::vector<SeenItem>& items) const {
  // Rows of items close together along the track.
  std::vector<Row> rows;
  for (size_t k = 0; k < items.size(); ++k) {
    float ahead = std::max(0.0f, items[k].ahead);
    if (rows.empty() || ahead - rows.back().ahead > settings_.rowSpan) rows.push_back({ahead, {}});
    rows.back().items.push_back(k);
  }
  return rows;
}

LanePlanner::Grid<float> LanePlanner::ScoreRows(const SquadView& squad, const Believed& view,
                                                const std::vector<Row>& rows, const Grid<bool>& breaks,
                                                const Lanes& lanes) const {
  Grid<float> score(rows.size(), std::vector<float>(static_cast<size_t>(lanes.count), 0.0f));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k : rows[r].items)
      for (int lane = 0; lane < lanes.count; ++lane) {
        score[r][static_cast<size_t>(lane)] +=
            ItemScore(squad, view.items[k], lanes.X(lane), breaks[k][static_cast<size_t>(lane)], view.flipped[k]);
      }
  return score;
}

float LanePlanner::ReachBetween(const SquadView& squad, float fromAhead, float toAhead) const {
  return settings_.steerSpeed * (toAhead - fromAhead) / squad.speed + 1e-3f;
}

LanePlanner::Grid<float> LanePlanner::BestTotals(const SquadView& squad, const std::vector<Row>& rows,
                                                 const Grid<float>& score, const Lanes& lanes) const {
  // Backward pass: best total from each lane of each row, moving at most `reach` across between rows.
  Grid<float> value(rows.size(), std::vector<float>(static_cast<size_t>(lanes.count), 0.0f));
  for (size_t r = rows.size(); r-- > 0;) {
    const bool last = r + 1 == rows.size();
    const float reach = last ? 0.0f : ReachBetween(squad, rows[r].ahead, rows[r + 1].ahead);
    for (int lane = 0; lane < lanes.count; ++lane) {
      float carry = last ? 0.0f : std::numeric_limits<float>::lowest();
      for (int to = 0; to < lanes.count && !last; ++to) {
        float dx = std::abs(lanes.X(to) - lanes.X(lane));
        if (dx <= reach) carry = std::max(carry, value[r + 1][static_cast<size_t>(to)] - settings_.moveCost * dx);
      }
      value[r][static_cast<size_t>(lane)] = score[r][static_cast<size_t>(lane)] + settings_.discount * carry;
    }
  }
  return value;
}

std::vector<int> LanePlanner::BestPath(const SquadView& squad, const std::vector<Row>& rows, const Grid<float>& value,
                                       const Lanes& lanes, float x0) const {
  // Forward along the best path.
  std::vector<int> path;
  float x = x0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const float reach = ReachBetween(squad, r == 0 ? 0.0f : rows[r - 1].ahead, rows[r].ahead);
    int chosen = -1;
    float bestTotal = std::numeric_limits<float>::lowest();
    for (int lane = 0; lane < lanes.count; ++lane) {
      float dx = std::abs(lanes.X(lane) - x);
      if (dx > reach && dx > lanes.step) continue;
      float total = value[r][static_cast<size_t>(lane)] - settings_.moveCost * dx;
      bool nearer = chosen >= 0 && dx < std::abs(lanes.X(chosen) - x);
      if (total > bestTotal + 1e-4f || (total > bestTotal - 1e-4f && nearer)) {
        bestTotal = total;
        chosen = lane;
      }
    }
    if (chosen < 0) break;
    path.push_back(chosen);
    x = lanes.X(chosen);
  }
  return path;
}

float LanePlanner::Target(const std::vector<SeenItem>& items, const std::vector<Row>& rows, const Grid<float>& score,
                          const std::vector<int>& path, const Lanes& lanes, float x0) {
  // The head makes for the first row on the path where its lane matters (an item is met there,
  // or an obstacle stands in the row): aiming only for the nearest row would leave it where a
  // later goal is barely still in reach. Rows on the way whose items lie across the sweep from
  // here to there come first, so the head never brushes past what it chose to avoid.
  size_t goal = path.size() - 1;
  for (size_t r = 0; r < path.size(); ++r) {
    bool hazardRow = false;
    for (size_t k : rows[r].items) hazardRow = hazardRow || items[k].kind == SeenKind::Hazard;
    if (hazardRow || std::abs(score[r][static_cast<size_t>(path[r])]) > 1e-4f) {
      goal = r;
      break;
    }
  }
  const float goalX = lanes.X(path[goal]);
  for (size_t r = 0; r < goal; ++r) {
    for (int lane = 0; lane < lanes.count; ++lane) {
      float lx = lanes.X(lane);
      bool swept = lx >= std::min(x0, goalX) - lanes.step && lx <= std::max(x0, goalX) + lanes.step;
      if (swept && std::abs(score[r][static_cast<size_t>(lane)]) > 1e-4f) return lanes.X(path[r]);
    }
  }
  return goalX;
}

}  // namespace sr
