// A record of the runs played in this process, for the end-of-session report and the autoplay
// player. The run calls LevelStarted/LevelEnded; anyone may read the records or listen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sr {

struct LevelRecord {
  int32_t level = 0;          // the profile's level number the run was played at
  std::string levelName;      // the level template
  std::string finish;         // the finish kind ("Type1", "Type2", "Type3")
  std::string result;         // "Win", "WinFinish" or "Lose"
  int32_t coins = 0;          // coins earned in the run
  int32_t coinsSpent = 0;     // coins spent during the run (guns at a merge-battle finish)
  int32_t squadAtGoal = -1;   // shooters alive when the squad reached the goal; -1: it never did
  uint64_t startFrame = 0;
  uint64_t frames = 0;        // frames from the start of the run to its end
  double seconds = 0;         // scaled game time of the run
};

class RunRecorder {
 public:
  static void LevelStarted(int32_t level, std::string levelName, std::string finish);
  // The squad of the current run reached the goal with `squad` shooters alive.
  static void GoalReached(int32_t squad);
  static void LevelEnded(std::string result, int32_t coins, int32_t coinsSpent = 0);
  static const std::vector<LevelRecord>& levels();
  static bool inRun();
  // Called after every LevelEnded; returns an id for RemoveListener.
  static int AddListener(std::function<void(const LevelRecord&)> listener);
  static void RemoveListener(int id);
  static void Reset();
};

}  // namespace sr
