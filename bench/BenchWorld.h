// A headless world for benchmarks (no window, fixed frame step, the game's assets).
#pragma once

#include "GameTypes.h"
#include "platform/World.h"

#include <memory>
#include <string>

namespace sr::bench {

// `frameSeconds`: every frame advances exactly this (0.02 s, the physics step, for run scenes).
// `dataDir`: where the profile and preferences live (none: in memory only).
inline std::unique_ptr<World> MakeWorld(float frameSeconds = 1.0f / 60.0f, std::string dataDir = {}) {
  RegisterAllTypes();
  WorldConfig config;
  config.headless = true;
  config.fixedFrameDt = frameSeconds;
  config.assetRoots = {SR_BENCH_ASSETS_DIR};
  config.dataDir = std::move(dataDir);
  return std::make_unique<World>(config);
}

}  // namespace sr::bench
