// Interface: a frame of layout, widget listing and pointer routing headless, and a frame drawn
// off-screen at 540 × 960 (part of the 16 ms frame budget on the software renderer).
#include "BenchWorld.h"

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/RenderSystem.h"
#include "platform/Text.h"
#include "platform/Texture.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace sr {
namespace {

RectTransform* Rect(GameObject* parent, const std::string& name, Vec2 size, Vec2 position) {
  GameObject* go = GameObject::Create(name, parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// A screen of `rows` list rows (a sliced panel, a caption, a button with its label: 5 widgets
// each) under a top bar, on one canvas.
void BuildScreen(int rows) {
  GameObject* canvas = GameObject::Create("Screen");
  canvas->AddComponent<Canvas>();
  Sprite* panel = Resources::Load<Sprite>("Sprites/UI/Panel");
  Sprite* green = Resources::Load<Sprite>("Sprites/UI/ButtonGreen");
  for (int i = 0; i < rows; ++i) {
    float y = 800 - static_cast<float>(i % 12) * 140;
    GameObject* row = Rect(canvas, "Row", {900, 120}, {0, y})->gameObject();
    auto* bg = row->AddComponent<Image>();
    bg->SetSprite(panel);
    bg->SetType(Image::ImageType::Sliced);
    auto* caption = Rect(row, "Caption", {400, 100}, {-180, 0})->gameObject()->AddComponent<Text>();
    caption->SetText("Level " + std::to_string(i + 1));
    caption->SetFontSize(52);
    caption->SetColor({0.23f, 0.27f, 0.4f, 1});
    GameObject* play = Rect(row, "Play", {220, 100}, {300, 0})->gameObject();
    auto* image = play->AddComponent<Image>();
    image->SetSprite(green);
    image->SetType(Image::ImageType::Sliced);
    play->AddComponent<Button>();
    auto* label = Rect(play, "Label", {200, 80}, {0, 4})->gameObject()->AddComponent<Text>();
    label->SetText("PLAY");
    label->SetFontSize(44);
  }
}

// Frames of a screen of `rows` rows with the mouse sweeping over them, so that the ray cast and
// the routing run every frame.
void SweepFrames(benchmark::State& state, int rows) {
  auto world = bench::MakeWorld();
  BuildScreen(rows);
  world->Frame();
  int frame = 0;
  for (auto _ : state) {
    float t = static_cast<float>(frame++ % 120) / 120.0f;
    world->input().QueueMouseMove({40 + 460 * t, 100 + 760 * t});
    world->Frame();
  }
}

// Headless: what the interface costs a frame before anything is drawn.
void BM_UiFrameHeadless(benchmark::State& state) {
  SweepFrames(state, static_cast<int>(state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_UiFrameHeadless)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// A list screen of range(0) widgets that nothing changes while the mouse sweeps over it: what the
// interface costs a frame when there is nothing to lay out again (budget: 0.1 ms for 10,000).
void BM_UiStaticScreen(benchmark::State& state) { SweepFrames(state, static_cast<int>(state.range(0)) / 5); }
BENCHMARK(BM_UiStaticScreen)->ArgName("widgets")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same screen with every widget changing every frame: each row slides by a unit (its panel,
// caption, button and label with it) and its caption says something else. The cost should grow
// with the number of widgets, no faster (budget: 10,000 within 12 × the cost of 1,000).
void BM_UiChangingScreen(benchmark::State& state) {
  auto world = bench::MakeWorld();
  int rows = static_cast<int>(state.range(0)) / 5;
  BuildScreen(rows);
  world->Frame();
  std::vector<RectTransform*> rowRects;
  std::vector<Text*> captions;
  for (const auto& canvas : UiSystem::Get().canvases())
    for (const UiElement& e : canvas.elements) {
      Graphic* g = e.graphic.get();
      if (g && g->gameObject()->name() == "Row") rowRects.push_back(g->rectTransform());
      if (g && g->gameObject()->name() == "Caption") captions.push_back(static_cast<Text*>(g));
    }
  int frame = 0;
  for (auto _ : state) {
    float slide = (frame++ % 2) ? 1.0f : -1.0f;
    for (RectTransform* rt : rowRects) rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2(slide, 0));
    for (size_t i = 0; i < captions.size(); ++i) captions[i]->SetText((frame % 2 ? "Level " : "Stage ") + std::to_string(i + 1));
    world->Frame();
  }
  state.counters["rows"] = static_cast<double>(rowRects.size());
}
BENCHMARK(BM_UiChangingScreen)->ArgName("widgets")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Off-screen at 540 × 960: a full list screen drawn over the cleared scene.
void BM_UiFrameDrawn(benchmark::State& state) {
  auto world = bench::MakeWorld();
  PlatformOptions options;
  options.headless = true;
  options.width = 540;
  options.height = 960;
  auto platform = DesktopPlatform::Create(options);
  if (!platform) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  platform->Attach(*world);
  BuildScreen(static_cast<int>(state.range(0)));
  world->Frame();
  for (auto _ : state) world->Frame();
  state.counters["drawCalls"] = static_cast<double>(world->GetSystem<RenderSystem>()->lastFrame().drawCalls);
}
BENCHMARK(BM_UiFrameDrawn)->Arg(0)->Arg(12)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
