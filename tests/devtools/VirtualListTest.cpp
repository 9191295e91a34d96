// The virtualised lists: a fixed pool of row views recycled as the list scrolls, every shown view
// at its row's place with its row's index, at both ends, past them and after jumps.
#include "platform/UiTestKit.h"

#include "devtools/OptimizedScrollView.h"
#include "platform/ScrollRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace sr {
namespace {

// A row view that remembers the row it was last told to show.
class RecordingRow : public OptimizedScrollItem {
  SR_COMPONENT(RecordingRow)
  int32_t shown = -1;
  int32_t visibleCalls = 0;
  void OnVisible(int32_t index) override {
    shown = index;
    ++visibleCalls;
  }
};

// Exposes Init to the tests, as a list screen of the game would call it.
class TestListY : public OptimizedScrollViewY {
  SR_COMPONENT(TestListY)
  using OptimizedScrollViewY::Init;
};
class TestListX : public OptimizedScrollViewX {
  SR_COMPONENT(TestListX)
  using OptimizedScrollViewX::Init;
};

constexpr float kRow = 100;      // row size
constexpr float kView = 600;     // viewport length: 6 rows, so a pool of 8 and 7 visible at most
constexpr int kPool = 8;

// A 600 × 600 viewport in the middle of a 1080 × 1920 screen over a list of rows 100 long.
class VirtualListTest : public test::UiTest {
 protected:
  void SetUp() override {
    ComponentRegistry::Add<RecordingRow>();
    ComponentRegistry::Add<TestListY>();
    ComponentRegistry::Add<TestListX>();
  }

  template <class List>
  List* Build(int32_t rows, bool vertical = true) {
    GameObject* canvas = MakeCanvas();
    Image* view = MakeImage("View", canvas, {0, 0}, {kView, kView});
    view->gameObject()->AddComponent<RectMask2D>();
    content = MakeRect("Content", view->gameObject(), {0, 0}, {0, 0});
    // The content's top (or left) edge on the viewport's top (or left) edge.
    Vec2 edge = vertical ? Vec2(0.5f, 1) : Vec2(0, 0.5f);
    content->SetAnchorMin(vertical ? Vec2(0, 1) : Vec2(0, 0));
    content->SetAnchorMax(vertical ? Vec2(1, 1) : Vec2(0, 1));
    content->SetPivot(edge);
    content->SetAnchoredPosition({0, 0});
    RectTransform* row = MakeRect("Row", content->gameObject(), {0, 0}, vertical ? Vec2(0, kRow) : Vec2(kRow, 0));
    row->SetAnchorMin(vertical ? Vec2(0, 1) : Vec2(0, 0));
    row->SetAnchorMax(vertical ? Vec2(1, 1) : Vec2(0, 1));
    row->SetPivot(edge);
    row->gameObject()->AddComponent<Image>();
    auto* rowView = row->gameObject()->AddComponent<RecordingRow>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;  // the tests go past the ends
    scroll->inertia = false;
    List* list = view->gameObject()->AddComponent<List>();
    list->scroll = scroll;
    list->itemTemplate = rowView;
    if constexpr (std::is_same_v<List, TestListX>) list->viewport = view->rectTransform();
    Step();
    list->Init(rows);
    return list;
  }

  // Scrolls the content to `distance` along the list (down or right) and lets the list follow.
  void ScrollTo(OptimizedScrollView* list, float distance, bool vertical = true) {
    content->SetAnchoredPosition(vertical ? Vec2(0, distance) : Vec2(-distance, 0));
    list->OnScrolled();
  }

  // Every shown view sits at its row and rows first..last are each shown exactly once.
  void ExpectShows(const OptimizedScrollView* list, int32_t first, int32_t last, bool vertical = true) {
    std::multiset<int32_t> shown;
    for (OptimizedScrollItem* item : list->PoolViews()) {
      if (!item->gameObject()->activeSelf()) continue;
      auto* row = static_cast<RecordingRow*>(item);
      shown.insert(row->shown);
      Vec2 at = row->rectTransform()->anchoredPosition();
      Vec2 expected = vertical ? Vec2(0, -kRow * static_cast<float>(row->shown)) : Vec2(kRow * static_cast<float>(row->shown), 0);
      EXPECT_EQ(at, expected) << "row " << row->shown;
    }
    std::multiset<int32_t> wanted;
    for (int32_t i = first; i <= last; ++i) wanted.insert(i);
    EXPECT_EQ(shown, wanted) << "rows " << first << ".." << last;
    if (first > last) return;
    EXPECT_EQ(list->firstShown(), first);
    EXPECT_EQ(list->lastShown(), last);
  }

  // The rows a viewport at `distance` covers, clamped to the list.
  static std::pair<int32_t, int32_t> Covered(float distance, int32_t rows) {
    auto at = [&](float d) { return std::clamp(static_cast<int32_t>(std::trunc(d / kRow)), 0, rows - 1); };
    return {at(distance), at(distance + kView)};
  }

  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(VirtualListTest, AThousandRowsUseAPoolOfEightViewsAndShowTheTop) {
  auto* list = Build<TestListY>(1000);
  EXPECT_EQ(content->transform()->childCount(), kPool);
  EXPECT_EQ(list->PoolViews().size(), static_cast<size_t>(kPool));
  EXPECT_EQ(content->sizeDelta(), Vec2(0, 1000 * kRow + 20)) << "rows plus the padding";
  ExpectShows(list, 0, 6);
}

TEST_F(VirtualListTest, ScrollingAnywhereKeepsEveryShownRowInPlace) {
  // Small steps move views between the ends, long ones rebuild; past both ends the shown range
  // stays clamped, and flinging back from there must bring every row back.
  struct Case {
    const char* what;
    float distance;
  } steps[] = {
      {"a few units", 30},           {"one row", 130},
      {"several rows", 470},         {"back up", 260},
      {"a jump down", 5000},         {"the bottom", 1000 * kRow + 20 - kView},
      {"past the bottom", 99'950},   {"a fling back from past the bottom", 99'000},
      {"far past the bottom", 1e6f}, {"back just above the end", 99'300},
      {"past the top", -450},        {"a fling back from past the top", 250},
      {"far past the top", -1e6f},   {"the top", 0},
  };
  auto* list = Build<TestListY>(1000);
  for (const Case& step : steps) {
    SCOPED_TRACE(step.what);
    ScrollTo(list, step.distance);
    auto [first, last] = Covered(step.distance, 1000);
    ExpectShows(list, first, last);
  }
  EXPECT_EQ(content->transform()->childCount(), kPool) << "no view made or lost";
}

TEST_F(VirtualListTest, SmallStepsOnlyTellTheViewsThatCameIntoSight) {
  auto* list = Build<TestListY>(1000);
  ScrollTo(list, 1000);  // rows 10..16
  auto calls = [&] {
    int32_t n = 0;
    for (auto* item : list->PoolViews()) n += static_cast<RecordingRow*>(item)->visibleCalls;
    return n;
  };
  int32_t before = calls();
  ScrollTo(list, 1250);  // rows 12..18: two rows came in at the bottom
  EXPECT_EQ(calls() - before, 2);
  before = calls();
  ScrollTo(list, 1210);  // same rows: nothing to tell
  EXPECT_EQ(calls() - before, 0);
  ExpectShows(list, 12, 18);
}

TEST_F(VirtualListTest, DraggingTheListRecyclesTheSameViews) {
  auto* list = Build<TestListY>(1000);
  std::vector<OptimizedScrollItem*> pool = list->PoolViews();
  std::sort(pool.begin(), pool.end());
  // Up the screen by 25 a frame for 60 frames: 1500 units, row by row through the list.
  MouseMove(kCentre);
  MouseDown(kCentre);
  Step();
  for (int i = 1; i <= 60; ++i) {
    MouseMove(kCentre + Vec2(0, 25.0f * static_cast<float>(i)));
    Step();
    auto [first, last] = Covered(content->anchoredPosition().y, 1000);
    ExpectShows(list, first, last);
    if (HasFailure()) break;
  }
  MouseUp(kCentre + Vec2(0, 1500));
  Step();
  EXPECT_GT(list->firstShown(), 10);
  std::vector<OptimizedScrollItem*> after = list->PoolViews();
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, pool) << "the pool is recycled, never rebuilt";
}

TEST_F(VirtualListTest, MoveToAFarRowRebuildsFromTheFirstView) {
  auto* list = Build<TestListY>(1000);
  list->MoveTo(700);
  EXPECT_EQ(content->anchoredPosition().y, 700 * kRow);
  ExpectShows(list, 700, 706);
  auto* head = static_cast<RecordingRow*>(list->PoolViews().front());
  EXPECT_EQ(head->shown, 700);
  EXPECT_EQ(head->rectTransform()->anchoredPosition(), Vec2(0, -700 * kRow));
}

TEST_F(VirtualListTest, FewerRowsThanTheViewShowsAllOfThemWhereverItScrolls) {
  auto* list = Build<TestListY>(3);
  ExpectShows(list, 0, 2);
  ScrollTo(list, 150);
  ExpectShows(list, 1, 2);
  ScrollTo(list, -300);
  ExpectShows(list, 0, 2);
}

TEST_F(VirtualListTest, ZeroRowsShowNothingAndScrollingDoesNothing) {
  auto* list = Build<TestListY>(0);
  ExpectShows(list, 0, -1);
  ScrollTo(list, 400);
  ExpectShows(list, 0, -1);
  EXPECT_EQ(content->sizeDelta(), Vec2(0, 20));
}

TEST_F(VirtualListTest, TheHorizontalListMirrorsTheVerticalOne) {
  auto* list = Build<TestListX>(500, /*vertical=*/false);
  ExpectShows(list, 0, 6, false);
  EXPECT_EQ(content->sizeDelta(), Vec2(500 * kRow + 20, 0));
  for (float distance : {40.0f, 320.0f, 9000.0f, 49'990.0f, 49'000.0f, -250.0f, 0.0f}) {
    SCOPED_TRACE(distance);
    ScrollTo(list, distance, false);
    auto [first, last] = Covered(distance, 500);
    ExpectShows(list, first, last, false);
  }
}

TEST_F(VirtualListTest, ARowTemplateWithoutSizeIsReportedAndLeavesTheListEmpty) {
  GameObject* canvas = MakeCanvas();
  Image* view = MakeImage("View", canvas, {0, 0}, {kView, kView});
  RectTransform* flat = MakeRect("Content", view->gameObject(), {0, 0}, {600, 600});
  RectTransform* row = MakeRect("Row", flat->gameObject(), {0, 0}, {600, 0});
  auto* list = view->gameObject()->AddComponent<TestListY>();
  list->scroll = view->gameObject()->AddComponent<ScrollRect>();
  list->scroll->content = flat;
  list->itemTemplate = row->gameObject()->AddComponent<RecordingRow>();
  Step();
  list->Init(50);
  EXPECT_TRUE(logs.Contains("needs a scroll area with content and a row template"));
  list->MoveTo(10);
  EXPECT_TRUE(list->PoolViews().empty());
  EXPECT_EQ(flat->transform()->childCount(), 1);
}

}  // namespace
}  // namespace sr
