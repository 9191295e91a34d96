/*
 * Keeps one experiment group per world, drawn at random for an app version and remembered in the
 * preferences. The constructor reads or draws the group and reports it, so the first call to
 * Instance has these effects, even when it comes from ChangeTest. A switch changes only the group
 * in memory.
 */
#include "devtools/ExperimentManager.h"

#include "framework/Analytics.h"
#include "framework/LevelManager.h"
#include "platform/App.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "run/RunScreens.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace sr {

// Stored indexes point into this list, so reordering it would move players to another group.
const std::vector<ExperimentType>& ExperimentManager::Experiments() {
  static const std::vector<ExperimentType> groups{ExperimentType::Origin, ExperimentType::NewFeature};
  return groups;
}

std::string ExperimentManager::StorageKey(std::string_view version) {
  return "AB_" + std::string(version);
}

// One instance per run of the app (per world, so each test and each new start draws afresh).
ExperimentManager& ExperimentManager::Instance() {
  auto& instance = World::Current()->Local<std::unique_ptr<ExperimentManager>>();
  if (!instance) instance.reset(new ExperimentManager());
  return *instance;
}

ExperimentManager::ExperimentManager() {
  const auto& groups = Experiments();
  std::string key = StorageKey(Application::version());
  int stored = Prefs::GetInt(key, -1);
  // A missing or unusable index (an older build had more groups) draws again.
  if (stored < 0 || stored >= static_cast<int>(groups.size())) {
    stored = Random::Range(0, static_cast<int>(groups.size()));
    Prefs::SetInt(key, stored);
  }
  _activeExperiment = groups[static_cast<size_t>(stored)];
  // Logged whether the index was drawn or read back, for example as "AB_1.0.3_NewFeature".
  Analytics::LogEvent(key + "_" + EnumName(_activeExperiment));
}

ExperimentType ExperimentManager::ActiveExperiment() {
  return Instance()._activeExperiment;
}

void ExperimentManager::ChangeTest(ExperimentType experiment) {
  const auto& groups = Experiments();
  // Checked before Instance() is touched, so a bad value neither draws nor changes a group.
  if (std::find(groups.begin(), groups.end(), experiment) == groups.end())
    throw std::out_of_range("ExperimentManager: " + std::to_string(static_cast<int32_t>(experiment)) +
                            " is not an ExperimentType");
  Instance()._activeExperiment = experiment;
  LevelManager::LoadLevels();
  RunScreens::RestartLevel();
}

}  // namespace sr
