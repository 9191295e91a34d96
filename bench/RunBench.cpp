// Run logic: one frame of the gameplay screen with a squad of 100 (or 500) shooters firing
// multi-shot and spread-shot volleys (six bullets each) and their bullets in flight.
// Budgets on one core: 1 ms for the frame's game logic (Update, tweens, LateUpdate) and 2 ms for
// its fixed step (the bullets' flight, the physics step and its contacts).
//
// Every measured frame holds exactly one fixed step (frame time = fixed step = 0.02 s). Two probe
// systems split the frame: one registered before the physics system (its BeginFrame opens the
// fixed part, its Render closes the logic part), one after it (its FixedStep closes the fixed part).
#include "BenchWorld.h"

#include "platform/Layouts.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/BulletPool.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include "FrameSplit.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace sr {
namespace {

using bench::ClosingProbe;
using bench::FrameSplit;
using bench::OpeningProbe;

struct RunScene {
  std::unique_ptr<World> world;
  FrameSplit split;
  size_t bulletsInFlight = 0;
};

// The gameplay screen of the game with its first level, a squad of `shooters` standing at the
// start of the track (so the run never reaches an obstacle) and firing with both shot patterns.
std::unique_ptr<RunScene> MakeRunScene(size_t shooters) {
  auto scene = std::make_unique<RunScene>();
  scene->world = bench::MakeWorld(0.02f);
  World& world = *scene->world;
  world.AddSystem<OpeningProbe>(scene->split);
  world.layouts().LoadNow("Gameplay");
  for (int i = 0; i < 600 && !(Gameplay::Instance() && Gameplay::Instance()->Level()); ++i) world.Frame();
  Gameplay* gameplay = Gameplay::Instance();
  if (!gameplay || !gameplay->Level()) return nullptr;
  gameplay->dataConfigSO->DataConfig.playerMovingSpeed = 0;
  gameplay->Play();
  world.Frame();
  ChildController* squad = gameplay->playerController->childController.get();
  while (squad->listChar2048s.size() < shooters) squad->Stack(static_cast<int32_t>(squad->listChar2048s.size() % 4));
  squad->UpdateMultiShot(true);
  squad->UpdateSpreadShot(true);
  world.AddSystem<ClosingProbe>(scene->split);  // the physics system exists by now
  for (int i = 0; i < 150; ++i) world.Frame();  // 3 s: bullets are fired and returned at a steady rate
  ComponentPool<Bullet>* bullets = BulletPool::Instance()->bulletPool.get();
  scene->bulletsInFlight = bullets->CountActive();
  return scene;
}

void RunFrames(benchmark::State& state, bool fixedPart) {
  auto shooters = static_cast<size_t>(state.range(0));
  auto scene = MakeRunScene(shooters);
  if (!scene) {
    state.SkipWithError("the gameplay screen did not load");
    return;
  }
  for (auto _ : state) {
    scene->world->Frame();
    state.SetIterationTime(fixedPart ? scene->split.fixedSeconds() : scene->split.logicSeconds());
  }
  state.counters["shooters"] = static_cast<double>(shooters);
  state.counters["bullets"] = static_cast<double>(BulletPool::Instance()->bulletPool->CountActive());
}

void BM_RunLogicFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_RunLogicFixedStep(benchmark::State& state) { RunFrames(state, true); }

// A squad five times as large should cost about five times as much (budget: 500 within 6 × 100).
BENCHMARK(BM_RunLogicFrame)->ArgName("shooters")->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RunLogicFixedStep)->ArgName("shooters")->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace sr
