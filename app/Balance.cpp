/*
 * Runs the whole balance measurement, level by level, with every play done by a child process of
 * this same program. A short-lived world first supplies the upgrade prices and the level count.
 * Then, for each level, starting profiles are written to scratch folders, the children run as a
 * batch, and their report files are read back into outcomes. Those outcomes give both the level's
 * row and the next level's starting profile, so levels cannot be reordered or run side by side. A
 * failed play ends the run before the report files are written.
 */
#include "Balance.h"

#include "AutoPlayer.h"
#include "BalanceChart.h"
#include "BalanceProfile.h"
#include "BalanceReport.h"
#include "BuildSettings.h"
#include "GameApp.h"
#include "GameTypes.h"

#include "framework/LevelManager.h"
#include "framework/Security.h"
#include "platform/Assets.h"
#include "platform/ChildProcess.h"
#include "platform/FileUtil.h"
#include "platform/World.h"
#include "run/DataConfig.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sr {
namespace {

namespace fs = std::filesystem;

constexpr double kPlayLimitSeconds = 600;  // game time after which a play that never ended stops

// What stays fixed for the run once ReadContent has filled in the prices and, where levels is 0,
// the level count.
struct Setup {
  BalanceSettings settings;
  std::string assets;
  int levels = 0;
  UpgradePrices prices;
  fs::path program;
  fs::path scratch;  // one folder per play below it
};

// The tuning's upgrade prices and the number of levels in the list, read the way the game reads
// them. False (after a line on stderr) when the assets do not give them.
bool ReadContent(Setup& setup) {
  // This world lasts only as long as the function, so the prices and the count are copied into the
  // setup as plain numbers.
  WorldConfig config;
  config.headless = true;
  config.assetRoots = {setup.assets};
  World world(config);
  const DataConfigSO* tuning = Resources::Load<DataConfigSO>("DataConfig");
  const size_t listed = LevelManager::Levels()->size();
  if (!tuning || listed == 0) {
    std::fprintf(stderr, "squadrun: %s has no %s\n", setup.assets.c_str(), tuning ? "level list" : "tuning (DataConfig)");
    return false;
  }
  setup.prices = {tuning->DataConfig.goldPerLvFirerate, tuning->DataConfig.goldPerLvDmg};
  // A count given on the command line stands; only 0 takes the full list.
  if (setup.levels == 0) setup.levels = static_cast<int>(listed);
  return true;
}

std::vector<std::string> PlayArgs(const Setup& s, uint32_t seed, const fs::path& folder) {
  // The time limit becomes a frame count, cut to a whole number. The default step, 1/60 as a
  // float, is slightly more than the exact fraction, so 600 seconds give 35999 frames rather than
  // 36000.
  const auto limit = static_cast<long long>(kPlayLimitSeconds / s.settings.frameTime);
  char skill[32], dt[32];
  // Nine significant digits bring a float back exactly, so the child plays with the same skill and
  // step as this process holds.
  std::snprintf(skill, sizeof skill, "%.9g", s.settings.skill);
  std::snprintf(dt, sizeof dt, "%.9g", s.settings.frameTime);
  return {"--headless", "--no-render", "--autoplay", "--autoplay-skill", skill, "--fixed-dt", dt,
          "--seed", std::to_string(seed), "--levels", "1", "--frames", std::to_string(limit),
          "--assets", s.assets, "--data-dir", (folder / "data").string(), "--report", (folder / "report.json").string()};
}

// The save is encrypted with the build's own passphrase and must land in the folder that PlayArgs
// passes as --data-dir.
bool WriteStartingProfile(const fs::path& dataDir, const UserData& profile, std::string* error) {
  std::string saved = Security::Encrypt(UserDataToJson(profile), build::kSavePassphrase);
  return WriteFileAtomic(dataDir / "save.dat", saved, error);
}

// The outcome of one play from its report; false when the report is missing or unreadable.
bool ReadOutcome(const fs::path& report, PlayOutcome& out) {
  auto text = ReadFileText(report);
  if (!text) return false;
  // With exceptions turned off, malformed text gives a discarded value, which the object check
  // below turns into a plain false.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return false;
  const auto& levels = j.value("levels", nlohmann::json::array());
  // A report without levels still counts as read: the outcome then keeps its defaults. The seed is
  // left alone here because PlayLevel has already set it.
  if (levels.is_array() && !levels.empty()) {
    const auto& l = levels[0];
    out.levelName = l.value("levelName", "");
    out.finish = l.value("finish", "");
    out.result = l.value("result", "");
    out.coins = l.value("coins", 0);
    out.coinsSpent = l.value("coinsSpent", 0);
    out.squadAtGoal = l.value("squadAtGoal", -1);
    out.frames = l.value("frames", uint64_t{0});
    out.seconds = l.value("seconds", 0.0);
  }
  if (j.contains("profile")) {
    try {
      // The parser takes text, so the nested object is written out again first. A profile it
      // rejects fails the whole play, since NextProfile works from these values.
      out.after = UserDataFromJson(j["profile"].dump());
    } catch (const UserDataError&) {
      return false;
    }
  }
  return true;
}

// A missing log gives an empty string. A log of 5000 bytes gives "..." and its last 2000 bytes.
std::string LogTail(const fs::path& log) {
  std::string text = ReadFileText(log).value_or("");
  constexpr size_t kTail = 2000;
  return text.size() > kTail ? "..." + text.substr(text.size() - kTail) : text;
}

// Plays level `level` SEEDS times from `start`. False when a play could not run (reported).
bool PlayLevel(const Setup& s, int32_t level, const UserData& start, int jobs, std::vector<PlayOutcome>& plays) {
  std::vector<ProcessJob> batch;
  // Sized before anything runs, so that batch[i] and plays[i] are the same play and results fall
  // into seed order whichever child finishes first.
  plays.assign(static_cast<size_t>(s.settings.seeds), PlayOutcome{});
  for (int i = 0; i < s.settings.seeds; ++i) {
    // Every level uses the same seeds: a first seed of 1 with three plays gives 1, 2 and 3. The
    // folder name therefore needs the level as well.
    const uint32_t seed = s.settings.firstSeed + static_cast<uint32_t>(i);
    const fs::path folder = s.scratch / ("level" + std::to_string(level) + "-seed" + std::to_string(seed));
    std::string error;
    if (!WriteStartingProfile(folder / "data", start, &error)) {
      std::fprintf(stderr, "squadrun: cannot write the starting profile in %s: %s\n", folder.c_str(), error.c_str());
      return false;
    }
    plays[static_cast<size_t>(i)].seed = seed;
    batch.push_back({s.program, PlayArgs(s, seed, folder), folder / "log.txt"});
  }
  bool ok = true;
  RunProcesses(batch, jobs, [&](size_t i, int code) {
    const fs::path folder = batch[i].log.parent_path();
    // The exit code is tested first, so the report of a child that failed is not read. A failure
    // is only noted here, which lets several failed plays of one level each show their log.
    if (code != 0 || !ReadOutcome(folder / "report.json", plays[i])) {
      std::fprintf(stderr, "squadrun: the play of level %d with seed %u failed (exit code %d); its log:\n%s\n", level,
                   plays[i].seed, code, LogTail(batch[i].log).c_str());
      ok = false;
    }
  });
  return ok;
}

void PrintRow(const LevelRow& r) {
  std::printf("level %2d  %-12s %-6s %3d/%-3d won (%3.0f %%)  coins %7.1f  squad at goal %5.1f  %5.1f s  start: %d coins, fire rate %d, damage %d\n",
              r.level, r.name.c_str(), r.finish.c_str(), r.wins, r.plays, 100 * r.winRate, r.meanCoins,
              r.meanSquadAtGoal.value_or(0.0), r.meanSeconds, r.start.nCoins, r.start.levelFireRate, r.start.levelDmg);
  // Flushed so that a row shows up as soon as its level is done, even when the output goes to a
  // pipe or file.
  std::fflush(stdout);
}

bool WriteReports(const CommandLine& cl, const Setup& s, const std::vector<LevelRow>& rows) {
  const fs::path json = cl.report;
  fs::path csv = json, png = json;
  csv.replace_extension(".csv");
  png.replace_extension(".png");
  std::string error;
  bool ok = true;
  // A failed write is reported and remembered, but the remaining files are still attempted.
  auto write = [&](const fs::path& file, const std::string& text) {
    if (WriteFileAtomic(file, text, &error)) return;
    std::fprintf(stderr, "squadrun: cannot write %s: %s\n", file.c_str(), error.c_str());
    ok = false;
  };
  write(json, BalanceJson(s.settings, rows).dump(2) + "\n");
  write(csv, BalanceCsv(rows));
  char title[160];
  std::snprintf(title, sizeof title, "Win rate by level: %d plays each, autoplay skill %.2f, seeds %u-%u", s.settings.seeds,
                s.settings.skill, s.settings.firstSeed, s.settings.firstSeed + static_cast<uint32_t>(s.settings.seeds) - 1);
  if (!DrawBalanceChart(rows, title, s.assets, png.string(), &error)) {
    std::fprintf(stderr, "squadrun: cannot draw the chart %s: %s\n", png.c_str(), error.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace

int RunBalance(const CommandLine& cl, const char* argv0) {
  RegisterAllTypes();
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  Setup s;
  s.settings.seeds = cl.balance;
  s.settings.firstSeed = cl.seed.value_or(1);
  s.settings.skill = cl.autoplaySkill.value_or(AutoPlayerSettings{}.skill);
  s.settings.frameTime = cl.fixedDt.value_or(1.0f / 60.0f);
  s.assets = AssetsDirFor(cl, argv0);
  s.levels = cl.levels;
  s.program = CurrentProgram();
  if (s.program.empty()) s.program = fs::absolute(argv0);
  if (!ReadContent(s)) return 1;

  std::error_code ec;
  s.scratch = fs::temp_directory_path(ec) / ("squadrun-balance-" + std::to_string(Clock::now().time_since_epoch().count()));
  // The first ec check must come before create_directories, which resets it. That call also
  // returns false for a folder that already exists, so a run never starts among another run's
  // files.
  if (ec || !fs::create_directories(s.scratch, ec)) {
    std::fprintf(stderr, "squadrun: cannot make a temporary folder for the plays\n");
    return 1;
  }
  const int jobs = cl.jobs > 0 ? cl.jobs : ProcessorCount();
  std::printf("balance: %d levels x %d plays, skill %.2f, %d at a time\n", s.levels, s.settings.seeds, s.settings.skill, jobs);

  std::vector<LevelRow> rows;
  UserData start = FirstProfile();
  bool ok = true;
  for (int32_t level = 1; level <= s.levels && ok; ++level) {
    std::vector<PlayOutcome> plays;
    ok = PlayLevel(s, level, start, jobs, plays);
    if (!ok) break;
    rows.push_back(SummariseLevel(level, start, plays));
    // The row is made from the profile the level was played with, so start may only move on after
    // this.
    PrintRow(rows.back());
    start = NextProfile(start, plays, s.prices);
  }
  // The rows already hold what the reports need, so the folders can go before the files are
  // written; an error in removing them is ignored.
  if (ok) fs::remove_all(s.scratch, ec);
  else std::fprintf(stderr, "squadrun: the plays' folders are kept in %s\n", s.scratch.c_str());
  if (!ok) return 1;
  if (!WriteReports(cl, s, rows)) return 1;
  const double took = std::chrono::duration<double>(Clock::now() - began).count();
  std::printf("balance: %zu plays in %.1f s; wrote %s and the .csv and .png beside it\n",
              rows.size() * static_cast<size_t>(s.settings.seeds), took, cl.report.c_str());
  return 0;
}

}  // namespace sr
