// The player's saved progress as one plain record, and its JSON text.
//
// The JSON is one object without whitespace whose keys are the field names in declaration order
// (the save file format depends on that order); integers in decimal, `firstTime` a string,
// `skins` an array of strings.
#pragma once

#include "platform/Reflect.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

struct UserData {
  int32_t nCoins = 0;                // coins owned
  int32_t level = 1;                 // number of the level to play next, from 1
  int32_t playCount = 0;             // kept and saved; nothing in the game changes it
  int32_t levelFinish = 1;           // finish-section counter, from 1
  std::string firstTime;             // first launch, local "MM/dd/yyyy HH:mm:ss"
  std::vector<std::string> skins;    // unlocked skin names in unlock order
  int32_t currentSkin = 0;           // index into skins of the skin in use
  int32_t levelFireRate = 1;         // fire-rate upgrade level
  int32_t levelDmg = 1;              // damage upgrade level
  int32_t maxIndexLevelCard = -1;    // highest unlocked gun card; -1 = none
  int32_t baseMoneyBuyGun = 0;       // base price carried over to the next gun purchase
  int32_t currentStage = 0;          // stage of the merge-battle finish

  // Every field in declaration order (`self` is a UserData, const or not).
  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& v) {
    v("nCoins", self.nCoins);
    v("level", self.level);
    v("playCount", self.playCount);
    v("levelFinish", self.levelFinish);
    v("firstTime", self.firstTime);
    v("skins", self.skins);
    v("currentSkin", self.currentSkin);
    v("levelFireRate", self.levelFireRate);
    v("levelDmg", self.levelDmg);
    v("maxIndexLevelCard", self.maxIndexLevelCard);
    v("baseMoneyBuyGun", self.baseMoneyBuyGun);
    v("currentStage", self.currentStage);
  }
  void Reflect(FieldVisitor& v) { Fields(*this, v); }
};

// A JSON text that is not a UserData. The message names the field.
class UserDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The compact JSON text of the record (invalid UTF-8 in a string becomes U+FFFD).
std::string UserDataToJson(const UserData& data);

// Reads a record from JSON. Keys that are absent keep the record's defaults; `null` for
// `firstTime` or `skins` reads as empty. With `rejectUnknownKeys` a key that is not a field is an
// error (the save tool uses it to catch typos); otherwise such keys are ignored. Throws
// UserDataError for text that is not a JSON object or a field of the wrong type or range.
UserData UserDataFromJson(std::string_view json, bool rejectUnknownKeys = false);

// The repairs of a loaded record that the profile makes before play: no skins → the first skin
// "Boy", selected; a level of 0 or less → 1. Returns what was repaired, one phrase each (empty
// when the record was whole); a repaired record is written back by the profile.
std::vector<std::string> RepairUserData(UserData& data);

}  // namespace sr
