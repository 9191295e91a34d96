// squadrun-save: inspect and write save files, for players who lost progress and for support.
//
//   squadrun-save decode FILE [--passphrase-file F]           prints the record the game would load
//   squadrun-save encode JSON_FILE OUT [--passphrase-file F]  writes a save file from JSON
//
// Both use the build's passphrase unless one is given: from the first line of a file, or (less
// safe: other users see a process's arguments) as --passphrase P. Bad input gives one line on
// stderr and exit code 1 (2 for a wrong command line); OUT is replaced atomically or not at all.
// What the game repairs on loading a record is told on stderr, one "note:" line each.
#include "BuildSettings.h"
#include "SaveTool.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: squadrun-save decode FILE [--passphrase-file F | --passphrase P]\n"
    "       squadrun-save encode JSON_FILE OUT [--passphrase-file F | --passphrase P]\n"
    "  decode prints the record the game would load from FILE (what it repairs on stderr)\n"
    "  --passphrase-file F  the passphrase is the first line of F (a passphrase given with\n"
    "                       --passphrase shows in the process list)\n";

// One line, whatever the input put into the message.
void PrintLine(const char* kind, const std::string& message) {
  std::string line;
  for (char ch : message) line += (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ? '?' : ch;
  std::fprintf(stderr, "squadrun-save: %s%s\n", kind, line.c_str());
}

int Decode(const std::string& file, const std::string& passphrase) {
  sr::save_tool::Decoded decoded = sr::save_tool::DecodeFile(file, passphrase);
  for (const std::string& repair : decoded.repairs) PrintLine("note: the game repairs ", repair);
  std::fwrite(decoded.json.data(), 1, decoded.json.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::optional<std::string> passphrase, passphraseFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--passphrase" || arg == "--passphrase-file") {
      if (i + 1 >= argc || passphrase || passphraseFile) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      (arg == "--passphrase" ? passphrase : passphraseFile) = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      args.push_back(arg);
    }
  }
  try {
    std::string key = passphraseFile ? sr::save_tool::ReadPassphraseFile(*passphraseFile)
                                     : passphrase.value_or(sr::build::kSavePassphrase);
    if (args.size() == 2 && args[0] == "decode") return Decode(args[1], key);
    if (args.size() == 3 && args[0] == "encode") {
      sr::save_tool::EncodeFile(args[1], args[2], key);
      return 0;
    }
  } catch (const std::exception& e) {
    PrintLine("", e.what());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
