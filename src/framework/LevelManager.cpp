#include "framework/LevelManager.h"

#include "platform/Assets.h"
#include "platform/Csv.h"
#include "platform/Debug.h"
#include "platform/World.h"

#include <map>

namespace sr {
namespace {

constexpr const char* kResource = "Levels";
constexpr const char* kColumn = "Level";

// The class-wide list, kept per world so that a new world (the next test, a restart) reads its
// own resource.
struct State {
  LevelManager::List levels;
};
State& Current() { return World::Current()->Local<State>(); }

std::string At(const CsvLine& line) { return "line " + std::to_string(line.textLine) + ": "; }

}  // namespace

LevelManager::ListText LevelManager::ReadList(std::string_view text) {
  ListText list;
  list.levels.reserve(100);
  std::map<std::string, size_t, std::less<>> columns;
  size_t levelColumn = 0;
  bool header = false;
  try {
    ReadCsv(text, [&](const CsvLine& line) {
      if (line.index == 0) {
        for (size_t i = 0; i < line.cells.size(); ++i) {
          if (line.cells[i].empty()) continue;
          if (!columns.emplace(line.cells[i], i).second)
            throw LevelListError(At(line) + "the header names the column \"" + line.cells[i] + "\" twice");
        }
        auto it = columns.find(kColumn);
        if (it == columns.end()) throw LevelListError(At(line) + "the header has no \"Level\" column");
        levelColumn = it->second;
        header = true;
        return;
      }
      if (line.cells.size() <= levelColumn)
        throw LevelListError(At(line) + "the line has " + std::to_string(line.cells.size()) +
                             " cells and does not reach the \"Level\" column");
      // A blank line names no template: a counter that reached it would load nothing for ever.
      if (line.cells[levelColumn].empty()) {
        list.warnings.push_back(At(line) + "empty level name; the line is skipped");
        return;
      }
      list.levels.push_back({line.cells[levelColumn], line.textLine});
    });
  } catch (const CsvError& e) {
    throw LevelListError(e.what());
  }
  if (!header) throw LevelListError("line 1: the text is empty, there is no header with a \"Level\" column");
  return list;
}

std::vector<std::string> LevelManager::ParseLevels(std::string_view text) {
  ListText list = ReadList(text);
  for (const std::string& warning : list.warnings) Debug::LogWarning(std::string("[LevelManager] ") + kResource + ": " + warning);
  std::vector<std::string> names;
  names.reserve(list.levels.size());
  for (Entry& entry : list.levels) names.push_back(std::move(entry.name));
  return names;
}

void LevelManager::LoadLevels() {
  State& state = Current();
  std::vector<std::string> levels;
  if (TextAsset* asset = Resources::Load<TextAsset>(kResource)) {  // a missing one logs its own error
    try {
      levels = ParseLevels(asset->text());
    } catch (const LevelListError& e) {
      Debug::LogError(std::string("[LevelManager] ") + kResource + ": " + e.what());
      levels.clear();
    }
  }
  state.levels = std::make_shared<const std::vector<std::string>>(std::move(levels));
}

LevelManager::List LevelManager::Levels() {
  State& state = Current();
  if (!state.levels) LoadLevels();
  return state.levels;
}

}  // namespace sr
