// squadrun-save reads save files as the game does: it refuses, with the game's reason, every file
// the game would replace by a new player, and prints the record the game would load otherwise.
#include "SaveTool.h"

#include "support/TestWorld.h"

#include "BuildSettings.h"
#include "framework/Security.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace sr {
namespace {

using save_tool::SaveToolError;

class SaveToolTest : public ::testing::Test {
 protected:
  // A save file holding `json`, written as the game writes (plus `around` text edits).
  std::string SaveOf(const std::string& json, const std::string& before = "", const std::string& after = "") {
    // The extra text goes around the encrypted text, not into the JSON, so it stands for what an
    // editor adds to a finished file. Every call writes the same save.dat: decode one file before
    // making the next.
    return dir.Write("save.dat", before + Security::Encrypt(json, build::kSavePassphrase) + after).string();
  }
  test::TempDir dir;
};

TEST_F(SaveToolTest, RefusesWhatTheGameWouldReplaceWithTheGamesReason) {
  struct Case {
    std::string json;
    // A part of the message, not the whole of it. 2147483648 is one more than a 32-bit integer
    // holds; 10.0 and 1e3 are whole numbers but JSON reads them as floating point. 1e999 already
    // fails in the parser, which has read up to the closing brace, column 17.
    const char* reason;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"null", "not a JSON object"},
      {R"({"level": 2147483648})", "field \"level\" must be a 32-bit integer"},
      {R"({"nCoins": "100"})", "field \"nCoins\" must be an integer"},
      {R"({"nCoins": 10.0})", "field \"nCoins\" must be an integer"},
      {R"({"nCoins": 1e3})", "field \"nCoins\" must be an integer"},
      {R"({"nCoins": null})", "field \"nCoins\" must be an integer"},
      {R"({"skins": ["Boy", 5]})", "field \"skins\" must be an array of strings"},
      {R"({"nCoins": 1e999})", "field \"nCoins\", line 1, column 17: number overflow"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 256 levels"},
      {"level 9, 500 coins", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // The cut keeps the 200000 brackets of the nesting case out of the trace.
    SCOPED_TRACE(c.json.substr(0, 40));
    try {
      save_tool::DecodeFile(SaveOf(c.json), build::kSavePassphrase);
      ADD_FAILURE() << "decoded";
    } catch (const SaveToolError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("the game would start a new player"), std::string::npos) << e.what();
    }
  }
  // The content here is a good save, so only the passphrase can cause the refusal.
  EXPECT_THROW(save_tool::DecodeFile(SaveOf("{}"), "Other999"), SaveToolError) << "another passphrase";
  EXPECT_THROW(save_tool::DecodeFile(dir.path().string(), build::kSavePassphrase), SaveToolError) << "a folder";
}

TEST_F(SaveToolTest, PrintsTheRecordTheGameWouldLoadAndWhatItRepairs) {
  // The byte order mark and the line end stand outside the encrypted text and must not stop the
  // decoding.
  const std::string file = SaveOf(R"({"nCoins": 40, "level": 0, "skins": [], "unknownKey": true})", "\xEF\xBB\xBF", "\r\n");
  save_tool::Decoded d = save_tool::DecodeFile(file, build::kSavePassphrase);
  // An ordered_json keeps the keys as printed; a plain json would sort them, and the check of the
  // first key would prove nothing.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(d.json);
  EXPECT_EQ(j["nCoins"], 40);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["skins"], nlohmann::ordered_json::array({"Boy"}));
  EXPECT_EQ(j["maxIndexLevelCard"], -1) << "absent keys keep the new-player values";
  EXPECT_FALSE(j.contains("unknownKey")) << "the game ignores it";
  EXPECT_EQ(j.begin().key(), "nCoins") << "the file's key order";
  // Level 0 became 1 and the empty skins became Boy; the absent keys and the ignored one do not
  // count as repairs.
  EXPECT_EQ(d.repairs.size(), 2u);
}

TEST_F(SaveToolTest, APassphraseFileHoldsItsFirstLine) {
  struct Case {
    const char* text;
    const char* passphrase;  // null: refused
  } cases[] = {{"Other999\n", "Other999"}, {"Other999\r\nmore", "Other999"}, {"Other999", "Other999"}, {"", nullptr}, {"\n", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string file = dir.Write("pass.txt", c.text).string();
    // The line ends before "\n" or "\r\n", so "Other999\r\nmore" gives "Other999"; an empty first
    // line is refused.
    if (c.passphrase) EXPECT_EQ(save_tool::ReadPassphraseFile(file), c.passphrase);
    else EXPECT_THROW(save_tool::ReadPassphraseFile(file), SaveToolError);
  }
}

}  // namespace
}  // namespace sr
