/*
 * Turns the outcomes of autoplay runs into the balance report. SummariseLevel folds one level's
 * plays into a row, CheckCurve tests the rows against the curve's targets with the help of
 * BlockMeans, and BalanceJson and BalanceCsv write them out. Blocks and neighbours go by position
 * in the vector, so rows must come in level order. Rates are rounded only on writing; the checks
 * see them in full.
 */
#include "BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sr {
namespace {

constexpr double kEasyFloor = 0.90;      // levels 1-3 are won this often at least
constexpr double kLaterFloor = 0.35;     // from level 4 on, between these two
constexpr double kLaterCeiling = 0.90;
constexpr double kMaxJump = 0.30;        // between neighbours, merge-battle levels aside
constexpr int32_t kEasyLevels = 3;
constexpr size_t kBlock = 10;

// No plays gives 0 instead of a division by zero.
double Mean(double sum, int32_t n) { return n > 0 ? sum / n : 0.0; }

// Rates and means rounded to `digits` decimals for the files, so that a report reads and
// compares cleanly: the double nearest to the decimal text, which JSON writes back as that text.
double Round(double v, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return std::strtod(text, nullptr);
}

bool Battle(const LevelRow& row) { return row.finish == "Type3"; }

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Inside quotes a quote is doubled: A "B", C becomes "A ""B"", C".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

nlohmann::ordered_json ProfileJson(const UserData& p) {
  return {{"coins", p.nCoins},
          {"levelFireRate", p.levelFireRate},
          {"levelDmg", p.levelDmg},
          {"levelFinish", p.levelFinish},
          {"currentStage", p.currentStage},
          {"maxIndexLevelCard", p.maxIndexLevelCard},
          {"baseMoneyBuyGun", p.baseMoneyBuyGun}};
}

}  // namespace

LevelRow SummariseLevel(int32_t level, const UserData& start, const std::vector<PlayOutcome>& plays) {
  LevelRow row;
  row.level = level;
  row.start = start;
  double coins = 0, seconds = 0, frames = 0, squad = 0;
  int32_t atGoal = 0;
  for (const PlayOutcome& p : plays) {
    // The first play that has a name or finish supplies it, so a play that loaded neither does not
    // blank the row.
    if (row.name.empty()) row.name = p.levelName;
    if (row.finish.empty()) row.finish = p.finish;
    ++row.plays;
    row.wins += p.won() ? 1 : 0;
    // A WinFinish play is also in wins, so battleWins never exceeds it.
    row.battleWins += p.result == "WinFinish" ? 1 : 0;
    row.unfinished += p.result.empty() ? 1 : 0;
    coins += p.coins;
    seconds += p.seconds;
    frames += static_cast<double>(p.frames);
    // Squads of 12, -1 and 8 average 10 over the two plays that reached the goal. A squad of 0
    // still counts as having reached it.
    if (p.squadAtGoal >= 0) {
      squad += p.squadAtGoal;
      ++atGoal;
    }
  }
  row.winRate = Mean(row.wins, row.plays);
  row.meanCoins = Mean(coins, row.plays);
  row.meanSeconds = Mean(seconds, row.plays);
  row.meanFrames = Mean(frames, row.plays);
  // Left empty when no play reached the goal, which the writers show as null or an empty cell
  // rather than 0.
  if (atGoal > 0) row.meanSquadAtGoal = squad / atGoal;
  return row;
}

std::vector<double> BlockMeans(const std::vector<LevelRow>& rows) {
  std::vector<double> means;
  for (size_t from = 0; from < rows.size(); from += kBlock) {
    // With 23 rows the blocks hold 10, 10 and 3 rows, and the last sum is divided by 3.
    size_t to = std::min(rows.size(), from + kBlock);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += rows[i].winRate;
    means.push_back(sum / static_cast<double>(to - from));
  }
  return means;
}

std::vector<CurveCheck> CheckCurve(const std::vector<LevelRow>& rows) {
  CurveCheck easy{"levels 1-3 at 90 % or more"};
  CurveCheck later{"from level 4 on between 35 % and 90 %"};
  CurveCheck falling{"each block of ten levels lower on average than the block before"};
  CurveCheck jumps{"no jump of more than 30 points between neighbours, merge-battle levels aside"};
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelRow& r = rows[i];
    if (r.level <= kEasyLevels && r.winRate < kEasyFloor) easy.levels.push_back(r.level);
    if (r.level > kEasyLevels && (r.winRate < kLaterFloor || r.winRate > kLaterCeiling)) later.levels.push_back(r.level);
    // The 1e-9 absorbs floating-point error: 0.80 - 0.50 comes out just above 0.30 yet is allowed.
    // The later level of a pair is listed. The levels on either side of a battle are not compared
    // with each other.
    if (i > 0 && !Battle(r) && !Battle(rows[i - 1]) && std::abs(r.winRate - rows[i - 1].winRate) > kMaxJump + 1e-9)
      jumps.levels.push_back(r.level);
  }
  std::vector<double> blocks = BlockMeans(rows);
  // An equal mean counts as a break, listed under the block's first level: with levels 1 to 20, a
  // second block that fails lists 11. A single block has nothing to break.
  for (size_t b = 1; b < blocks.size(); ++b)
    if (blocks[b] >= blocks[b - 1]) falling.levels.push_back(rows[b * kBlock].level);
  std::vector<CurveCheck> checks = {easy, later, falling, jumps};
  for (CurveCheck& c : checks) c.met = c.levels.empty();
  return checks;
}

nlohmann::ordered_json BalanceJson(const BalanceSettings& settings, const std::vector<LevelRow>& rows) {
  nlohmann::ordered_json out;
  out["seeds"] = settings.seeds;
  out["firstSeed"] = settings.firstSeed;
  // The float 0.8 widens to 0.800000011920929; rounding writes it as 0.8.
  out["skill"] = Round(settings.skill, 4);
  out["frameTime"] = Round(settings.frameTime, 10);
  auto levels = nlohmann::ordered_json::array();
  for (const LevelRow& r : rows) {
    nlohmann::ordered_json l;
    l["level"] = r.level;
    l["name"] = r.name;
    l["finish"] = r.finish;
    l["plays"] = r.plays;
    l["wins"] = r.wins;
    l["firstTryWinRate"] = Round(r.winRate, 4);
    l["battleWins"] = r.battleWins;
    l["unfinished"] = r.unfinished;
    l["meanCoins"] = Round(r.meanCoins, 2);
    // Wrapping the number gives both arms of ?: a common type, so nullptr becomes JSON null.
    l["meanSquadAtGoal"] = r.meanSquadAtGoal ? nlohmann::ordered_json(Round(*r.meanSquadAtGoal, 2)) : nullptr;
    l["meanSeconds"] = Round(r.meanSeconds, 2);
    l["meanFrames"] = Round(r.meanFrames, 2);
    l["startingProfile"] = ProfileJson(r.start);
    levels.push_back(std::move(l));
  }
  out["levels"] = std::move(levels);
  auto blocks = nlohmann::ordered_json::array();
  std::vector<double> means = BlockMeans(rows);
  // With 23 rows the third block runs from rows[20] to rows[22], as min(23, 30) - 1 is 22.
  for (size_t b = 0; b < means.size(); ++b)
    blocks.push_back({{"from", rows[b * kBlock].level},
                      {"to", rows[std::min(rows.size(), (b + 1) * kBlock) - 1].level},
                      {"meanWinRate", Round(means[b], 4)}});
  out["blocks"] = std::move(blocks);
  auto curve = nlohmann::ordered_json::array();
  // Judged on the unrounded rates: 0.89996 is written as 0.9 above yet misses the 90 % target.
  for (const CurveCheck& c : CheckCurve(rows)) curve.push_back({{"target", c.name}, {"met", c.met}, {"levels", c.levels}});
  out["curve"] = std::move(curve);
  return out;
}

std::string BalanceCsv(const std::vector<LevelRow>& rows) {
  std::string csv =
      "level,name,finish,plays,wins,firstTryWinRate,battleWins,unfinished,meanCoins,meanSquadAtGoal,meanSeconds,"
      "startCoins,startFireRate,startDmg\n";
  for (const LevelRow& r : rows) {
    // Cells follow the header's 14 columns; a change to one needs the same change in the other.
    csv += std::to_string(r.level) + "," + CsvCell(r.name) + "," + CsvCell(r.finish) + "," + std::to_string(r.plays) +
           "," + std::to_string(r.wins) + "," + Number(Round(r.winRate, 4)) + "," + std::to_string(r.battleWins) +
           "," + std::to_string(r.unfinished) + "," + Number(Round(r.meanCoins, 2)) + "," +
           (r.meanSquadAtGoal ? Number(Round(*r.meanSquadAtGoal, 2)) : std::string()) + "," +
           Number(Round(r.meanSeconds, 2)) + "," + std::to_string(r.start.nCoins) + "," +
           std::to_string(r.start.levelFireRate) + "," + std::to_string(r.start.levelDmg) + "\n";
  }
  return csv;
}

}  // namespace sr
