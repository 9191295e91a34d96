// The A/B experiment groups: each player is drawn into one group per app version, the draw is
// kept in the preference store under "AB_<version>" and reported to analytics once, when the
// group is first asked for. Developers can switch the group for the rest of the app's run.
//
// No game rule reads the group yet; it is the hook experiments hang on.
#pragma once

#include "platform/Reflect.h"

#include <string>
#include <string_view>
#include <vector>

namespace sr {

SR_ENUM(ExperimentType, Origin = 0, NewFeature = 1)

class ExperimentManager {
 public:
  // The groups, in the order of the stored index.
  static const std::vector<ExperimentType>& Experiments();
  // The player's group. The first call of a run of the app draws or reads it (see the .cpp).
  static ExperimentType ActiveExperiment();
  // Switches the group until the app ends (the stored draw stays, so the next start returns to
  // it), reloads the level list and the gameplay screen. A value outside the groups throws
  // std::out_of_range.
  static void ChangeTest(ExperimentType experiment);

  // The preference key of a version: "AB_" + version ("AB_1.0.3").
  static std::string StorageKey(std::string_view version);

 private:
  ExperimentManager();
  static ExperimentManager& Instance();
  ExperimentType _activeExperiment = ExperimentType::Origin;
};

}  // namespace sr
