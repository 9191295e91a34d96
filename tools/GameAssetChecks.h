// The game's own checks of `squadrun --validate-assets`, on top of the generic loads: the level
// list names level templates that load and have a track and a finish point, the tuning asset
// loads and its finish sections have a FinishController and a "Goal", every gate kind placed in
// a level or finish section has its gateConfigs entry, and every placed number pickup's level
// has a colorConfig entry. Each problem names its file and field.
#pragma once

#include "AssetCheck.h"

#include <vector>

namespace sr {

// Adds the checks below to CheckAssets() (once per process).
void RegisterGameAssetChecks();

// The checks themselves, against the current world's assets.
void CheckGameAssets(std::vector<AssetProblem>& problems);

}  // namespace sr
