// Merge battle: one frame of the gameplay screen at a Type3 finish with a chain of 100 battle units
// following the held pointer, every unit aiming and firing at its boss, and the first arena's
// bosses chasing the chain over the navigation floor.
// Budget on one core: 1 ms for the frame's game logic (Update, tweens, LateUpdate), as for the run.
//
// The chain stands within range of the first arena's bosses, which walk slowly (0.2 units/s, and
// gain no speed that far from their target) and cannot be killed, so that the scene stays the same
// while the frames are measured.
#include "BenchWorld.h"

#include "platform/Assets.h"
#include "platform/Input.h"
#include "platform/Layouts.h"
#include "platform/Navigation.h"
#include "platform/World.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "track/BossType2.h"
#include "track/CharFinish3.h"
#include "track/Finish3Controller.h"
#include "track/FinishController.h"
#include "track/HeadController.h"

#include "FrameSplit.h"

#include <benchmark/benchmark.h>

namespace sr {
namespace {

using bench::ClosingProbe;
using bench::FrameSplit;
using bench::OpeningProbe;

constexpr int kUnits = 100;

struct BattleScene {
  std::unique_ptr<World> world;
  FrameSplit split;
  Finish3Controller* chain = nullptr;
};

std::unique_ptr<BattleScene> MakeBattleScene() {
  auto scene = std::make_unique<BattleScene>();
  scene->world = bench::MakeWorld(0.02f);
  World& world = *scene->world;
  world.AddSystem<OpeningProbe>(scene->split);
  world.layouts().LoadNow("Gameplay");
  Gameplay* gameplay = Gameplay::Instance();
  if (!gameplay || !gameplay->dataConfigSO) return nullptr;
  DataConfig& tuning = gameplay->dataConfigSO->DataConfig;
  tuning.listFinishController = {Resources::Load<Prefab>("Finish/FinishType3")};
  for (int i = 0; i < 600 && !gameplay->Level(); ++i) world.Frame();
  if (!gameplay->Level() || !gameplay->finishController) return nullptr;
  gameplay->Play();
  world.Frame();
  gameplay->Goal();
  for (int i = 0; i < 600 && !gameplay->isGoal; ++i) world.Frame();
  ChildController* squad = gameplay->playerController->childController.get();
  scene->chain = dynamic_cast<Finish3Controller*>(squad->fn3());
  if (!gameplay->isGoal || !scene->chain) return nullptr;
  while (scene->chain->listCharFinish.size() < kUnits)
    squad->BuyNewGun(static_cast<int32_t>(scene->chain->listCharFinish.size() % 5));
  // The chain stands 8 units before the first boss, so that every unit is in range and fires.
  const auto* finish = gameplay->finishController->GetComponent<FinishController>();
  if (!finish) return nullptr;
  const std::vector<Ref<BossType2>>& bosses = finish->listAllBoss;
  if (bosses.empty() || !scene->chain->headFinish) return nullptr;
  const Vec3 front = bosses.front()->transform()->position() - Vec3(0, 0, 8);
  scene->chain->headFinish->transform()->SetPosition({front.x, scene->chain->headFinish->transform()->position().y, front.z});
  for (size_t i = 0; i < scene->chain->listCharFinish.size(); ++i) {
    Transform* t = scene->chain->listCharFinish[i]->transform();
    t->SetPosition({front.x + static_cast<float>(i % 5) - 2, t->position().y, front.z - static_cast<float>(i / 5) * 0.1f});
  }
  gameplay->Fight();
  for (const auto& boss : bosses) {
    boss->hp = boss->baseHp = 1000000000;  // standing through every measured frame
    if (NavMeshAgent* agent = boss->agent.get()) agent->SetSpeed(0.2f);
  }
  world.AddSystem<ClosingProbe>(scene->split);
  world.input().QueueMouseButton(0, true, {10, 10});  // the pointer held: the chain follows the head
  for (int i = 0; i < 30; ++i) world.Frame();
  return scene;
}

void BM_BattleLogicFrame(benchmark::State& state) {
  auto scene = MakeBattleScene();
  if (!scene) {
    state.SkipWithError("the merge battle did not start");
    return;
  }
  for (auto _ : state) {
    scene->world->Frame();
    state.SetIterationTime(scene->split.logicSeconds());
  }
  state.counters["units"] = static_cast<double>(scene->chain->listCharFinish.size());
}

BENCHMARK(BM_BattleLogicFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace sr
