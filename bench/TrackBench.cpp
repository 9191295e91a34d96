// Track: frames of the shooting gallery with 300 standing obstacles (the real prefab), so the
// frame's fixed step carries the bullets' flight, the physics step, and the impact steps (impact
// particle from the pool, bullet returned, bounce tweens) of every hit.
// Budget on one core: 2 ms for the fixed step with 10,000 bullets and 300 shootable objects.
#include "ShootingGallery.h"

#include "track/BaseController.h"
#include "track/Obtacles.h"

#include <vector>

namespace sr {
namespace {

void RunGallery(benchmark::State& state, bool fixedPart) {
  bench::ShootingGallery gallery;
  std::vector<BaseController*> obstacles;
  bool built = gallery.Build("Prefabs/Obstacles/ObstacleNormal", [&](GameObject& go) {
    go.GetComponent<Obtacles>()->hp = 1000000000;
    obstacles.push_back(go.GetComponent<Obtacles>()->baseController.get());
  });
  if (!built) {
    state.SkipWithError("the gallery could not be built");
    return;
  }
  gallery.Run(state, fixedPart, [&] {
    double lost = 0;
    for (const BaseController* o : obstacles) lost += o->baseHp - o->hp;
    return lost;
  });
}

// The fixed step: the bullets' flight, the physics step, the contacts and their impact steps.
void BM_TrackObstaclesUnderFireFixedStep(benchmark::State& state) { RunGallery(state, true); }
// The rest of the frame: Update of the 300 obstacles and their pickups, the bounce tweens.
void BM_TrackObstaclesUnderFireLogic(benchmark::State& state) { RunGallery(state, false); }

BENCHMARK(BM_TrackObstaclesUnderFireFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_TrackObstaclesUnderFireLogic)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace sr
