// The JSON asset loader on a screen layout: any text builds a dormant container of roots, or fails
// its load leaving no object behind.
#include "FuzzSupport.h"

#include "platform/JsonLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  const std::string text(fuzz::Text(data, size));
  fuzz::CheckLoadLeavesNoObject(fuzz::QuietWorld(), [&] { return BuildLayoutTree("Layouts/Fuzz.json", text); });
  return 0;
}
