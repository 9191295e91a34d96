/*
 * Builds the world once, in a function-local static; types are registered and logging muted before
 * its constructor runs.
 */
#include "FuzzSupport.h"

#include "GameTypes.h"

namespace sr::fuzz {

World& QuietWorld() {
  static std::unique_ptr<World> world = [] {
    RegisterAllTypes();
    Debug::SetSink([](LogLevel, std::string_view) {});
    WorldConfig config;
    config.assetRoots = {SR_FUZZ_ASSETS_DIR};
    return std::make_unique<World>(config);
  }();
  return *world;
}

}  // namespace sr::fuzz
