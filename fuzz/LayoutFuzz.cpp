// The JSON asset loader on a screen layout: any text builds a dormant container of roots, or fails
// its load leaving no object behind.
#include "FuzzSupport.h"

#include "platform/GameObject.h"
#include "platform/JsonLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  World& world = fuzz::QuietWorld();
  const std::string text(fuzz::Text(data, size));
  if (GameObject* container = BuildLayoutTree("Layouts/Fuzz.json", text)) world.DestroyImmediate(container);
  const size_t objects = world.objectCount();
  if (GameObject* container = BuildLayoutTree("Layouts/Fuzz.json", text)) world.DestroyImmediate(container);
  if (world.objectCount() != objects) fuzz::Broken("a load leaves no object behind");
  return 0;
}
