// The tuning record: any text reads into a DataConfig within the ranges the game relies on, or
// fails its load.
#include "FuzzSupport.h"

#include "platform/JsonLoader.h"
#include "run/DataConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietWorld();
  DataConfig tuning;
  if (!LoadRecordFromText("DataConfig.json", std::string(fuzz::Text(data, size)),
                          [&](FieldVisitor& v) { tuning.Reflect(v); }))
    return 0;
  // Fields absent from the text keep the record's zeros; those present are in range.
  if (tuning.playerMovingSpeed < 0 || tuning.playerMovingSpeed > 50) fuzz::Broken("a loaded speed is in range");
  if (tuning.fireRate < 0 || tuning.fireRate > 60) fuzz::Broken("a loaded fire rate is in range");
  for (const auto& level : tuning.colorConfig)
    if (level.fireRatePerLv < 0 || level.fireRatePerLv > 60) fuzz::Broken("a shooter level's fire rate is in range");
  return 0;
}
