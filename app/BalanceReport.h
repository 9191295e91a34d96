// The balance report: each level played many times by the autoplay player from a fresh profile,
// summed up per level, with the difficulty curve's targets checked.
//
// A play is one first try at a level: a Win or WinFinish result wins it (a merge-battle level is
// won once the squad reaches the goal; WinFinish also wins the battle), Lose or no result loses it.
#pragma once

#include "framework/UserData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sr {

// What one play of a level came to (from the play's own report).
struct PlayOutcome {
  uint32_t seed = 0;
  std::string levelName, finish;  // the level template and finish kind the game loaded
  std::string result;             // "Win", "WinFinish", "Lose"; "" when the run never ended
  int32_t coins = 0;              // coins earned in the run
  int32_t coinsSpent = 0;         // coins spent in the run (guns)
  int32_t squadAtGoal = -1;       // shooters alive at the goal; -1: the goal was not reached
  uint64_t frames = 0;            // frames of the run
  double seconds = 0;             // game seconds of the run
  UserData after;                 // the profile when the play ended

  bool won() const { return result == "Win" || result == "WinFinish"; }
};

// One level of the report.
struct LevelRow {
  int32_t level = 0;
  std::string name, finish;
  int32_t plays = 0, wins = 0;
  int32_t battleWins = 0;   // merge battles won (WinFinish)
  int32_t unfinished = 0;   // plays whose run never ended (counted as lost)
  double winRate = 0;       // wins / plays: every play is a first try
  double meanCoins = 0;     // over every play
  std::optional<double> meanSquadAtGoal;  // over the plays that reached the goal
  double meanSeconds = 0;   // over every play
  double meanFrames = 0;
  UserData start;           // the profile every play started from
};

LevelRow SummariseLevel(int32_t level, const UserData& start, const std::vector<PlayOutcome>& plays);

// The curve the shipped levels aim at; each check lists the levels that break it.
struct CurveCheck {
  std::string name;        // e.g. "levels 1-3 at 90 % or more"
  bool met = true;
  std::vector<int32_t> levels;  // the levels that break it
};
std::vector<CurveCheck> CheckCurve(const std::vector<LevelRow>& rows);
// Mean win rate of each block of ten levels (the last block may be shorter).
std::vector<double> BlockMeans(const std::vector<LevelRow>& rows);

struct BalanceSettings {
  int32_t seeds = 0;
  uint32_t firstSeed = 1;  // play i of every level uses firstSeed + i
  float skill = 0;
  float frameTime = 0;
};

nlohmann::ordered_json BalanceJson(const BalanceSettings& settings, const std::vector<LevelRow>& rows);
// One header line and one line per level, comma-separated; names are quoted when they need it.
std::string BalanceCsv(const std::vector<LevelRow>& rows);

}  // namespace sr
