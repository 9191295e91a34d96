/*
 * Lays out the balance chart as interface objects, in units of a 1080-wide canvas measured from
 * its lower-left corner. The background, grid, title and legend are placed first, then the bars
 * and the block means over them. Bars, lines and ChartPoint share one geometry: RateY for heights,
 * and the plot width divided by the number of levels for the slots. A change to either has to
 * reach all of them. For a file, the off-screen picture is opened before the chart is built,
 * because the objects go into the current world.
 */
#include "BalanceChart.h"

#include "OffscreenPicture.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Reference units (the canvas is 1080 wide; the height follows the picture's shape).
constexpr float kWidth = Canvas::kReferenceWidth;
// 1080 * 900 / 1600 = 607.5, which leaves a plot of 986 by 431.5 units inside the margins below.
constexpr float kHeight = kWidth * kChartHeight / kChartWidth;
constexpr float kLeft = 70, kRight = 24, kBottom = 64, kTop = 112;
constexpr float kPlotWidth = kWidth - kLeft - kRight;
constexpr float kPlotHeight = kHeight - kBottom - kTop;

constexpr Color kPaper{0.98f, 0.98f, 0.97f};
constexpr Color kInk{0.15f, 0.16f, 0.2f};
constexpr Color kGrid{0.86f, 0.87f, 0.89f};
constexpr Color kBand{0.86f, 0.95f, 0.86f};   // 35 % to 90 %: where levels from 4 on belong
constexpr Color kEasy{0.80f, 0.90f, 0.98f};   // 90 % to 100 % over levels 1-3
constexpr Color kBandLegend{0.70f, 0.88f, 0.70f};  // the band's swatch, a shade darker to stand out
constexpr Color kBlockMean{0.85f, 0.25f, 0.2f};

// Bars by finish kind: run through, stand and fight, merge battle.
Color FinishColour(const std::string& finish) {
  // The strings must match the finish names in the play reports; any other name is drawn grey.
  if (finish == "Type1") return {0.24f, 0.50f, 0.85f};
  if (finish == "Type2") return {0.95f, 0.60f, 0.15f};
  if (finish == "Type3") return {0.55f, 0.30f, 0.75f};
  return {0.5f, 0.5f, 0.5f};
}

// Draws on a canvas in reference units from its lower-left corner.
class Sheet {
 public:
  explicit Sheet(GameObject* canvas) : canvas_(canvas) {}

  void Box(float x, float y, float w, float h, Color colour) {
    Place(x, y, w, h)->gameObject()->AddComponent<Image>()->SetColor(colour);
  }
  Text* Label(float x, float y, float w, float h, const std::string& text, int size, Color colour,
              TextAnchor anchor = TextAnchor::MiddleCenter) {
    Text* label = Place(x, y, w, h)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(colour);
    label->SetAlignment(anchor);
    // Text wider than its box runs on instead of wrapping. The legend depends on this, as it gives
    // its names boxes only 10 wide.
    label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    return label;
  }

 private:
  // Both anchors and the pivot sit at the lower-left corner, so x and y place that corner of the
  // mark and the size delta is its full size.
  RectTransform* Place(float x, float y, float w, float h) {
    GameObject* go = GameObject::Create("Mark", canvas_->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
  }
  GameObject* canvas_;
};

// Rates outside 0 to 1 are clamped, so nothing leaves the plot. A rate of 0.5 gives 64 + 0.5 *
// 431.5 = 279.75.
float RateY(double rate) { return kBottom + static_cast<float>(std::clamp(rate, 0.0, 1.0)) * kPlotHeight; }

void DrawFrame(Sheet& s, size_t levels, const std::string& title) {
  s.Box(0, 0, kWidth, kHeight, kPaper);
  // Counting at least one level avoids a division by zero for an empty report.
  const float slot = kPlotWidth / static_cast<float>(std::max<size_t>(1, levels));
  // Where the curve aims: the band from level 4 on, the easy zone of levels 1-3.
  s.Box(kLeft, RateY(0.35), kPlotWidth, RateY(0.90) - RateY(0.35), kBand);
  // A report of fewer than three levels colours only the slots it has, so the zone stays inside
  // the plot.
  s.Box(kLeft, RateY(0.90), slot * static_cast<float>(std::min<size_t>(3, levels)), RateY(1.0) - RateY(0.90), kEasy);
  for (int pct = 0; pct <= 100; pct += 10) {
    const float y = RateY(pct / 100.0);
    // Half the thickness is taken off so the line is centred on its rate. The lines at 0, 50 and
    // 100 % are dark.
    s.Box(kLeft, y - 0.75f, kPlotWidth, 1.5f, pct % 50 == 0 ? kInk : kGrid);
    if (pct % 20 == 0 || pct == 90 || pct == 50)
      s.Label(0, y - 10, kLeft - 8, 20, std::to_string(pct) + " %", 15, kInk, TextAnchor::MiddleRight);
  }
  s.Label(kLeft, kHeight - 48, kPlotWidth, 36, title, 24, kInk, TextAnchor::MiddleLeft);
  // Legend: swatches and their names, each name as wide as it is drawn.
  struct Entry {
    Color colour;
    float height;
    const char* name;
  };
  const Entry entries[] = {{FinishColour("Type1"), 16, "run through"},
                           {FinishColour("Type2"), 16, "stand and fight"},
                           {FinishColour("Type3"), 16, "merge battle"},
                           {kBandLegend, 16, "target band"},
                           {kBlockMean, 4, "mean of each ten levels"}};
  float x = kLeft;
  const float y = kHeight - 84;
  for (const Entry& e : entries) {
    // Centres the swatch on the 16-unit text row: the mean's 4-unit stroke runs from y + 6 to y +
    // 10.
    s.Box(x, y + 8 - e.height / 2, 22, e.height, e.colour);
    Text* label = s.Label(x + 28, y, 10, 16, e.name, 15, kInk, TextAnchor::MiddleLeft);
    // Moves on by the measured text: a name 100 units wide puts the next swatch 158 further right.
    x += 28 + label->preferredSize().x + 30;
  }
}

void DrawBars(Sheet& s, const std::vector<LevelRow>& rows) {
  const float slot = kPlotWidth / static_cast<float>(std::max<size_t>(1, rows.size()));
  const float bar = slot * 0.68f;
  // Twenty levels give slots of 49.3 and a size capped at 18; a hundred give 9.86 and the minimum
  // of 9.
  const int font = static_cast<int>(std::clamp(slot * 0.42f, 9.0f, 18.0f));
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelRow& r = rows[i];
    const float x = kLeft + slot * static_cast<float>(i) + (slot - bar) / 2;
    const float top = RateY(r.winRate);
    // A level without a win still gets a sliver 1.5 high, so it does not look like a gap.
    s.Box(x, kBottom, bar, std::max(1.5f, top - kBottom), FinishColour(r.finish));
    // The box reaches one slot past the bar on both sides, which keeps the number centred over a
    // narrow bar.
    s.Label(x - slot, top + 2, bar + 2 * slot, 20, std::to_string(static_cast<int>(std::lround(100 * r.winRate))), font,
            kInk);
    s.Label(x - slot, kBottom - 26, bar + 2 * slot, 20, std::to_string(r.level), font, kInk);
  }
  s.Label(kLeft, 4, kPlotWidth, 20, "level (bar: first-try win rate, %)", 15, kInk);
  // The mean of each block of ten levels, across its levels.
  std::vector<double> means = BlockMeans(rows);
  for (size_t b = 0; b < means.size(); ++b) {
    // The last block may be short: with 23 rows, a block starting at 20 ends at 23 and its line
    // spans three slots.
    const size_t from = b * 10, to = std::min(rows.size(), from + 10);
    s.Box(kLeft + slot * static_cast<float>(from), RateY(means[b]) - 1.5f, slot * static_cast<float>(to - from), 3,
          kBlockMean);
  }
}

}  // namespace

void BuildBalanceChart(const std::vector<LevelRow>& rows, const std::string& title) {
  GameObject* canvas = GameObject::Create("Chart");
  canvas->AddComponent<Canvas>()->SetKeepReferenceWidth(true);
  Sheet sheet(canvas);
  // The frame has to come first, since it begins with a paper box the size of the whole sheet.
  DrawFrame(sheet, rows.size(), title);
  DrawBars(sheet, rows);
}

Vec2 ChartPoint(size_t index, size_t count, double rate) {
  const float slot = kPlotWidth / static_cast<float>(std::max<size_t>(1, count));
  // One factor serves both axes because kHeight keeps the picture's shape. For index 0 of 10 at
  // rate 0.5, the point (119.3, 279.75) becomes about (176.7, 414.4) pixels.
  const float scale = static_cast<float>(kChartWidth) / kWidth;
  return Vec2(kLeft + slot * (static_cast<float>(index) + 0.5f), RateY(rate)) * scale;
}

bool DrawBalanceChart(const std::vector<LevelRow>& rows, const std::string& title, const std::string& assetsDir,
                      const std::string& file, std::string* error) {
  auto picture = OffscreenPicture::Open(kChartWidth, kChartHeight, assetsDir, error);
  if (!picture) return false;
  BuildBalanceChart(rows, title);
  return picture->Save(file, 2, error);
}

}  // namespace sr
