// The level list: any text is a list of named levels (with warnings for the lines skipped) or a
// LevelListError naming its line.
#include "FuzzSupport.h"

#include "framework/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  try {
    LevelManager::ListText list = LevelManager::ReadList(fuzz::Text(data, size));
    size_t line = 0;
    for (const LevelManager::Entry& level : list.levels) {
      if (level.name.empty()) fuzz::Broken("every level has a name");
      if (level.textLine <= line) fuzz::Broken("levels come in the order of their lines");
      line = level.textLine;
    }
  } catch (const LevelListError& e) {
    if (std::string_view(e.what()).rfind("line ", 0) != 0) fuzz::Broken("a refusal names its line");
  }
  return 0;
}
