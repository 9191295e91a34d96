// squadrun-save: inspect and write save files, for players who lost progress and for support.
//
//   squadrun-save decode FILE [--passphrase P]           prints the save file's JSON
//   squadrun-save encode JSON_FILE OUT [--passphrase P]  writes a save file from JSON
//
// Both use the build's passphrase unless one is given. Bad input gives one line on stderr and
// exit code 1 (2 for a wrong command line); OUT is replaced atomically or not at all.
#include "BuildSettings.h"
#include "framework/Security.h"
#include "framework/UserData.h"
#include "platform/FileUtil.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: squadrun-save decode FILE [--passphrase P]\n"
    "       squadrun-save encode JSON_FILE OUT [--passphrase P]\n";

struct Failure {
  std::string message;
};

// One line, whatever the input put into the message.
void PrintError(const std::string& message) {
  std::string line;
  for (char ch : message) line += (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ? '?' : ch;
  std::fprintf(stderr, "squadrun-save: %s\n", line.c_str());
}

std::string ReadInput(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw Failure{file + ": is a folder, not a file"};
  auto text = sr::ReadFileText(file);
  if (!text) throw Failure{file + ": cannot read the file"};
  return *text;
}

int Decode(const std::string& file, const std::string& passphrase) {
  std::string text = ReadInput(file);
  std::string json;
  try {
    json = sr::Security::Decrypt(text, passphrase);
  } catch (const sr::SecurityError& e) {
    throw Failure{file + ": " + e.what()};
  }
  nlohmann::ordered_json parsed;
  try {
    parsed = sr::ReadOrderedJson(json);
  } catch (const sr::JsonTextError& e) {
    throw Failure{file + ": the decrypted text is not JSON (" + e.what() + ")"};
  }
  std::string out = parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Encode(const std::string& jsonFile, const std::string& out, const std::string& passphrase) {
  std::string text = ReadInput(jsonFile);
  sr::UserData data;
  try {
    data = sr::UserDataFromJson(text, /*rejectUnknownKeys=*/true);
  } catch (const sr::UserDataError& e) {
    throw Failure{jsonFile + ": " + e.what()};
  }
  std::string saved;
  try {
    saved = sr::Security::Encrypt(sr::UserDataToJson(data), passphrase);
  } catch (const sr::SecurityError& e) {
    throw Failure{std::string("cannot encrypt: ") + e.what()};
  }
  std::string error;
  if (!sr::WriteFileAtomic(out, saved, &error)) throw Failure{out + ": " + error};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::optional<std::string> passphrase;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--passphrase") {
      if (i + 1 >= argc || passphrase) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      passphrase = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      args.push_back(arg);
    }
  }
  std::string key = passphrase.value_or(sr::build::kSavePassphrase);
  try {
    if (args.size() == 2 && args[0] == "decode") return Decode(args[1], key);
    if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2], key);
  } catch (const Failure& f) {
    PrintError(f.message);
    return 1;
  } catch (const std::exception& e) {
    PrintError(e.what());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
