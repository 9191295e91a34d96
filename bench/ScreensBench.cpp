// Screens: what the home overlay adds to a headless frame of the game before the run, with its
// shop open (pulsing buttons, the swiping hand, the interface laid out and ray cast every frame),
// against the same frame once the overlay is closed (part of the 1 ms game-logic frame budget);
// and building the overlay from its stored layout, which every level does (start-up budget).
#include "BenchWorld.h"

#include "framework/SceneManager.h"
#include "platform/Input.h"
#include "platform/Layouts.h"
#include "run/Gameplay.h"
#include "screens/HomeUI.h"

#include <benchmark/benchmark.h>

namespace sr {
namespace {

// The game booted up to the home overlay of its first run; false when it did not get there.
bool BootToHome(World& world) {
  world.layouts().LoadNow("GameManager");
  for (int i = 0; i < 900 && !(HomeUI::Instance() && Gameplay::Instance() && Gameplay::Instance()->Level()); ++i)
    world.Frame();
  return HomeUI::Instance() != nullptr;
}

// Arg 1: the home overlay open; arg 0: closed.
void BM_ScreensHomeOverlayFrame(benchmark::State& state) {
  auto world = bench::MakeWorld();
  if (!BootToHome(*world)) {
    state.SkipWithError("the home overlay did not open");
    return;
  }
  if (state.range(0) == 0) {
    SceneManager::CloseScene(SceneID::HomeUI);
    for (int i = 0; i < 60 && HomeUI::Instance(); ++i) world->Frame();
  }
  for (int i = 0; i < 60; ++i) world->Frame();  // the shields fade out, the popup closes
  int frame = 0;
  for (auto _ : state) {
    float t = static_cast<float>(frame++ % 120) / 120.0f;
    world->input().QueueMouseMove({40 + 460 * t, 100 + 760 * t});  // hovering, not pressing
    world->Frame();
  }
}
BENCHMARK(BM_ScreensHomeOverlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Loading a further copy of the layout with its cards over the running game, the frame that
// starts it, and unloading it again.
void BM_ScreensHomeOverlayLoad(benchmark::State& state) {
  auto world = bench::MakeWorld();
  if (!BootToHome(*world)) {
    state.SkipWithError("the home overlay did not open");
    return;
  }
  for (auto _ : state) {
    Layout* layout = world->layouts().LoadNow("HomeUI");
    if (!layout) {
      state.SkipWithError("no HomeUI layout");
      return;
    }
    world->Frame();
    world->layouts().UnloadAsync(layout);
    world->Frame();
  }
}
BENCHMARK(BM_ScreensHomeOverlayLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
