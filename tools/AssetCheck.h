// The asset check behind `squadrun --validate-assets`: loads every prefab, level template, finish
// template, layout and record asset it finds and collects every problem with its file and field.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sr {

struct AssetProblem {
  std::string file;      // relative to the assets folder
  std::string message;   // the loader's error line
  bool warning = false;  // the game plays on (without the media, skipping the line): not a failure
};

struct AssetCheckReport {
  int filesChecked = 0;
  std::vector<AssetProblem> problems;  // warnings among them
  size_t failures() const;             // the problems that are not warnings
};

// Extra checks that need game knowledge (the level list, the tuning asset) register here; each
// returns its problems. They run after the generic loads, in registration order.
using AssetCheckHook = std::function<void(std::vector<AssetProblem>&)>;
void AddAssetCheck(AssetCheckHook hook);

// Needs a current world whose asset roots are the folders to check.
AssetCheckReport CheckAssets();

// Runs `load` and adds every error line it logs as a problem of `file`, every warning line as a
// warning, except lines already in `out` (an asset reports once, where it is first loaded).
void CaptureLoadLines(const std::string& file, std::vector<AssetProblem>& out, const std::function<void()>& load);

}  // namespace sr
