// The balance chart as drawn: each level's bar reaches its win rate in its finish kind's colour,
// over the target band.
#include "BalanceChart.h"

#include "support/RenderWorld.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// Builds a chart from three made-up levels, renders it and reads single pixels back to tell a bar
// from the band behind it. The constructor attaches a renderer of the chart's own size, so that
// the point ChartPoint gives for a level and a rate can be read directly as a pixel. Each case
// joins such a point with the colour test it must pass.
class BalanceChartTest : public test::RenderWorldTest {
 protected:
  BalanceChartTest() {
    MakeWorld();
    AttachRenderer(kChartWidth, kChartHeight);
  }
  Color At(size_t index, size_t count, double rate) {
    Vec2 p = ChartPoint(index, count, rate);
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

LevelRow Row(int32_t level, double rate, const char* finish) {
  LevelRow r;
  r.level = level;
  r.winRate = rate;
  r.finish = finish;
  return r;
}

bool Blue(const Color& c) { return c.b > c.r + 0.3f && c.b > c.g + 0.15f; }
bool Purple(const Color& c) { return c.r > c.g + 0.1f && c.b > c.g + 0.3f; }
// The band is a very pale green: all channels are high and green leads blue by just over 0.04, so
// white or grey, with equal channels, does not pass.
bool Band(const Color& c) { return c.g > 0.9f && c.r > 0.8f && c.b > 0.8f && c.g > c.b + 0.04f; }

TEST_F(BalanceChartTest, BarsReachTheirWinRateInTheirFinishColour) {
  const std::vector<LevelRow> rows = {Row(1, 1.0, "Type1"), Row(2, 0.0, "Type2"), Row(3, 0.5, "Type3")};
  BuildBalanceChart(rows, "test chart");
  Step(2);
  struct Case {
    const char* what;
    size_t index;
    double rate;
    bool (*looks)(const Color&);
  };
  const Case cases[] = {
      {"a full bar, half way up", 0, 0.55, Blue},
      {"a full bar, near its top", 0, 0.97, Blue},
      {"no bar: the band shows", 1, 0.65, Band},
      {"a half bar, below its top", 2, 0.45, Purple},
      {"a half bar, above its top: the band", 2, 0.75, Band},
  };
  for (const Case& c : cases) {
    Color seen = At(c.index, rows.size(), c.rate);  // rates between the grid lines
    EXPECT_TRUE(c.looks(seen)) << c.what << ": " << seen.r << " " << seen.g << " " << seen.b;
  }
}

}  // namespace
}  // namespace sr
