#include "AssetCheck.h"

#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/JsonLoader.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSettings.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace sr {
namespace {

std::vector<AssetCheckHook>& Hooks() {
  static std::vector<AssetCheckHook> hooks;
  return hooks;
}

}  // namespace

void CaptureLoadLines(const std::string& file, std::vector<AssetProblem>& out, const std::function<void()>& load) {
  std::vector<AssetProblem> lines;
  Debug::SetSink([&](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info) lines.push_back({file, std::string(text), level == LogLevel::Warning});
  });
  load();
  Debug::SetSink(nullptr);
  // An asset shared by several files reports once, where it is first loaded.
  for (AssetProblem& line : lines) {
    bool known = false;
    for (const AssetProblem& p : out) known = known || p.message == line.message;
    if (!known) out.push_back(std::move(line));
  }
}

namespace {

}  // namespace

void AddAssetCheck(AssetCheckHook hook) { Hooks().push_back(std::move(hook)); }

size_t AssetCheckReport::failures() const {
  return static_cast<size_t>(std::count_if(problems.begin(), problems.end(), [](const AssetProblem& p) { return !p.warning; }));
}

AssetCheckReport CheckAssets() {
  namespace fs = std::filesystem;
  AssetCheckReport report;
  World* world = World::Current();
  std::set<std::string> seen;
  for (const std::string& root : world->resources().roots()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
      report.problems.push_back({root, "the assets folder '" + root + "' does not exist"});
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      std::string rel = fs::relative(it->path(), root).generic_string();
      std::string path = rel.substr(0, rel.size() - 5);  // resource path without ".json"
      if (!seen.insert(rel).second) continue;             // an earlier root already has it
      std::string top = rel.substr(0, rel.find('/'));
      if (top == rel) continue;  // files at the top are settings or records with their own checks
      ++report.filesChecked;
      CaptureLoadLines(rel, report.problems, [&] {
        if (top == "Layouts") {
          auto text = ReadFileText(it->path());
          if (!text) {
            Debug::LogError(rel + ": cannot read the file");
          } else if (GameObject* container = BuildLayoutTree(rel, *text)) {
            world->DestroyImmediate(container);
          }
        } else if (top == "Prefabs" || top == "Levels" || top == "Finish") {
          Resources::Load<Prefab>(path);
        }
      });
    }
  }
  // The physics settings (layer matrix, projectile layers) at the top of the assets folder.
  ++report.filesChecked;
  CaptureLoadLines("Physics.json", report.problems, [&] { PhysicsSettings::LoadFromAssets(*world); });
  for (auto& hook : Hooks()) hook(report.problems);
  return report;
}

}  // namespace sr
