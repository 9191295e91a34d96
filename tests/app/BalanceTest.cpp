// The balance report's arithmetic: the starting profile of each level worked out from the plays
// of the level before, the per-level summary, the curve's targets and the CSV.
#include "BalanceProfile.h"
#include "BalanceReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr {
namespace {

// Feeds hand-made plays through the balance arithmetic and compares the results with numbers that
// can be worked out on paper. SpendOnUpgrades turns coins into upgrade levels, NextProfile turns
// one level's plays into the profile the next level starts with, and SummariseLevel reduces plays
// to one row. CheckCurve, BalanceCsv and BalanceJson read such rows, which Curve builds straight
// from win rates, so they are tested without any plays.
constexpr UpgradePrices kPrices{150, 150};

// A squad of -1 means the play never reached the goal, and an empty result means it did not
// finish. The 1800 frames over 30 seconds are 60 a second.
PlayOutcome Play(const std::string& result, int32_t coins, int32_t spent = 0, int32_t squad = -1) {
  PlayOutcome p;
  p.levelName = "Level07";
  p.finish = "Type1";
  p.result = result;
  p.coins = coins;
  p.coinsSpent = spent;
  p.squadAtGoal = squad;
  p.seconds = 30;
  p.frames = 1800;
  return p;
}

UserData Owning(int32_t coins, int32_t fireRate = 1, int32_t damage = 1) {
  UserData p;
  p.nCoins = coins;
  p.levelFireRate = fireRate;
  p.levelDmg = damage;
  return p;
}

TEST(BalanceProfileTest, SpendsOnTheCheaperUpgradeWhileTheCoinsReach) {
  struct Case {
    const char* what;
    UserData before;
    UpgradePrices prices;
    int32_t coins, fireRate, damage;
  };
  // The expected numbers fit a price of the base times the current level. From 750 coins, fire
  // rate takes 150, damage 150, then the tie at 300 goes to fire rate again; 150 coins are left
  // and both upgrades now cost more.
  const std::vector<Case> cases = {
      {"too poor for either", Owning(149), kPrices, 149, 1, 1},
      {"a tie goes to fire rate", Owning(150), kPrices, 0, 2, 1},
      {"then damage, then the dearer level", Owning(750), kPrices, 150, 3, 2},
      {"the cheaper one even when behind", Owning(300, 5, 1), kPrices, 150, 5, 2},
      {"prices of the tuning", Owning(1000), {100, 400}, 0, 5, 1},
      {"free upgrades are not modelled", Owning(1000), {0, 150}, 1000, 1, 1},
  };
  for (const Case& c : cases) {
    UserData p = c.before;
    SpendOnUpgrades(p, c.prices);
    EXPECT_EQ(p.nCoins, c.coins) << c.what;
    EXPECT_EQ(p.levelFireRate, c.fireRate) << c.what;
    EXPECT_EQ(p.levelDmg, c.damage) << c.what;
  }
}

TEST(BalanceProfileTest, NextLevelStartsWithTheCoinsOfClearingThisOne) {
  struct Case {
    const char* what;
    std::vector<PlayOutcome> plays;
    int32_t coins;  // before spending (prices too high to buy anything)
  };
  // The gain is the mean net coins of the won plays plus the mean of the others times the runs
  // lost per win. With one win in four that is 600 + 3 * 40 = 720; the unfinished play in the last
  // case counts as lost.
  const std::vector<Case> cases = {
      {"always won: one won run", {Play("Win", 600), Play("WinFinish", 800)}, 700},
      {"guns spent come off", {Play("Win", 600, 200), Play("Win", 600, 0)}, 500},
      {"won half the time: one lost run before", {Play("Win", 600), Play("Lose", 40)}, 640},
      {"won a quarter: three lost runs", {Play("Win", 600), Play("Lose", 20), Play("Lose", 40), Play("Lose", 60)}, 720},
      {"never won: the most tries, all lost", {Play("Lose", 30), Play("", 10)}, 20 * kMaxTries},
  };
  for (const Case& c : cases) {
    UserData next = NextProfile(Owning(1000), c.plays, {1'000'000, 1'000'000});
    EXPECT_EQ(next.nCoins, 1000 + c.coins) << c.what;
  }
}

TEST(BalanceProfileTest, NextLevelFollowsTheLevelWithItsOwnFinishAndTheGameOwnCounters) {
  UserData start = Owning(0, 3, 2);
  start.level = 6;
  start.levelFinish = 4;  // a battle lost on the way would hold the counter back
  start.currentStage = 2;
  start.baseMoneyBuyGun = 200;
  start.maxIndexLevelCard = 1;
  std::vector<PlayOutcome> plays = {Play("Win", 500), Play("Win", 500), Play("Win", 500), Play("Lose", 0)};
  const int32_t gunPrices[] = {400, 600, 1000, 9999};  // the lost play's does not count
  for (size_t i = 0; i < plays.size(); ++i) {
    plays[i].after.baseMoneyBuyGun = gunPrices[i];
    plays[i].after.maxIndexLevelCard = 2;
  }
  UserData next = NextProfile(start, plays, {1'000'000, 1'000'000});
  EXPECT_EQ(next.level, 7);
  // The finish counter takes the new level's number, 7, and is not counted on from the 4 it
  // started with.
  EXPECT_EQ(next.levelFinish, 7);
  EXPECT_EQ(next.currentStage, 0);
  // 600 is the middle value of the won plays' 400, 600 and 1000; their mean would be about 667.
  EXPECT_EQ(next.baseMoneyBuyGun, 600);
  EXPECT_EQ(next.maxIndexLevelCard, 2);
  EXPECT_EQ(next.levelFireRate, 3);
  EXPECT_EQ(next.levelDmg, 2);

  UserData afterNoWin = NextProfile(start, {Play("Lose", 0)}, kPrices);
  EXPECT_EQ(afterNoWin.baseMoneyBuyGun, 200) << "no won play: the price stays";
  EXPECT_EQ(FirstProfile().level, 1);
  EXPECT_EQ(FirstProfile().nCoins, 0);
}

TEST(BalanceReportTest, SummarisesTheLevelsPlays) {
  std::vector<PlayOutcome> plays = {Play("Win", 600, 0, 8), Play("WinFinish", 900, 0, 4), Play("Lose", 30, 0, 2),
                                    Play("Lose", 10), Play("", 0)};
  // The unfinished play is made far longer than the others, so the mean of 144 seconds shows that
  // it is counted.
  plays.back().seconds = 600;
  LevelRow row = SummariseLevel(7, Owning(5), plays);
  EXPECT_EQ(row.level, 7);
  EXPECT_EQ(row.name, "Level07");
  EXPECT_EQ(row.plays, 5);
  EXPECT_EQ(row.wins, 2);
  // WinFinish counts both as a win and as a battle win, while a plain Win adds to the wins alone.
  EXPECT_EQ(row.battleWins, 1);
  EXPECT_EQ(row.unfinished, 1);
  EXPECT_DOUBLE_EQ(row.winRate, 0.4);
  // All five plays share the mean, lost and unfinished ones included: (600 + 900 + 30 + 10 + 0) /
  // 5 = 308.
  EXPECT_DOUBLE_EQ(row.meanCoins, 308);
  ASSERT_TRUE(row.meanSquadAtGoal);
  EXPECT_DOUBLE_EQ(*row.meanSquadAtGoal, 14.0 / 3) << "only the plays that reached the goal";
  EXPECT_DOUBLE_EQ(row.meanSeconds, (4 * 30 + 600) / 5.0);
  EXPECT_EQ(row.start.nCoins, 5);
  // With no play at the goal there is nothing to average, so the mean stays unset and is not
  // reported as 0.
  EXPECT_FALSE(SummariseLevel(1, Owning(0), {Play("Lose", 0)}).meanSquadAtGoal);
}

// Rows of the given win rates; levels in `battles` have a merge-battle finish.
std::vector<LevelRow> Curve(const std::vector<double>& rates, const std::vector<int32_t>& battles = {}) {
  std::vector<LevelRow> rows;
  for (size_t i = 0; i < rates.size(); ++i) {
    LevelRow r;
    // Levels count from 1 and indices from 0, so rates[12] belongs to level 13. The numbers in
    // `battles` are levels.
    r.level = static_cast<int32_t>(i + 1);
    r.winRate = rates[i];
    r.finish = std::find(battles.begin(), battles.end(), r.level) != battles.end() ? "Type3" : "Type1";
    rows.push_back(r);
  }
  return rows;
}

TEST(BalanceReportTest, CurveTargetsNameTheLevelsThatBreakThem) {
  std::vector<double> good(25);
  // Levels 1 to 3 get 0.95, level 4 gets 0.79, and each later level 0.02 less, down to 0.37 at
  // level 25.
  for (size_t i = 0; i < good.size(); ++i) good[i] = i < 3 ? 0.95 : 0.85 - 0.02 * static_cast<double>(i);
  struct Case {
    const char* what;
    std::vector<LevelRow> rows;
    std::vector<std::vector<int32_t>> broken;  // per check, in CheckCurve's order
  };
  std::vector<double> easyMiss = good, outOfBand = good, jump = good, flat = good;
  easyMiss[1] = 0.85;
  outOfBand[4] = 0.95;
  // The drop from 0.75 to 0.3 and the climb back to 0.71 are jumps too, each named by the later
  // level of its pair, hence 7 and 8 in the last check.
  outOfBand[6] = 0.3;
  jump[12] = 0.25;  // 0.63 -> 0.25 -> 0.59: a jump on either side
  // Levels 11 to 20 now hold 0.8, just above the 0.796 average of levels 1 to 10, so the block is
  // named by its first level, 11. The fall to 0.45 after it makes level 21 a jump.
  for (size_t i = 10; i < 20; ++i) flat[i] = 0.8;
  const std::vector<Case> cases = {
      {"the shipped shape", Curve(good), {{}, {}, {}, {}}},
      {"an easy level missed", Curve(easyMiss), {{2}, {}, {}, {}}},
      {"out of the band", Curve(outOfBand), {{}, {5, 7}, {}, {7, 8}}},
      {"a jump", Curve(jump), {{}, {13}, {}, {13, 14}}},
      {"a merge battle may jump", Curve(jump, {13}), {{}, {13}, {}, {}}},
      {"a block not lower", Curve(flat), {{}, {}, {11}, {21}}},
  };
  for (const Case& c : cases) {
    std::vector<CurveCheck> checks = CheckCurve(c.rows);
    // The loop below indexes both lists together, so a different number of checks has to stop the
    // test here.
    ASSERT_EQ(checks.size(), c.broken.size()) << c.what;
    for (size_t i = 0; i < checks.size(); ++i) {
      EXPECT_EQ(checks[i].levels, c.broken[i]) << c.what << ": " << checks[i].name;
      EXPECT_EQ(checks[i].met, c.broken[i].empty()) << c.what << ": " << checks[i].name;
    }
  }
}

TEST(BalanceReportTest, CsvHasOneLinePerLevelAndQuotesNames) {
  std::vector<LevelRow> rows = Curve({1.0, 0.5});
  rows[0].name = "Level01";
  rows[1].name = "Bends, \"hard\"";
  rows[0].meanSquadAtGoal = 7.25;
  rows[1].start = Owning(300, 2, 3);
  std::string csv = BalanceCsv(rows);
  // The header and both rows each end in a newline, the last row included.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
  EXPECT_NE(csv.find("\n1,Level01,Type1,0,0,1,0,0,0,7.25,0,0,1,1\n"), std::string::npos) << csv;
  // A name with a comma or quotes is wrapped in quotes and its inner quotes are doubled. The empty
  // field between two commas is the unset squad mean, and the row ends with the starting coins,
  // fire rate and damage levels.
  EXPECT_NE(csv.find("\n2,\"Bends, \"\"hard\"\"\",Type1,0,0,0.5,0,0,0,,0,300,2,3\n"), std::string::npos) << csv;

  nlohmann::ordered_json json = BalanceJson({16, 1, 0.8f, 1.0f / 60}, rows);
  EXPECT_TRUE(json["levels"][1]["meanSquadAtGoal"].is_null());
  EXPECT_EQ(json["blocks"].size(), 1u);
  EXPECT_EQ(json["levels"][1]["startingProfile"]["levelDmg"], 3);
}

}  // namespace
}  // namespace sr
