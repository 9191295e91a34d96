// What the fuzz targets share: a quiet world over the game's assets, and a way to stop on a
// broken promise (libFuzzer keeps the input that did it).
#pragma once

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace sr::fuzz {

// One world for the whole run, its assets the game's (for prefabs, materials and the tuning the
// inputs refer to), its data folder none, with every component type registered. Log lines are
// dropped: a fuzz run logs millions of refusals.
World& QuietWorld();

// Stops the run when a promise of the code under test does not hold.
[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// Loads twice with `load` (which answers the root it built, or null), destroying what it built.
// Templates a load names enter the asset cache on the first load and stay, so objects are counted
// after it: the second load, failed or not, must leave that count.
template <class Load>
void CheckLoadLeavesNoObject(World& world, Load load) {
  if (GameObject* root = load()) world.DestroyImmediate(root);
  const size_t objects = world.objectCount();
  if (GameObject* root = load()) world.DestroyImmediate(root);
  if (world.objectCount() != objects) Broken("a load leaves no object behind");
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace sr::fuzz
