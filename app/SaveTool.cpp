/*
 * Turns an encrypted save into readable JSON, and a JSON record back into an encrypted save. Both
 * directions go through UserData, so text that does not parse as a record is refused before
 * anything is returned or written, and errors of the cipher or the record become SaveToolError
 * with the file or the step in front. No state is kept between calls.
 */
#include "SaveTool.h"

#include "framework/Profile.h"
#include "framework/Security.h"
#include "framework/UserData.h"
#include "platform/FileUtil.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace sr::save_tool {
namespace {

std::string ReadInput(const std::string& file) {
  std::error_code ec;
  // With `ec` this test does not throw: a path that cannot be examined counts as no folder, and
  // the read below reports it.
  if (std::filesystem::is_directory(file, ec)) throw SaveToolError(file + ": is a folder, not a file");
  auto text = ReadFileText(file);
  if (!text) throw SaveToolError(file + ": cannot read the file");
  return *text;
}

}  // namespace

Decoded DecodeFile(const std::string& file, const std::string& passphrase) {
  std::string text = ReadInput(file);
  UserData data;
  try {
    data = Profile::ReadSaveText(text, passphrase);
  } catch (const SecurityError& e) {
    throw SaveToolError(file + ": " + e.what());
  } catch (const UserDataError& e) {
    throw SaveToolError(file + ": the game would start a new player: " + e.what());
  }
  Decoded out;
  // Runs before the record becomes JSON, so that the text shows the repaired values.
  out.repairs = RepairUserData(data);
  // The record's own compact text, laid out for reading; it is valid JSON by construction.
  out.json = ReadOrderedJson(UserDataToJson(data)).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  return out;
}

void EncodeFile(const std::string& jsonFile, const std::string& out, const std::string& passphrase) {
  std::string text = ReadInput(jsonFile);
  UserData data;
  try {
    data = UserDataFromJson(text, /*rejectUnknownKeys=*/true);
  } catch (const UserDataError& e) {
    throw SaveToolError(jsonFile + ": " + e.what());
  }
  std::string saved;
  try {
    saved = Security::Encrypt(UserDataToJson(data), passphrase);
  } catch (const SecurityError& e) {
    throw SaveToolError(std::string("cannot encrypt: ") + e.what());
  }
  std::string error;
  if (!WriteFileAtomic(out, saved, &error)) throw SaveToolError(out + ": " + error);
}

std::string ReadPassphraseFile(const std::string& file) {
  std::string text = ReadInput(file);
  // Without a line feed, find gives npos and substr takes the whole text. "abc\r\nx" gives "abc\r"
  // here and "abc" after the next line.
  std::string passphrase = text.substr(0, text.find('\n'));
  if (!passphrase.empty() && passphrase.back() == '\r') passphrase.pop_back();
  if (passphrase.empty()) throw SaveToolError(file + ": holds no passphrase on its first line");
  return passphrase;
}

}  // namespace sr::save_tool
