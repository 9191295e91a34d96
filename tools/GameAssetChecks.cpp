#include "GameAssetChecks.h"

#include "framework/LevelManager.h"
#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Spline.h"
#include "run/Char2048.h"
#include "run/DataConfig.h"
#include "run/GateController.h"
#include "run/Level.h"
#include "track/FinishController.h"

#include <array>
#include <set>
#include <string>

namespace sr {
namespace {

constexpr const char* kTuningPath = "DataConfig";
constexpr const char* kTuningFile = "DataConfig.json";
constexpr const char* kLevelListFile = "Levels.csv";

// A template checked for gates and pickups: its file and its loaded tree.
struct Placed {
  std::string file;
  const Prefab* prefab;
};

// The path of `go` inside its template, for messages ("Items/GateLeft").
std::string PathInTemplate(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform()->parent(); t && t->parent(); t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

class Checker {
 public:
  explicit Checker(std::vector<AssetProblem>& problems) : problems_(problems) {}

  const DataConfig* LoadTuning();
  void CheckTuning(const DataConfig& tuning);
  void CheckLevelList();
  void CheckFinishes(const DataConfig& tuning);
  void CheckPlacedItems(const DataConfig& tuning);

 private:
  void Problem(const std::string& file, const std::string& what) { problems_.push_back({file, file + ": " + what}); }
  void Warning(const std::string& file, const std::string& what) {
    problems_.push_back({file, file + ": " + what, /*warning=*/true});
  }
  // Loads a template, adding every error line of the load as a problem of `file`.
  template <class T>
  T* LoadCapturing(const std::string& path, const std::string& file);
  void CheckLevel(const std::string& name, const std::string& where);

  std::vector<AssetProblem>& problems_;
  std::vector<Placed> placed_;
};

template <class T>
T* Checker::LoadCapturing(const std::string& path, const std::string& file) {
  std::vector<std::string> lines;
  Debug::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) lines.emplace_back(text);
  });
  T* asset = Resources::Load<T>(path);
  Debug::SetSink(nullptr);
  // The generic pass may have reported this file already; the same line twice says nothing new.
  std::set<std::string> known;
  for (const AssetProblem& p : problems_) known.insert(p.message);
  for (std::string& line : lines)
    if (!known.count(line)) problems_.push_back({file, std::move(line)});
  return asset;
}

// ---- The tuning asset ----

const DataConfig* Checker::LoadTuning() {
  if (!Resources::Cache().Locate(kTuningPath, DataConfigSO::kExtensions)) {
    Problem(kTuningFile, "the tuning asset is missing");
    return nullptr;
  }
  size_t before = problems_.size();
  DataConfigSO* so = LoadCapturing<DataConfigSO>(kTuningPath, kTuningFile);
  if (!so) {
    if (problems_.size() == before) Problem(kTuningFile, "the tuning asset does not load");
    return nullptr;
  }
  return &so->DataConfig;
}

void Checker::CheckTuning(const DataConfig& tuning) {
  if (tuning.colorConfig.empty()) Problem(kTuningFile, "colorConfig: no shooter level is described");
  for (size_t i = 0; i < tuning.colorConfig.size(); ++i) {
    // The gun cards and the home overlay read entry i as level i.
    if (tuning.colorConfig[i].level != static_cast<int32_t>(i))
      Problem(kTuningFile, "colorConfig[" + std::to_string(i) + "].level: " + std::to_string(tuning.colorConfig[i].level) +
                               ", but entry " + std::to_string(i) + " must describe level " + std::to_string(i));
  }
  if (tuning.listFinishController.empty())
    Problem(kTuningFile, "listFinishController: empty, there is no finish section to place");
}

// ---- The level list and the level templates ----

void Checker::CheckLevelList() {
  TextAsset* list = nullptr;
  if (Resources::Cache().Locate("Levels", TextAsset::kExtensions)) list = LoadCapturing<TextAsset>("Levels", kLevelListFile);
  if (!list) {
    Problem(kLevelListFile, "the level list is missing");
    return;
  }
  // The game's own reader: what it refuses or skips is what is reported here.
  LevelManager::ListText levels;
  try {
    levels = LevelManager::ReadList(list->text());
  } catch (const LevelListError& e) {
    Problem(kLevelListFile, e.what());
    return;
  }
  for (const std::string& warning : levels.warnings) Warning(kLevelListFile, warning);
  if (levels.levels.empty()) Problem(kLevelListFile, "the list names no level: there is nothing to play");
  for (const LevelManager::Entry& level : levels.levels) CheckLevel(level.name, "line " + std::to_string(level.textLine));
}

void Checker::CheckLevel(const std::string& name, const std::string& where) {
  const std::string field = where + ", Level \"" + name + "\": ";
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
    Problem(kLevelListFile, field + "a level is named by its file in Levels/, without folders");
    return;
  }
  const std::string path = "Levels/" + name, file = path + ".json";
  if (!Resources::Cache().Locate(path, Prefab::kExtensions)) {
    Problem(kLevelListFile, field + "names no level template (" + file + " is missing)");
    return;
  }
  Prefab* prefab = LoadCapturing<Prefab>(path, file);
  if (!prefab) {
    Problem(kLevelListFile, field + "the template " + file + " does not load");
    return;
  }
  placed_.push_back({file, prefab});
  const Level* level = prefab->root()->GetComponentInChildren<Level>(true);
  if (!level) {
    Problem(file, "no Level component");
    return;
  }
  const SplineComputer* track = level->GetComponentInChildren<SplineComputer>(true);
  if (!track || track->points().size() < 2)
    Problem(file, "Level: no track among its children (a SplineComputer with two points or more)");
  if (!level->finishTransform) Problem(file, "Level.finishTransform: not set, there is no point to place the finish at");
}

// ---- Finish sections ----

void Checker::CheckFinishes(const DataConfig& tuning) {
  for (size_t i = 0; i < tuning.listFinishController.size(); ++i) {
    const Prefab* prefab = tuning.listFinishController[i].get();
    std::string field = "listFinishController[" + std::to_string(i) + "]";
    if (!prefab) {
      Problem(kTuningFile, field + ": names no template");
      continue;
    }
    std::string file = prefab->path() + ".json";
    placed_.push_back({file, prefab});
    if (!prefab->root()->GetComponentInChildren<FinishController>(true))
      Problem(file, "no FinishController (named by " + std::string(kTuningFile) + " " + field + ")");
    bool goal = false;
    prefab->root()->VisitSubtree(true, [&](const GameObject& go) {
      if (!go.CompareTag(Tags::Goal)) return true;
      for (const Collider* c : go.GetComponents<Collider>()) goal = goal || c->isTrigger();
      return !goal;
    });
    if (!goal) Problem(file, "no object tagged \"Goal\" with a trigger collider: the squad could never reach the goal");
  }
}

// ---- Gates and pickups placed in levels and finish sections ----

void Checker::CheckPlacedItems(const DataConfig& tuning) {
  std::set<std::string> seen;
  for (const Placed& p : placed_) {
    if (!seen.insert(p.file).second) continue;  // a level listed twice is checked once
    for (const GateController* gate : p.prefab->root()->GetComponentsInChildren<GateController>(true)) {
      const std::string where = PathInTemplate(*gate->gameObject()) + ": GateController.typeGate \"" +
                                EnumName(gate->typeGate) + "\"";
      // A player steering through a gate expects it to do what its face says.
      if (gate->typeGate == TypeGate::AddRange || gate->typeGate == TypeGate::MinusRange)
        Problem(p.file, where + " does nothing to the squad: place only gates that act");
      if (!tuning.FindGateConfig(gate->typeGate))
        Problem(p.file, where + " has no entry in " + kTuningFile + " gateConfigs");
    }
    p.prefab->root()->VisitSubtree(true, [&](const GameObject& go) {
      const Char2048* pickup = go.CompareTag(Tags::Collect2048) ? go.GetComponent<Char2048>() : nullptr;
      if (pickup && !tuning.FindColorConfig(pickup->currentLevel))
        Problem(p.file, PathInTemplate(go) + ": Char2048.currentLevel " + std::to_string(pickup->currentLevel) +
                            " has no entry in " + kTuningFile + " colorConfig");
      return true;
    });
  }
}

}  // namespace

void CheckGameAssets(std::vector<AssetProblem>& problems) {
  Checker checker(problems);
  const DataConfig* tuning = checker.LoadTuning();
  if (tuning) checker.CheckTuning(*tuning);
  checker.CheckLevelList();
  if (!tuning) return;  // the rest is measured against the tuning
  checker.CheckFinishes(*tuning);
  checker.CheckPlacedItems(*tuning);
}

void RegisterGameAssetChecks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddAssetCheck(CheckGameAssets);
}

}  // namespace sr
