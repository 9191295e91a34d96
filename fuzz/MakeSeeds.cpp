// Writes the seed inputs of the save-file targets into OUT/save_file and OUT/save_record: records
// as the game writes them (a new player, a player well into the game, an older file that lacks
// keys), and the same files as editors and copies leave them (a byte-order mark, a final line
// break, line wrapping). The other targets' seeds are the game's own asset files.
#include "BuildSettings.h"
#include "framework/Security.h"
#include "platform/FileUtil.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_make_seeds OUT_DIR\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  const char* records[] = {
      R"({"nCoins":0,"level":1,"playCount":0,"levelFinish":1,"firstTime":"01/02/2025 10:11:12","skins":["Boy"],)"
      R"("currentSkin":0,"levelFireRate":1,"levelDmg":1,"maxIndexLevelCard":-1,"baseMoneyBuyGun":0,"currentStage":0})",
      R"({"nCoins":123456,"level":57,"playCount":3,"levelFinish":19,"firstTime":"12/31/2024 23:59:59",)"
      R"("skins":["Boy","Ninja","Robot"],"currentSkin":2,"levelFireRate":14,"levelDmg":11,"maxIndexLevelCard":7,)"
      R"("baseMoneyBuyGun":1400,"currentStage":2})",
      R"({"nCoins":50,"skins":["Boy"]})",
      R"({"level":0,"skins":null})",
  };
  bool ok = true;
  int n = 0;
  for (const char* record : records) {
    const std::string saved = sr::Security::Encrypt(record, sr::build::kSavePassphrase);
    std::string wrapped;
    for (size_t i = 0; i < saved.size(); i += 76) wrapped += saved.substr(i, 76) + "\r\n";
    const std::string id = std::to_string(n++);
    ok = sr::WriteFileAtomic(out + "/save_record/" + id + ".json", record) && ok;
    ok = sr::WriteFileAtomic(out + "/save_file/" + id + ".dat", saved) && ok;
    ok = sr::WriteFileAtomic(out + "/save_file/" + id + "-edited.dat", "\xEF\xBB\xBF" + saved + "\n") && ok;
    ok = sr::WriteFileAtomic(out + "/save_file/" + id + "-wrapped.dat", wrapped) && ok;
  }
  if (!ok) std::fprintf(stderr, "fuzz_make_seeds: cannot write into %s\n", out.c_str());
  return ok ? 0 : 1;
}
