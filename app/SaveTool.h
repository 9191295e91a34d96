// What squadrun-save does, as functions the program's command line calls (and tests call).
//
// Decoding reads a save file exactly as the game's profile does at start, repairs included, so
// what it prints is what the game would load and what it refuses the game would replace by a
// new player. Encoding writes a record as the profile would, refusing keys that are no field.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sr::save_tool {

// A refusal: the one line the tool prints (never holding the passphrase).
class SaveToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Decoded {
  std::string json;                   // the record the game would load, indented, with a final line feed
  std::vector<std::string> repairs;  // what the game repairs on loading it (see RepairUserData)
};

// Throws SaveToolError naming the file and the reason.
Decoded DecodeFile(const std::string& file, const std::string& passphrase);
// Writes `out` atomically from the JSON record in `jsonFile`; throws SaveToolError.
void EncodeFile(const std::string& jsonFile, const std::string& out, const std::string& passphrase);
// The passphrase in `file`: its first line (a final line break is not part of it). Throws
// SaveToolError for a file that cannot be read or holds no passphrase.
std::string ReadPassphraseFile(const std::string& file);

}  // namespace sr::save_tool
