// Developer tools: the virtualised level list scrolling through many rows. A frame's cost must
// not grow with the number of rows (only the pool of views lives), whether the list glides a
// little every frame or jumps a screen and more.
#include "BenchWorld.h"

#include "devtools/OptimizedScrollView.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace sr {
namespace {

// A row as the level list draws it: a picture and a label written when the row comes into view.
class BenchRow : public OptimizedScrollItem {
  SR_COMPONENT(BenchRow)
  Ref<Text> label;
  void OnVisible(int32_t index) override {
    if (Text* t = label.get()) t->SetText(std::to_string(index + 1) + " - Level" + std::to_string(index + 1));
  }
};

class BenchList : public OptimizedScrollViewY {
  SR_COMPONENT(BenchList)
  using OptimizedScrollViewY::Init;
};

RectTransform* Rect(GameObject* parent, const std::string& name) {
  return GameObject::Create(name, parent->transform())->AddComponent<RectTransform>();
}

// A 760 × 1000 viewport over `rows` rows 136 high (the developer menu's level list).
RectTransform* BuildList(int32_t rows) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  RectTransform* view = Rect(canvas, "Viewport");
  view->SetSizeDelta({760, 1000});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = Rect(view->gameObject(), "Content");
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  content->SetAnchoredPosition({0, 0});
  RectTransform* row = Rect(content->gameObject(), "Row");
  row->SetAnchorMin({0, 1});
  row->SetAnchorMax({1, 1});
  row->SetPivot({0.5f, 1});
  row->SetSizeDelta({0, 136});
  row->SetAnchoredPosition({0, 0});
  row->gameObject()->AddComponent<Image>();
  auto* label = Rect(row->gameObject(), "Label")->gameObject()->AddComponent<Text>();
  auto* rowView = row->gameObject()->AddComponent<BenchRow>();
  rowView->label = label;
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  auto* list = view->gameObject()->AddComponent<BenchList>();
  list->scroll = scroll;
  list->itemTemplate = rowView;
  list->Init(rows);
  return content;
}

// One headless frame while the list scrolls by range(1) units a frame through range(0) rows,
// back to the top when it reaches the end.
void BM_DevLevelListScroll(benchmark::State& state) {
  ComponentRegistry::Add<BenchRow>();
  ComponentRegistry::Add<BenchList>();
  auto world = bench::MakeWorld();
  auto rows = static_cast<int32_t>(state.range(0));
  auto step = static_cast<float>(state.range(1));
  RectTransform* content = BuildList(rows);
  world->Frame();
  float end = 136.0f * static_cast<float>(rows) - 1000;
  float y = 0;
  for (auto _ : state) {
    y += step;
    if (y > end) y = 0;
    content->SetAnchoredPosition({0, y});
    world->Frame();
  }
  state.counters["views"] = static_cast<double>(content->transform()->childCount());
}
BENCHMARK(BM_DevLevelListScroll)
    ->ArgNames({"rows", "step"})
    ->Args({1000, 40})     // a glide: a row comes in every few frames
    ->Args({1000, 2500})   // jumps of more than a screen: every view placed again
    ->Args({100000, 40})
    ->Args({100000, 2500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
