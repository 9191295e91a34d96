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
constexpr float kDropTrust = 0.6f;        // share of a dropped pickup's worth (it may be missed)
constexpr float kReached = -0.3f;         // items whose near edge is further behind are passed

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
    case SeenKind::Hazard: {
      float half = kHeadHalfWidth + settings_.hazardMargin;
      return x + half > item.left && x - half < item.right;
    }
    case SeenKind::Pickup:
    case SeenKind::Coin:
      return x + kHeadHalfWidth > item.left && x - kHeadHalfWidth < item.right;
  }
  return false;
}

float LanePlanner::ItemScore(const SquadView& squad, const SeenItem& item, float x, bool breaks) const {
  if (!Overlaps(item, x)) return 0;
  switch (item.kind) {
    case SeenKind::Gate: return GateValue(squad, item.gate);
    case SeenKind::Pickup: return ShooterValue(squad, item.level);
    case SeenKind::Coin: return kCoinValue;
    case SeenKind::Hazard:
      if (!breaks) return -LossCost(squad);
      return kBrokenBonus + (item.level >= 0 ? kDropTrust * ShooterValue(squad, item.level) : 0.0f);
  }
  return 0;
}

float LanePlanner::Plan(const SquadView& squad, const std::vector<SeenItem>& seen, const Misread& misread) {
  const float limit = std::max(0.0f, squad.xLimit);
  const float step = std::max(0.05f, settings_.laneStep);
  const int lanes = static_cast<int>(std::floor(2 * limit / step + 0.5f)) + 1;
  auto laneX = [&](int i) { return std::min(limit, -limit + static_cast<float>(i) * step); };
  const float x0 = std::clamp(squad.x, -limit, limit);

  // What the player believes: misread gates count the other way; misread pickups, coins and
  // obstacles are not seen at all.
  std::vector<SeenItem> items;
  std::vector<bool> flipped;
  for (const SeenItem& item : seen) {
    if (item.ahead < kReached) continue;
    bool wrong = misread && misread(item);
    if (wrong && item.kind != SeenKind::Gate) continue;
    items.push_back(item);
    flipped.push_back(wrong);
  }
  if (items.empty() || squad.speed <= 0) return x0;

  // Obstacles lane by lane: does the squad shoot this one down before it gets there?
  std::vector<std::vector<bool>> breaks(items.size(), std::vector<bool>(static_cast<size_t>(lanes), false));
  for (int lane = 0; lane < lanes; ++lane) {
    double hpInFront = 0;
    for (size_t k = 0; k < items.size(); ++k) {
      const SeenItem& item = items[k];
      if (item.kind != SeenKind::Hazard || !Overlaps(item, laneX(lane))) continue;
      hpInFront += item.hp == kUnbreakable ? std::numeric_limits<double>::infinity() : std::max(0, item.hp);
      double damage = settings_.breakTrust * DamageBefore(squad, item.ahead, item.closingSpeed);
      breaks[k][static_cast<size_t>(lane)] = damage >= hpInFront;
    }
  }

  // Rows of items close together along the track, each with a score per lane.
  std::vector<Row> rows;
  for (size_t k = 0; k < items.size(); ++k) {
    float ahead = std::max(0.0f, items[k].ahead);
    if (rows.empty() || ahead - rows.back().ahead > settings_.rowSpan) rows.push_back({ahead, {}});
    rows.back().items.push_back(k);
  }
  std::vector<std::vector<float>> score(rows.size(), std::vector<float>(static_cast<size_t>(lanes), 0.0f));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k : rows[r].items)
      for (int lane = 0; lane < lanes; ++lane) {
        float s = ItemScore(squad, items[k], laneX(lane), breaks[k][static_cast<size_t>(lane)]);
        score[r][static_cast<size_t>(lane)] += flipped[k] ? -s : s;
      }

  // Backward pass: best total from each lane of each row, moving at most `reach` across between rows.
  auto reachBetween = [&](float fromAhead, float toAhead) {
    return settings_.steerSpeed * (toAhead - fromAhead) / squad.speed + 1e-3f;
  };
  std::vector<float> next(static_cast<size_t>(lanes), 0.0f), best(static_cast<size_t>(lanes), 0.0f);
  for (size_t r = rows.size(); r-- > 0;) {
    float reach = r + 1 < rows.size() ? reachBetween(rows[r].ahead, rows[r + 1].ahead) : 0.0f;
    for (int lane = 0; lane < lanes; ++lane) {
      float x = laneX(lane), carry = r + 1 < rows.size() ? std::numeric_limits<float>::lowest() : 0.0f;
      for (int to = 0; to < lanes && r + 1 < rows.size(); ++to) {
        float dx = std::abs(laneX(to) - x);
        if (dx <= reach) carry = std::max(carry, next[static_cast<size_t>(to)] - settings_.moveCost * dx);
      }
      best[static_cast<size_t>(lane)] = score[r][static_cast<size_t>(lane)] + settings_.discount * carry;
    }
    std::swap(next, best);
  }

  // The best lane of the nearest row that the head still reaches; ties go to the nearest lane.
  float reach = reachBetween(0, rows.front().ahead);
  float target = x0, bestTotal = std::numeric_limits<float>::lowest();
  for (int lane = 0; lane < lanes; ++lane) {
    float dx = std::abs(laneX(lane) - x0);
    if (dx > reach && dx > step) continue;
    float total = next[static_cast<size_t>(lane)] - settings_.moveCost * dx;
    if (total > bestTotal + 1e-4f || (std::abs(total - bestTotal) <= 1e-4f && dx < std::abs(target - x0))) {
      bestTotal = total;
      target = laneX(lane);
    }
  }
  return target;
}

}  // namespace sr
