// Track rewards under fire: the shooting gallery of the obstacle benchmark with 300 coin boxes or
// 300 gifts (the real prefabs, hit points too high to break) in place of the standing obstacles,
// and a stream of pool bullets keeping about 10,000 in flight. The coin box stands on a
// non-kinematic (frozen) body so that shooters colliding with it are reported; this shows what
// 300 such bodies cost the fixed step. Budget on one core: 2 ms for the fixed step with 10,000
// bullets and 300 shootable objects.
//
// Rewards stand in 10 lanes of 30; nine bullets in ten fly between the lanes for their whole
// lifetime, one in ten is aimed at a lane and stops at its first reward.
#include "BenchWorld.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Gameplay.h"
#include "track/GiftController.h"
#include "track/MoneyBox.h"

#include "FrameSplit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

constexpr int kLanes = 10, kRows = 30;
constexpr float kLaneGap = 6.0f, kRowGap = 4.0f;
constexpr float kFrame = 0.02f;
constexpr int kFiredPerStep = 134;  // x 75 steps of a 1.5 s lifetime: about 10,000 in flight
constexpr int32_t kUnbreakable = 1000000000;
constexpr float kUnbreakableGift = 1.0e6f;  // float hit points: whole numbers stay exact below 2^24

struct RewardGallery {
  bench::FrameSplit split;
  std::unique_ptr<World> world;
  std::unique_ptr<DataConfigSO> tuning;
  BulletPool* pool = nullptr;
  std::vector<MoneyBox*> boxes;
  std::vector<GiftController*> gifts;
  int fired = 0;
};

std::unique_ptr<RewardGallery> MakeGallery(const std::string& prefabPath) {
  auto g = std::make_unique<RewardGallery>();
  RegisterAllTypes();
  WorldConfig config;
  config.headless = true;
  config.fixedFrameDt = kFrame;
  config.assetRoots = {SR_BENCH_ASSETS_DIR};
  g->world = std::make_unique<World>(config);
  g->world->AddSystem<bench::OpeningProbe>(g->split);
  g->tuning = std::make_unique<DataConfigSO>();
  g->tuning->DataConfig = Resources::Load<DataConfigSO>("DataConfig")->DataConfig;
  g->tuning->DataConfig.range = 30;
  g->tuning->DataConfig.lifeTime = 1.5f;

  GameObject* root = GameObject::Create("Gameplay");
  root->SetActive(false);
  auto* gameplay = root->AddComponent<Gameplay>();
  gameplay->SetEnabled(false);  // no level of its own: the gallery is the scene
  gameplay->dataConfigSO.Set("BenchTuning", g->tuning.get());
  g->pool = GameObject::Create("BulletPool", root->transform())->AddComponent<BulletPool>();
  g->pool->prefab = Resources::Load<Prefab>("Prefabs/Bullet");
  g->pool->prefabEff = Resources::Load<Prefab>("Prefabs/Effects/BloodParticles");
  root->SetActive(true);

  Prefab* reward = Resources::Load<Prefab>(prefabPath);
  if (!reward) return nullptr;
  for (int lane = 0; lane < kLanes; ++lane)
    for (int row = 0; row < kRows; ++row) {
      Vec3 at(static_cast<float>(lane) * kLaneGap, 0, 6 + static_cast<float>(row) * kRowGap);
      GameObject* go = Instantiate(*reward, at, Quat(1, 0, 0, 0));
      if (auto* box = go->GetComponent<MoneyBox>()) {
        box->hp = kUnbreakable;
        g->boxes.push_back(box);
      }
      if (auto* gift = go->GetComponent<GiftController>()) {
        gift->hp = kUnbreakableGift;
        g->gifts.push_back(gift);
      }
    }
  g->world->Frame();
  g->world->AddSystem<bench::ClosingProbe>(g->split);  // the physics system exists by now
  return g->pool->bulletPool ? std::move(g) : nullptr;
}

void Fire(RewardGallery& g) {
  for (int i = 0; i < kFiredPerStep; ++i, ++g.fired) {
    Bullet* bullet = g.pool->bulletPool->Get();
    int lane = g.fired % kLanes;
    bool aimed = g.fired % 10 == 0;
    float x = static_cast<float>(lane) * kLaneGap + (aimed ? 0.0f : kLaneGap / 2);
    bullet->Init();
    bullet->SetScaleAndColor(Color(1, 0.5f, 0.2f, 1), Vec3(0, 0, 1), Vec3(x, 0.9f, 0), 1, 1.0f);
  }
}

// Damage taken by all rewards so far (every bullet carries 1).
double Hits(const RewardGallery& g) {
  double lost = 0;
  for (const MoneyBox* b : g.boxes) lost += kUnbreakable - b->hp;
  for (const GiftController* gift : g.gifts) lost += static_cast<double>(kUnbreakableGift - gift->hp);
  return lost;
}

// Bullets are fired before each frame, as the shooters' Update of the frame before would.
void RunGallery(benchmark::State& state, const char* prefab, bool fixedPart) {
  auto g = MakeGallery(prefab);
  if (!g) {
    state.SkipWithError("the gallery could not be built");
    return;
  }
  for (int i = 0; i < 100; ++i) {  // 2 s: the stream reaches its steady state
    Fire(*g);
    g->world->Frame();
  }
  const double hitsBefore = Hits(*g);
  for (auto _ : state) {
    Fire(*g);
    g->world->Frame();
    state.SetIterationTime(fixedPart ? g->split.fixedSeconds() : g->split.logicSeconds());
  }
  state.counters["bullets"] = static_cast<double>(g->pool->bulletPool->CountActive());
  state.counters["hits/step"] = benchmark::Counter(Hits(*g) - hitsBefore, benchmark::Counter::kAvgIterations);
}

// The fixed step: the bullets' flight, the physics step (300 frozen coin-box bodies), the contacts.
void BM_TrackCoinBoxesUnderFireFixedStep(benchmark::State& state) {
  RunGallery(state, "Prefabs/Track/MoneyBox", true);
}
// The fixed step with 300 gifts (triggers without bodies), and the rest of their frame (bounces).
void BM_TrackGiftsUnderFireFixedStep(benchmark::State& state) { RunGallery(state, "Prefabs/Track/Gift", true); }
void BM_TrackGiftsUnderFireLogic(benchmark::State& state) { RunGallery(state, "Prefabs/Track/Gift", false); }

BENCHMARK(BM_TrackCoinBoxesUnderFireFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_TrackGiftsUnderFireFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_TrackGiftsUnderFireLogic)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace sr
