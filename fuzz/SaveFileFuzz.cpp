// The save file as the game reads it at start: any text either gives a record (which the game then
// repairs and writes back) or a refusal (SecurityError, UserDataError), never anything else.
#include "FuzzSupport.h"

#include "BuildSettings.h"
#include "framework/Profile.h"
#include "framework/Security.h"
#include "framework/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  try {
    UserData record = Profile::ReadSaveText(fuzz::Text(data, size), build::kSavePassphrase);
    RepairUserData(record);
    if (record.skins.empty() || record.level < 1) fuzz::Broken("a repaired record has a skin and a level");
  } catch (const SecurityError&) {
  } catch (const UserDataError&) {
  }
  return 0;
}
