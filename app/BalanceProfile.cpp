#include "BalanceProfile.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

int32_t Median(std::vector<int32_t> values, int32_t fallback) {
  if (values.empty()) return fallback;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

// Coins a player takes home while clearing the level, lost tries included.
int64_t CoinsTakenHome(const std::vector<PlayOutcome>& plays) {
  double wonSum = 0, lostSum = 0;
  int wins = 0, losses = 0;
  for (const PlayOutcome& p : plays) {
    double net = static_cast<double>(p.coins) - p.coinsSpent;
    if (p.won()) {
      wonSum += net;
      ++wins;
    } else {
      lostSum += net;
      ++losses;
    }
  }
  if (plays.empty()) return 0;
  const double rate = static_cast<double>(wins) / static_cast<double>(plays.size());
  const double tries = rate > 0 ? std::min<double>(kMaxTries, 1.0 / rate) : kMaxTries;
  const double lostRun = losses > 0 ? lostSum / losses : 0.0;
  // A level nobody won in the plays is counted as lost runs only, however the player got past it.
  const double wonRun = wins > 0 ? wonSum / wins : lostRun;
  return std::llround(wonRun + (tries - 1) * lostRun);
}

}  // namespace

UserData FirstProfile() { return UserData{}; }

void SpendOnUpgrades(UserData& p, UpgradePrices prices) {
  if (prices.fireRate <= 0 || prices.damage <= 0) return;  // free upgrades: nothing sensible to model
  for (;;) {
    const int64_t fireRate = int64_t{p.levelFireRate} * prices.fireRate;
    const int64_t damage = int64_t{p.levelDmg} * prices.damage;
    const bool pickFireRate = fireRate <= damage;
    const int64_t price = pickFireRate ? fireRate : damage;
    if (p.nCoins < price) return;
    p.nCoins -= static_cast<int32_t>(price);
    (pickFireRate ? p.levelFireRate : p.levelDmg) += 1;
  }
}

UserData NextProfile(const UserData& start, const std::vector<PlayOutcome>& plays, UpgradePrices prices) {
  UserData next = start;
  next.level = start.level + 1;
  next.levelFinish = next.level;
  next.currentStage = 0;
  const int64_t coins = std::max<int64_t>(0, int64_t{start.nCoins} + CoinsTakenHome(plays));
  next.nCoins = static_cast<int32_t>(std::min<int64_t>(coins, INT32_MAX));
  std::vector<int32_t> gunPrices, cards;
  for (const PlayOutcome& p : plays) {
    cards.push_back(p.after.maxIndexLevelCard);  // shown at the level's start, won or lost
    if (p.won()) gunPrices.push_back(p.after.baseMoneyBuyGun);
  }
  next.baseMoneyBuyGun = Median(gunPrices, start.baseMoneyBuyGun);
  next.maxIndexLevelCard = std::max(start.maxIndexLevelCard, Median(cards, start.maxIndexLevelCard));
  SpendOnUpgrades(next, prices);
  return next;
}

}  // namespace sr
