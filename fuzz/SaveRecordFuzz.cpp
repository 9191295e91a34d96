// The JSON record inside a save file: any text is a record or a UserDataError; the text of a
// record, as the profile writes it, reads back to the same text.
#include "FuzzSupport.h"

#include "framework/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  for (bool strict : {false, true}) {
    try {
      std::string written = UserDataToJson(UserDataFromJson(fuzz::Text(data, size), strict));
      if (UserDataToJson(UserDataFromJson(written, true)) != written) fuzz::Broken("a written record reads back the same");
    } catch (const UserDataError&) {
    }
  }
  return 0;
}
