// The projectile grid against a plain scan of its targets: whatever targets came, moved (within
// the span and far beyond it) or went, and whatever their sizes (from slivers to boxes over the
// whole span), a query finds exactly the targets whose bounds touch its box, each once. Moves
// within the span keep the cells as they are laid out.
#include "platform/physics/ProjectileGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace sr {
namespace {

class GridFixture {
 public:
  explicit GridFixture(uint32_t seed) : random_(seed) {}

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // A box somewhere in (or, with `far`, well beyond) a 60 × 4 × 120 field; a few are huge.
  Bounds RandomBox(bool far = false) {
    float spread = far ? 400.0f : 1.0f;
    Vec3 c(Uniform(0, 60) * spread, Uniform(0, 4), Uniform(0, 120) * spread);
    float size = Pick(20) == 0 ? Uniform(20, 80) : Uniform(0.05f, 3.0f);
    return {c, Vec3(size, Uniform(0.05f, 2.0f), size * Uniform(0.3f, 2.0f)) * 0.5f};
  }

  void Set(int32_t slot, const Bounds& b) {
    GridTarget t;
    t.slot = slot;
    t.bounds = b;
    grid.Set(t);
    live[slot] = b;
  }
  void Remove(int32_t slot) {
    grid.Remove(slot);
    live.erase(slot);
  }

  // Every target the grid finds for the box, sorted, with duplicates kept (there must be none).
  std::vector<int32_t> Found(const Bounds& q) const {
    std::vector<int32_t> out;
    grid.Query(q.min(), q.max(), [&](const GridTarget& t) { out.push_back(t.slot); });
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int32_t> Expected(const Bounds& q) const {
    std::vector<int32_t> out;
    Vec3 lo = q.min(), hi = q.max();
    for (const auto& [slot, b] : live) {
      Vec3 tlo = b.min(), thi = b.max();
      if (tlo.x <= hi.x && lo.x <= thi.x && tlo.y <= hi.y && lo.y <= thi.y && tlo.z <= hi.z && lo.z <= thi.z)
        out.push_back(slot);
    }
    return out;
  }
  void ExpectQueriesMatch(int queries, const std::string& when) {
    grid.Prepare();
    for (int i = 0; i < queries; ++i) {
      Bounds q = Pick(8) == 0 ? RandomBox(true) : Bounds{RandomBox().center, Vec3(0.1f, 0.1f, Uniform(0.2f, 1.5f))};
      ASSERT_EQ(Found(q), Expected(q)) << when << ", query " << i;
    }
  }

  ProjectileGrid grid;
  std::map<int32_t, Bounds> live;

 private:
  std::mt19937 random_;
};

TEST(ProjectileGridTest, FindsWhatAPlainScanFindsThroughArrivalsMovesAndRemovals) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GridFixture f(seed);
    for (int32_t slot = 0; slot < 300; ++slot) f.Set(slot * 3, f.RandomBox());  // slots with gaps
    f.ExpectQueriesMatch(400, "after laying out");

    for (int round = 0; round < 30; ++round) {
      std::string when = "round " + std::to_string(round);
      for (int k = 0; k < 20; ++k) {  // moves, some far beyond the span
        auto it = std::next(f.live.begin(), f.Pick(static_cast<int>(f.live.size())));
        f.Set(it->first, f.Pick(10) == 0 ? f.RandomBox(true) : f.RandomBox());
      }
      for (int k = 0; k < 5; ++k) f.Remove(std::next(f.live.begin(), f.Pick(static_cast<int>(f.live.size())))->first);
      for (int k = 0; k < 6; ++k) f.Set(1000 + round * 10 + k, f.RandomBox());
      f.ExpectQueriesMatch(60, when);
    }
    // Emptied and filled again from nothing.
    while (!f.live.empty()) f.Remove(f.live.begin()->first);
    f.ExpectQueriesMatch(20, "emptied");
    for (int32_t slot = 0; slot < 50; ++slot) f.Set(slot, f.RandomBox());
    f.ExpectQueriesMatch(100, "filled again");
  }
}

TEST(ProjectileGridTest, TargetsMovingWithinTheSpanKeepTheLayout) {
  GridFixture f(7);
  for (int32_t slot = 0; slot < 200; ++slot) f.Set(slot, {Vec3(static_cast<float>(slot % 10) * 6, 0.5f, static_cast<float>(slot / 10) * 6), Vec3(0.5f)});
  f.grid.Prepare();
  uint64_t layouts = f.grid.layouts();
  for (int step = 0; step < 100; ++step) {
    int32_t slot = f.Pick(200);
    Vec3 c = f.live[slot].center;
    c.x = std::clamp(c.x + f.Uniform(-1, 1), 0.5f, 53.5f);
    f.Set(slot, {c, Vec3(0.5f)});
    f.grid.Prepare();
  }
  EXPECT_EQ(f.grid.layouts(), layouts);
  f.ExpectQueriesMatch(200, "after the moves");
}

}  // namespace
}  // namespace sr
