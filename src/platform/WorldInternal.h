// The world's hooks for the engine layer itself: the loader, objects, components and transforms
// call them to keep the world's bookkeeping in step. Game code never does; it uses World.h.
#pragma once

#include "platform/World.h"

#include <string>
#include <utility>

namespace sr {

class WorldInternal {
 public:
  // A prefab-asset object: never active, never called back, not in any layout.
  static GameObject* CreateDormant(World& world, std::string name) { return world.CreateDormant(std::move(name)); }
  // Makes `root` the root of a prefab asset (dormant with its subtree).
  static void MarkPrefabAsset(World& world, GameObject* root) { world.MarkPrefabAsset(root); }
  // Puts a prefab asset's own tree into play where Instantiate would put a copy of it, instead of
  // copying it (the asset gives the tree up first).
  static GameObject* PlacePrefabAsset(World& world, GameObject* root, Transform* parent, bool worldPositionStays) {
    return world.PlacePrefabAsset(root, parent, worldPositionStays);
  }
  // Recomputes the active flags of `object`'s subtree and runs the callbacks that follow.
  static void RefreshActivation(World& world, GameObject* object) { world.RefreshActivation(object); }
  static void OnComponentAdded(World& world, Component* c) { world.OnComponentAdded(c); }
  static void SetComponentEnabled(World& world, Component* c, bool enabled) { world.SetComponentEnabled(c, enabled); }
  // Moves a root object into `layout` (null: out of every layout).
  static void SetRootLayout(World& world, GameObject* root, Layout* layout) { world.SetRootLayout(root, layout); }

  WorldInternal() = delete;
};

}  // namespace sr
