#include "platform/physics/ProjectileGrid.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Laid out again once the targets are this many times (plus a few) those it was laid out for,
// or once this share of them (plus a few) reaches beyond the span.
constexpr size_t kGrowthFactor = 2, kGrowthSlack = 32;
constexpr size_t kBeyondShare = 4, kBeyondSlack = 8;

}  // namespace

void ProjectileGrid::Set(const GridTarget& target) {
  auto slot = static_cast<size_t>(target.slot);
  if (slot >= indexOfSlot_.size()) indexOfSlot_.resize(slot + 1, -1);
  int32_t index = indexOfSlot_[slot];
  bool existed = index >= 0;
  if (!existed) {
    index = static_cast<int32_t>(targets_.size());
    indexOfSlot_[slot] = index;
    targets_.push_back(target);
    corners_.push_back({Vec3(0), Vec3(0)});
    ranges_.emplace_back();
    oversized_.push_back(0);
    beyond_.push_back(0);
    stamp_.push_back(0);
    hits_.push_back(-1);
  } else {
    targets_[static_cast<size_t>(index)] = target;
  }
  auto i = static_cast<size_t>(index);
  corners_[i] = {target.bounds.min(), target.bounds.max()};
  if (!laidOut_) return;  // the next Prepare lays everything out
  bool beyond = Beyond(target);
  beyondCount_ = beyondCount_ + beyond - beyond_[i];
  beyond_[i] = beyond;
  // While laid out, every target sits in its cells; one that stays within them keeps its nodes.
  Range now = RangeOf(corners_[i].lo, corners_[i].hi);
  if (existed) {
    if (now == ranges_[i]) return;
    Withdraw(index);
  }
  ranges_[i] = now;
  Insert(index);
}

void ProjectileGrid::Remove(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= indexOfSlot_.size()) return;
  int32_t index = indexOfSlot_[static_cast<size_t>(slot)];
  if (index < 0) return;
  indexOfSlot_[static_cast<size_t>(slot)] = -1;
  auto i = static_cast<size_t>(index);
  if (laidOut_) {
    Withdraw(index);
    beyondCount_ -= beyond_[i];
  }
  auto last = static_cast<int32_t>(targets_.size() - 1);
  if (index != last) Renumber(last, index);
  targets_.pop_back();
  corners_.pop_back();
  ranges_.pop_back();
  oversized_.pop_back();
  beyond_.pop_back();
  stamp_.pop_back();
  hits_.pop_back();
}

void ProjectileGrid::Clear() {
  for (const GridTarget& t : targets_) indexOfSlot_[static_cast<size_t>(t.slot)] = -1;
  targets_.clear();
  corners_.clear();
  ranges_.clear();
  oversized_.clear();
  beyond_.clear();
  stamp_.clear();
  hits_.clear();
  laidOut_ = false;
  beyondCount_ = 0;
}

void ProjectileGrid::Prepare() {
  if (targets_.empty()) return;
  bool grown = targets_.size() > laidOutFor_ * kGrowthFactor + kGrowthSlack;
  bool spread = beyondCount_ > targets_.size() / kBeyondShare + kBeyondSlack;
  if (!laidOut_ || grown || spread) LayOut();
}

bool ProjectileGrid::Beyond(const GridTarget& t) const {
  Vec3 lo = t.bounds.min(), hi = t.bounds.max();
  for (int i = 0; i < 3; ++i) {
    float span = static_cast<float>(dims_[i]) * cell_;
    if (!(lo[i] >= origin_[i]) || !(hi[i] <= origin_[i] + span)) return true;
  }
  return false;
}

void ProjectileGrid::LayOut() {
  ++layouts_;
  laidOut_ = true;
  laidOutFor_ = targets_.size();
  heads_.clear();
  nodes_.clear();
  freeNodes_.clear();
  oversizedList_.clear();

  // Cells about the size of a typical target: each target covers a few cells and a projectile's
  // swept box one or two. Far-spread targets get larger cells so that the count stays bounded.
  Bounds all = targets_.front().bounds;
  float sum = 0;
  for (const GridTarget& t : targets_) {
    all.Encapsulate(t.bounds);
    sum += std::max({t.bounds.extents.x, t.bounds.extents.y, t.bounds.extents.z}) * 2.0f;
  }
  Vec3 size = glm::max(all.size(), Vec3(1e-3f));
  cell_ = std::max(sum / static_cast<float>(targets_.size()), 0.25f);
  float volumeCell = std::cbrt(size.x * size.y * size.z / static_cast<float>(kMaxCells));
  cell_ = std::max(cell_, volumeCell);
  for (;;) {  // a thin, long spread can still need a few doublings
    int64_t n = 1;
    for (int i = 0; i < 3; ++i) n *= static_cast<int64_t>(std::floor(size[i] / cell_)) + 1;
    if (n <= kMaxCells) break;
    cell_ *= 2;
  }
  if (!std::isfinite(cell_)) cell_ = 1;  // a target at infinity: one cell holds everything
  inv_ = 1.0f / cell_;
  origin_ = all.min();
  for (int i = 0; i < 3; ++i) {
    float cells = std::floor(size[i] * inv_) + 1;
    dims_[i] = std::isfinite(cells) && cells < static_cast<float>(kMaxCells) ? static_cast<int32_t>(cells) : 1;
    if (!std::isfinite(origin_[i])) origin_[i] = 0;
    last_[i] = static_cast<float>(dims_[i] - 1);
  }
  heads_.assign(static_cast<size_t>(dims_[0]) * static_cast<size_t>(dims_[1]) * static_cast<size_t>(dims_[2]), -1);

  beyondCount_ = 0;
  for (size_t i = 0; i < targets_.size(); ++i) {
    beyond_[i] = Beyond(targets_[i]);
    beyondCount_ += beyond_[i];
    ranges_[i] = RangeOf(corners_[i].lo, corners_[i].hi);
    Insert(static_cast<int32_t>(i));
  }
}

void ProjectileGrid::Insert(int32_t index) {
  auto i = static_cast<size_t>(index);
  const Range& r = ranges_[i];
  oversized_[i] = r.count() > kMaxCellsPerTarget;
  if (oversized_[i]) {
    oversizedList_.push_back(index);
    return;
  }
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        int32_t& head = heads_[CellIndex(x, y, z)];
        int32_t node;
        if (!freeNodes_.empty()) {
          node = freeNodes_.back();
          freeNodes_.pop_back();
          nodes_[static_cast<size_t>(node)] = {index, head};
        } else {
          node = static_cast<int32_t>(nodes_.size());
          nodes_.push_back({index, head});
        }
        head = node;
      }
}

void ProjectileGrid::Withdraw(int32_t index) {
  auto i = static_cast<size_t>(index);
  if (oversized_[i]) {
    std::erase(oversizedList_, index);
    return;
  }
  const Range& r = ranges_[i];
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        for (int32_t* link = &heads_[CellIndex(x, y, z)]; *link >= 0; link = &nodes_[static_cast<size_t>(*link)].next) {
          if (nodes_[static_cast<size_t>(*link)].target != index) continue;
          int32_t node = *link;
          *link = nodes_[static_cast<size_t>(node)].next;
          freeNodes_.push_back(node);
          break;
        }
      }
}

void ProjectileGrid::Renumber(int32_t from, int32_t to) {
  auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
  targets_[t] = targets_[f];
  corners_[t] = corners_[f];
  ranges_[t] = ranges_[f];
  oversized_[t] = oversized_[f];
  beyond_[t] = beyond_[f];
  stamp_[t] = stamp_[f];
  indexOfSlot_[static_cast<size_t>(targets_[t].slot)] = to;
  if (!laidOut_) return;
  if (oversized_[t]) {
    std::replace(oversizedList_.begin(), oversizedList_.end(), from, to);
    return;
  }
  const Range& r = ranges_[t];
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t n = heads_[CellIndex(x, y, z)]; n >= 0; n = nodes_[static_cast<size_t>(n)].next)
          if (nodes_[static_cast<size_t>(n)].target == from) nodes_[static_cast<size_t>(n)].target = to;
}

}  // namespace sr
