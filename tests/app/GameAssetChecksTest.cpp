// The game's asset checks: each broken piece of content is reported with its file and field, and
// the game's own assets pass.
#include "GameAssetChecks.h"

#include "support/TestWorld.h"

#include "platform/FileUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

// A level template: a straight track, a finish point and whatever `items` holds.
std::string LevelJson(const std::string& name, bool track = true, bool finish = true, const std::string& items = "") {
  // Both arrays are created up front, so the template has its components and children keys
  // whatever the flags leave out.
  nlohmann::json level = {{"name", name}, {"components", nlohmann::json::array()}, {"children", nlohmann::json::array()}};
  nlohmann::json root = {{"type", "Level"}};
  // Without `finish` only the reference is dropped. The FinishPoint child is still added below, so
  // that case tests an unset field and not a missing object.
  if (finish) root["finishTransform"] = "FinishPoint";
  level["components"].push_back(root);
  // The track goes in before the other children, which makes it children[0]; the case of a track
  // without length relies on that. Its two points lie 60 units apart, with the finish point at 50.
  if (track)
    level["children"].push_back(
        {{"name", "Track"}, {"components", {{{"type", "SplineComputer"}, {"points", {{0, 0, 0}, {0, 0, 60}}}}}}});
  level["children"].push_back({{"name", "FinishPoint"}, {"transform", {{"position", {0, 0, 50}}}}});
  // `items` is the text of one object, not of a list, and text that is not valid JSON throws here.
  if (!items.empty()) level["children"].push_back(nlohmann::json::parse(items));
  return level.dump(2);
}

// Lays a temporary folder over the game's assets, so a file written under the same relative path
// replaces the game's own. A case runs in the order Restore, edit, Check.
class GameAssetChecksTest : public test::WorldTest {
 public:  // the table's cases below edit the content through these
  // The game's tuning asset with `edit` applied, written over the game's own.
  template <class F>
  void EditTuning(F&& edit) {
    // The text comes from the game's own file and not from the temporary folder, so a second call
    // within one case would discard the edit of the first.
    auto text = ReadFileText(std::string(SR_TEST_ASSETS_DIR) + "/DataConfig.json");
    // A failed ASSERT leaves only this function; the test is marked as failed, but the case
    // calling it carries on without its edit.
    ASSERT_TRUE(text);
    nlohmann::json tuning = nlohmann::json::parse(*text);
    edit(tuning);
    Write("DataConfig.json", tuning.dump(2));
  }
  void Write(const std::string& relative, const std::string& text) { content_->Write(relative, text); }
  // Starts again from the game's assets alone.
  void Restore() { content_ = std::make_unique<test::TempDir>(); }
  std::vector<AssetProblem> Check() {
    // The world is made after the case has written its files, with the temporary folder as its
    // content folder.
    MakeWorld({content_->path().string()});
    std::vector<AssetProblem> problems;
    CheckGameAssets(problems);
    return problems;
  }

 private:
  // Held by pointer so that Restore can put a new, empty folder in its place.
  std::unique_ptr<test::TempDir> content_ = std::make_unique<test::TempDir>();  // searched first
};

// A case is met when one reported problem has this file, this warning flag and all the fragments
// together. Further problems are allowed, since one broken piece can cause several.
struct BrokenCase {
  std::string name;
  std::function<void(GameAssetChecksTest&)> breakIt;
  std::string file;                     // the problem's file
  std::vector<std::string> fragments;   // all in its message
  bool warning = false;                 // reported as a warning: the game plays on without it
};

TEST_F(GameAssetChecksTest, GameAssetsPass) {
  std::vector<AssetProblem> problems = Check();
  // Warnings fail this test too, as the flag is not looked at, and each problem is listed as its
  // own failure.
  for (const AssetProblem& p : problems) ADD_FAILURE() << p.message;
}

TEST_F(GameAssetChecksTest, EachBrokenPieceIsReportedWithItsFileAndField) {
  const std::string gate = R"({"prefab": "Prefabs/Gates/SpreadShot", "name": "Spread"})";
  const std::string pickup = R"({"prefab": "Prefabs/Collect2048", "name": "Pick", "set": {"Char2048.currentLevel": 40}})";
  // This is the lowest 32-bit integer, whose negation does not fit in 32 bits; the expected
  // message must show it unchanged.
  const std::string coinBox = R"({"prefab": "Prefabs/Track/MoneyBox", "name": "Box", "set": {"MoneyBox.hp": -2147483648}})";
  auto tuningValue = [](const char* field, nlohmann::json value) {
    // The returned function runs later, from the table, so it copies the field and the value. The
    // inner one may capture by reference because EditTuning calls it before returning.
    return [=](GameAssetChecksTest& t) { t.EditTuning([&](nlohmann::json& j) { j[field] = value; }); };
  };
  // Cases that capture by reference use the strings declared above, which outlive the table. The
  // numeric cases try values on both sides of a range: a moving speed of 0 or -9 lies below the
  // allowed 0.5 to 50, and 1e6 above it.
  const std::vector<BrokenCase> cases = {
      {"a level list entry without its template",
       [](auto& t) { t.Write("Levels.csv", "Level,Note\nLevel01,first\nNowhere,gone\n"); },
       "Levels.csv", {"line 3", "\"Nowhere\"", "Levels/Nowhere.json is missing"}},
      {"a level list entry with a folder in it",
       [](auto& t) { t.Write("Levels.csv", "Level\n../Prefabs/Char\n"); },
       "Levels.csv", {"line 2", "without folders"}},
      {"a level list without a Level column",
       [](auto& t) { t.Write("Levels.csv", "Name\nLevel01\n"); },
       "Levels.csv", {"line 1", "\"Level\" column"}},
      {"a level template that does not load",
       [](auto& t) {
         // This list replaces the game's, so the broken template is the only level it names.
         t.Write("Levels.csv", "Level\nBroken\n");
         // The text ends after a comma with its object still open, so it cannot be parsed.
         t.Write("Levels/Broken.json", "{\"name\": \"Broken\", ");
       },
       "Levels/Broken.json", {"Broken"}},
      {"a level without a track",
       [](auto& t) {
         t.Write("Levels.csv", "Level\nNoTrack\n");
         // The first flag leaves out the track while the finish point stays, so the missing track
         // is the only thing wrong with the level.
         t.Write("Levels/NoTrack.json", LevelJson("NoTrack", false));
       },
       "Levels/NoTrack.json", {"no track", "SplineComputer"}},
      {"a level without a finish point",
       [](auto& t) {
         t.Write("Levels.csv", "Level\nNoFinish\n");
         t.Write("Levels/NoFinish.json", LevelJson("NoFinish", true, false));
       },
       "Levels/NoFinish.json", {"Level.finishTransform"}},
      {"a placed gate kind without its gate configuration",
       [&](auto& t) {
         t.Write("Levels.csv", "Level\nGates\n");
         t.Write("Levels/Gates.json", LevelJson("Gates", true, true, gate));
         // The gate itself is placed correctly; what breaks the level is that the tuning loses
         // every entry for its kind. The problem is still expected under the level's file, where
         // the gate stands.
         t.EditTuning([](nlohmann::json& j) {
           auto& list = j["gateConfigs"];
           // Erasing moves the later entries down by one, so i steps back and the loop's increment
           // returns to the same place. At index 0 the unsigned i wraps round and the increment
           // brings it back to 0.
           for (size_t i = 0; i < list.size(); ++i)
             if (list[i]["typeGate"] == "SpreadShot") list.erase(i--);
         });
       },
       "Levels/Gates.json", {"Spread", "GateController.typeGate \"SpreadShot\"", "gateConfigs"}},
      {"a placed gate that does nothing",
       [](auto& t) {
         t.Write("Levels.csv", "Level\nIdle\n");
         // The tuning stays as it is here, so the report must come from the kind of gate and not
         // from a lost configuration.
         t.Write("Levels/Idle.json", LevelJson("Idle", true, true, R"({"prefab": "Prefabs/Gates/AddRange", "name": "Far"})"));
       },
       "Levels/Idle.json", {"Far", "\"AddRange\"", "does nothing"}},
      {"a pickup level the tuning does not describe",
       [&](auto& t) {
         t.Write("Levels.csv", "Level\nPickups\n");
         // The pickup asks for shooter level 40, which has no entry in colorConfig.
         t.Write("Levels/Pickups.json", LevelJson("Pickups", true, true, pickup));
       },
       "Levels/Pickups.json", {"Pick", "Char2048.currentLevel 40", "colorConfig"}},
      {"a finish section without a goal",
       [](auto& t) {
         t.Write("Finish/NoGoal.json",
                         R"({"name": "NoGoal", "components": [{"type": "FinishController", "typeFinish": "Type1"}]})");
         // The whole list is replaced, so this section is the only one in the tuning.
         t.EditTuning([](nlohmann::json& j) { j["listFinishController"] = {"Finish/NoGoal"}; });
       },
       "Finish/NoGoal.json", {"\"Goal\""}},
      {"a finish section without a FinishController",
       [](auto& t) {
         // The mirror image of the case before: a goal with its trigger is present, but the root
         // has no FinishController.
         t.Write("Finish/Bare.json",
                         R"({"name": "Bare", "children": [{"name": "Goal", "tag": "Goal", "components": [)"
                         R"({"type": "BoxCollider", "isTrigger": true}]}]})");
         // The braces around one string make an array of one element, which is why the message
         // names listFinishController[0].
         t.EditTuning([](nlohmann::json& j) { j["listFinishController"] = {"Finish/Bare"}; });
       },
       "Finish/Bare.json", {"no FinishController", "listFinishController[0]"}},
      {"a finish section that does not load (the game loads it when a level first places it)",
       [](auto& t) {
         // The text stops after the key, so the section cannot be parsed.
         t.Write("Finish/Broken.json", R"({"name": )");
         // The section is added behind the game's own ones, which stay valid. The problem is
         // expected under DataConfig.json, the file that refers to the section, and not under the
         // broken file.
         t.EditTuning([](nlohmann::json& j) { j["listFinishController"].push_back("Finish/Broken"); });
       },
       "DataConfig.json", {"/listFinishController/", "'Finish/Broken'", "missing or broken"}},
      {"no finish section at all",
       [](auto& t) { t.EditTuning([](nlohmann::json& j) { j["listFinishController"] = nlohmann::json::array(); }); },
       "DataConfig.json", {"listFinishController", "empty"}},
      {"shooter levels out of order",
       [](auto& t) { t.EditTuning([](nlohmann::json& j) { std::swap(j["colorConfig"][1], j["colorConfig"][2]); }); },
       "DataConfig.json", {"colorConfig[1].level", "must describe level 1"}},
      {"an empty level list", [](auto& t) { t.Write("Levels.csv", ""); }, "Levels.csv", {"line 1", "the text is empty"}},
      {"a level list of a header alone", [](auto& t) { t.Write("Levels.csv", "Level,Note\n"); },
       "Levels.csv", {"names no level"}},
      {"a blank line in the level list", [](auto& t) { t.Write("Levels.csv", "Level\nLevel01\n\nLevel02\n"); },
       "Levels.csv", {"line 3: empty level name; the line is skipped"}, true},
      {"a track whose points are all the same",
       [](auto& t) {
         t.Write("Levels.csv", "Level\nFlat\n");
         nlohmann::json level = nlohmann::json::parse(LevelJson("Flat"));
         // Three points at the same place still make a track component, so the check for a missing
         // track passes and only the length of zero is left to report.
         level["children"][0]["components"][0]["points"] = {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}};
         t.Write("Levels/Flat.json", level.dump());
       },
       "Levels/Flat.json", {"the track 'Track' has no length"}},
      {"a coin box with the lowest 32-bit hit points",
       [&](auto& t) {
         t.Write("Levels.csv", "Level\nBox\n");
         t.Write("Levels/Box.json", LevelJson("Box", true, true, coinBox));
       },
       "Levels/Box.json", {"MoneyBox.hp", "is -2147483648, but the game needs from 1 to 1000000000"}},
      {"a runner that never moves", tuningValue("playerMovingSpeed", 0), "DataConfig.json",
       {"/playerMovingSpeed", "is 0, but the game needs from 0.5 to 50"}},
      {"a runner that runs backwards", tuningValue("playerMovingSpeed", -9), "DataConfig.json", {"/playerMovingSpeed", "is -9"}},
      {"a runner faster than the physics steps", tuningValue("playerMovingSpeed", 1e6), "DataConfig.json",
       {"/playerMovingSpeed", "is 1000000"}},
      {"a squad that never fires", tuningValue("fireRate", 0), "DataConfig.json", {"/fireRate", "is 0"}},
      {"a squad firing beyond the frame rate", tuningValue("fireRate", 1e9), "DataConfig.json", {"/fireRate", "from 0.05 to 60"}},
      {"a shooter level with a negative fire rate",
       [](auto& t) { t.EditTuning([](nlohmann::json& j) { j["colorConfig"][3]["fireRatePerLv"] = -1; }); },
       "DataConfig.json", {"/colorConfig/3/fireRatePerLv", "is -1"}},
      {"a bullet template emptied", [](auto& t) { t.Write("Prefabs/Bullet.json", "{}"); },
       "Layouts/Gameplay.json", {"'prefab' refers to 'Prefabs/Bullet', which has no Bullet on its root"}},
      {"a screen layout without its screen", [](auto& t) { t.Write("Layouts/WinUI.json", R"({"objects": []})"); },
       "Layouts/WinUI.json", {"no screen component", "WinUI"}},
      {"a boot layout without the boot sequence", [](auto& t) { t.Write("Layouts/GameManager.json", R"({"objects": []})"); },
       "Layouts/GameManager.json", {"no GameManager"}},
      {"a gate icon that is missing",
       [](auto& t) { t.EditTuning([](nlohmann::json& j) { j["gateConfigs"][0]["icon"] = "Sprites/Nowhere"; }); },
       "DataConfig.json", {"Sprites/Nowhere", "not found"}, true},
      {"a tuning asset that does not load",
       [](auto& t) { t.Write("DataConfig.json", "{\"playerMovingSpeed\": \"fast\"}"); },
       "DataConfig.json", {"playerMovingSpeed"}},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the files of the case before would still cover the game's assets and add their
    // problems to this one.
    Restore();
    c.breakIt(*this);
    std::vector<AssetProblem> problems = Check();
    bool found = false;
    for (const AssetProblem& p : problems) {
      // The warning flag has to match as well, so an error reported as a mere warning, or the
      // reverse, does not satisfy the case.
      if (p.file != c.file || p.warning != c.warning) continue;
      bool all = true;
      // The fragments must all occur in the same message; spread over several problems they do not
      // count.
      for (const std::string& f : c.fragments) all = all && p.message.find(f) != std::string::npos;
      // Once a problem has matched, later ones that do not match cannot undo it.
      found = found || all;
    }
    // All reported problems are collected, so a failing case shows what was said in place of the
    // expected message.
    std::string seen;
    for (const AssetProblem& p : problems) seen += "\n  " + p.file + (p.warning ? " | warning | " : " | ") + p.message;
    EXPECT_TRUE(found) << "problems:" << seen;
  }
}

}  // namespace
}  // namespace sr
