// The JSON asset loader on a prefab, level or finish template: any text builds a dormant tree, or
// fails its load leaving no object behind.
#include "FuzzSupport.h"

#include "platform/GameObject.h"
#include "platform/JsonLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  World& world = fuzz::QuietWorld();
  const std::string text(fuzz::Text(data, size));
  // Nested prefabs it names load into the cache once and stay: count after that first load.
  if (GameObject* root = BuildPrefabTree("Fuzz.json", text)) world.DestroyImmediate(root);
  const size_t objects = world.objectCount();
  if (GameObject* root = BuildPrefabTree("Fuzz.json", text)) world.DestroyImmediate(root);
  if (world.objectCount() != objects) fuzz::Broken("a load leaves no object behind");
  return 0;
}
