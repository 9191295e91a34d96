// The shooting gallery of the track benchmarks: a gameplay screen with its bullet pool and no
// level, 300 copies of one shootable prefab in 10 lanes of 30 (hit points too high to break), and
// a stream of pool bullets keeping about 10,000 in flight. Nine bullets in ten fly between the
// lanes for their whole lifetime, one in ten is aimed at a lane and stops at its first target.
//
// Use: Build() with a prefab and a function that readies each copy (sets its hit points, keeps
// what the benchmark reads), then Run(), which times the fixed step or the rest of the frame.
#pragma once

#include "BenchWorld.h"
#include "FrameSplit.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Gameplay.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace sr::bench {

class ShootingGallery {
 public:
  static constexpr int kLanes = 10, kRows = 30;
  static constexpr float kLaneGap = 6.0f, kRowGap = 4.0f;
  static constexpr float kFrame = 0.02f;
  static constexpr int kFiredPerStep = 134;  // x 75 steps of a 1.5 s lifetime: about 10,000 in flight

  // False when the prefab or the bullet templates do not load.
  bool Build(const std::string& prefabPath, const std::function<void(GameObject&)>& ready) {
    world_ = MakeWorld(kFrame);
    world_->AddSystem<OpeningProbe>(split_);
    tuning_ = std::make_unique<DataConfigSO>();
    tuning_->DataConfig = Resources::Load<DataConfigSO>("DataConfig")->DataConfig;
    tuning_->DataConfig.range = 30;
    tuning_->DataConfig.lifeTime = 1.5f;

    GameObject* root = GameObject::Create("Gameplay");
    root->SetActive(false);
    auto* gameplay = root->AddComponent<Gameplay>();
    gameplay->SetEnabled(false);  // no level of its own: the gallery is the scene
    gameplay->dataConfigSO.Set("BenchTuning", tuning_.get());
    pool_ = GameObject::Create("BulletPool", root->transform())->AddComponent<BulletPool>();
    pool_->prefab = Resources::Load<Prefab>("Prefabs/Bullet");
    pool_->prefabEff = Resources::Load<Prefab>("Prefabs/Effects/BloodParticles");
    root->SetActive(true);

    Prefab* target = Resources::Load<Prefab>(prefabPath);
    if (!target) return false;
    for (int lane = 0; lane < kLanes; ++lane)
      for (int row = 0; row < kRows; ++row) {
        Vec3 at(static_cast<float>(lane) * kLaneGap, 0, 6 + static_cast<float>(row) * kRowGap);
        ready(*Instantiate(*target, at, Quat(1, 0, 0, 0)));
      }
    world_->Frame();
    world_->AddSystem<ClosingProbe>(split_);  // the physics system exists by now
    return pool_->bulletPool != nullptr;
  }

  // Times `state`'s iterations: the fixed step (bullets' flight, physics step, contacts and their
  // impact steps) or the rest of the frame. `damage` reads the damage all targets took so far.
  void Run(benchmark::State& state, bool fixedPart, const std::function<double()>& damage) {
    for (int i = 0; i < 100; ++i) Frame();  // 2 s: the stream reaches its steady state
    const double before = damage();
    for (auto _ : state) {
      Frame();
      state.SetIterationTime(fixedPart ? split_.fixedSeconds() : split_.logicSeconds());
    }
    state.counters["bullets"] = static_cast<double>(pool_->bulletPool->CountActive());
    state.counters["hits/step"] = benchmark::Counter(damage() - before, benchmark::Counter::kAvgIterations);
  }

 private:
  // Bullets are fired before each frame, as the shooters' Update of the frame before would.
  void Frame() {
    for (int i = 0; i < kFiredPerStep; ++i, ++fired_) {
      Bullet* bullet = pool_->bulletPool->Get();
      int lane = fired_ % kLanes;
      bool aimed = fired_ % 10 == 0;
      float x = static_cast<float>(lane) * kLaneGap + (aimed ? 0.0f : kLaneGap / 2);
      bullet->Init();
      bullet->SetScaleAndColor(Color(1, 0.5f, 0.2f, 1), Vec3(0, 0, 1), Vec3(x, 0.9f, 0), 1, 1.0f);
    }
    world_->Frame();
  }

  FrameSplit split_;
  std::unique_ptr<World> world_;
  std::unique_ptr<DataConfigSO> tuning_;
  BulletPool* pool_ = nullptr;
  int fired_ = 0;
};

}  // namespace sr::bench
