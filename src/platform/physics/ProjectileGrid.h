// The projectile broadphase: a uniform grid over the colliders that projectile layers may meet,
// queried with each projectile's swept box.
//
// Bullet's broadphases keep thousands of moving kinematic triggers in trees or sorted axes that
// are updated per object per step; a projectile only needs "which targets does my swept box
// touch", and targets are few and mostly still. The grid spans the targets' bounds with cells
// about the size of a typical target (larger when the targets are spread so far that the cell
// count would exceed kMaxCells), stored densely: a query reads one or two cells by index.
//
// Targets are kept by collider slot. A target that comes, goes or moves updates its own cells
// only (a rolling rock touches a few cells per step, the other targets stay where they are). The
// cells are laid out again, with every target put back, only when the targets have outgrown them:
// several times as many as when they were laid out, or many of them beyond the span. A box beyond
// the span sits in the edge cells (and a query beyond it looks there), so it is still found.
#pragma once

#include "platform/Physics.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace sr {

struct GridTarget {
  int32_t slot = -1;       // collider slot
  uint32_t layerBit = 0;   // 1 << layer
  int32_t body = -1;       // slot of its rigidbody (a projectile never touches its own body)
  Bounds bounds;           // world axis-aligned box
  OrientedBox box;         // world box (exact for box colliders)
  bool axisAligned = true; // `bounds` is the exact shape of a box collider
  bool exact = true;       // false: `box` only bounds the shape; the caller tests the real shape
  uint32_t placement = 0;  // the collider transform's placementChanges() when the box was taken
};

class ProjectileGrid {
 public:
  static constexpr int64_t kMaxCells = 1 << 18;
  // Targets covering more cells than this go to a list every query scans.
  static constexpr int64_t kMaxCellsPerTarget = 512;

  // Adds a target, or replaces the one of the same slot (a moved target).
  void Set(const GridTarget& target);
  // Removes the target of a slot (nothing when it has none).
  void Remove(int32_t slot);
  void Clear();
  // Lays the cells out again when the targets have outgrown them. Call before querying.
  void Prepare();

  size_t size() const { return targets_.size(); }
  bool empty() const { return targets_.empty(); }
  // The targets in no particular order (index < size()).
  const GridTarget& target(size_t index) const { return targets_[index]; }
  float cellSize() const { return cell_; }
  // How many times the cells have been laid out (tests and benchmarks watch it stay still).
  uint64_t layouts() const { return layouts_; }

  // Calls visit(const GridTarget&) once for every target whose bounds touch the box from `lo`
  // to `hi` (world space). The grid must be prepared.
  template <class F>
  void Query(const Vec3& lo, const Vec3& hi, F&& visit) const;

 private:
  struct Range {
    int32_t lo[3], hi[3];
    int64_t count() const {
      return int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    }
    bool operator==(const Range&) const = default;
  };
  struct Node {
    int32_t target;
    int32_t next;  // -1: last of its cell
  };
  // The cells a box covers, clamped into the grid. Monotone in each coordinate, so a box touches
  // a target only if their ranges meet; a NaN coordinate gives some cell, and no box touches it.
  Range RangeOf(const Vec3& boxLo, const Vec3& boxHi) const {
    Range r;
    for (int i = 0; i < 3; ++i) {
      r.lo[i] = CellOf(boxLo[i], i);
      r.hi[i] = CellOf(boxHi[i], i);
    }
    return r;
  }
  int32_t CellOf(float v, int axis) const {
    float c = (v - origin_[axis]) * inv_;
    c = c > 0 ? c : 0;  // (a NaN stays NaN here ...)
    c = c < last_[axis] ? c : last_[axis];  // (... and becomes the last cell here)
    return static_cast<int32_t>(c);  // non-negative: truncation is the floor
  }
  size_t CellIndex(int32_t x, int32_t y, int32_t z) const {
    return (static_cast<size_t>(z) * static_cast<size_t>(dims_[1]) + static_cast<size_t>(y)) * static_cast<size_t>(dims_[0]) +
           static_cast<size_t>(x);
  }
  bool Beyond(const GridTarget& t) const;
  void LayOut();
  void Insert(int32_t index);    // into the cells (or the oversized list)
  void Withdraw(int32_t index);  // out of them
  void Renumber(int32_t from, int32_t to);  // the target at `from` now sits at `to`

  // Per target, by index (a removal moves the last target into the hole).
  std::vector<GridTarget> targets_;
  struct Corners {
    Vec3 lo, hi;
  };
  std::vector<Corners> corners_;       // the bounds' corners, read by every query
  std::vector<Range> ranges_;          // the cells each covers
  std::vector<uint8_t> oversized_;     // in the oversized list instead of cells
  std::vector<uint8_t> beyond_;        // reaches beyond the span
  mutable std::vector<uint32_t> stamp_;  // last query that visited each target
  mutable std::vector<int32_t> hits_;    // a query's targets before they are visited (one per target)
  std::vector<int32_t> indexOfSlot_;   // by collider slot, -1: no target

  std::vector<int32_t> heads_;         // first node of each cell, -1: empty
  std::vector<Node> nodes_;
  std::vector<int32_t> freeNodes_;
  std::vector<int32_t> oversizedList_;

  bool laidOut_ = false;
  size_t laidOutFor_ = 0;  // targets when the cells were laid out
  size_t beyondCount_ = 0;
  uint64_t layouts_ = 0;
  Vec3 origin_{0};
  int32_t dims_[3] = {1, 1, 1};
  float last_[3] = {0, 0, 0};  // dims - 1
  float cell_ = 1, inv_ = 1;
  mutable uint32_t query_ = 0;
};

template <class F>
void ProjectileGrid::Query(const Vec3& lo, const Vec3& hi, F&& visit) const {
  assert((targets_.empty() || laidOut_) && "ProjectileGrid::Query before Prepare");
  if (targets_.empty() || !laidOut_) return;
  if (++query_ == 0) {  // wrapped: forget old stamps
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    query_ = 1;
  }
  // First the targets touched, in the order of the cells and their lists, without a call: the
  // walk then keeps its indices in registers instead of saving them around each `visit` (which
  // may append to the caller's lists). Each target comes once, so `hits_` has room for all.
  const uint32_t query = query_;
  uint32_t* const stamp = stamp_.data();
  const Corners* const corners = corners_.data();
  int32_t* const hits = hits_.data();
  size_t found = 0;
  auto offer = [&](int32_t t) {
    auto i = static_cast<size_t>(t);
    if (stamp[i] == query) return;
    stamp[i] = query;
    const Vec3 &tlo = corners[i].lo, &thi = corners[i].hi;
    if (tlo.x <= hi.x && lo.x <= thi.x && tlo.y <= hi.y && lo.y <= thi.y && tlo.z <= hi.z && lo.z <= thi.z) hits[found++] = t;
  };
  for (int32_t t : oversizedList_) offer(t);
  const Range r = RangeOf(lo, hi);
  const int32_t* const heads = heads_.data();
  const Node* const nodes = nodes_.data();
  const auto rowLength = static_cast<size_t>(dims_[0]), layerSize = rowLength * static_cast<size_t>(dims_[1]);
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y) {
      const int32_t* row = heads + static_cast<size_t>(z) * layerSize + static_cast<size_t>(y) * rowLength;  // = CellIndex(0, y, z)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t node = row[x]; node >= 0; node = nodes[static_cast<size_t>(node)].next) offer(nodes[static_cast<size_t>(node)].target);
    }
  for (size_t k = 0; k < found; ++k) visit(targets_[static_cast<size_t>(hits[k])]);
}

}  // namespace sr
