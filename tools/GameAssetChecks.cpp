#include "GameAssetChecks.h"

#include "framework/GameManager.h"
#include "framework/LevelManager.h"
#include "framework/SceneBase.h"
#include "framework/SceneNames.h"
#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/JsonLoader.h"
#include "platform/World.h"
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
  void CheckScreens();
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
  T* asset = nullptr;
  CaptureLoadLines(file, problems_, [&] { asset = Resources::Load<T>(path); });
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
  if (std::string problem = level->Problem(); !problem.empty()) Problem(file, problem);
}

// ---- The screens the game opens ----

void Checker::CheckScreens() {
  for (const std::string& name : SceneNames::ScenesNameArray) {
    const bool boot = name == SceneNames::ScenesNameArray.front();
    const std::string file = "Layouts/" + name + ".json";
    auto source = Resources::Cache().Locate("Layouts/" + name, std::array<const char*, 1>{".json"});
    if (!source) {
      Problem(file, boot ? "missing: it is the boot layout, which starts the game"
                         : "missing: the game opens the screen " + name + " from it");
      continue;
    }
    // The layouts pass has reported the load errors of the file: the lines of this load are
    // the same ones, dropped as repeats.
    GameObject* container = nullptr;
    CaptureLoadLines(file, problems_, [&] {
      if (auto text = source->ReadText()) container = BuildLayoutTree(file, *text);
    });
    if (!container) continue;
    bool found = boot ? container->GetComponentInChildren<GameManager>(true) != nullptr
                      : container->GetComponentInChildren<SceneBase>(true) != nullptr;
    World::Current()->DestroyImmediate(container);
    if (!found)
      Problem(file, boot ? "no GameManager: nothing would start the game"
                         : "no screen component (a SceneBase): the screen " + name + " cannot open");
  }
}

// ---- Finish sections ----

void Checker::CheckFinishes(const DataConfig& tuning) {
  for (size_t i = 0; i < tuning.listFinishController.size(); ++i) {
    const LazyAssetRef<Prefab>& section = tuning.listFinishController[i];
    // The game loads a section when a level first places it; the check loads every one, and a
    // broken one is reported as the tuning's load would report it.
    const Prefab* prefab = nullptr;
    CaptureLoadLines(section.path() + ".json", problems_, [&] { prefab = section.get(); });
    std::string field = "listFinishController[" + std::to_string(i) + "]";
    if (section.path().empty()) {
      Problem(kTuningFile, field + ": names no template");
      continue;
    }
    if (!prefab) {
      Problem(kTuningFile, "/listFinishController/" + std::to_string(i) + ": 'listFinishController' refers to asset '" +
                               section.path() + "', which is missing or broken");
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
  checker.CheckScreens();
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
