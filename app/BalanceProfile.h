// The profile a balance play starts from: what a player typically owns on reaching a level.
//
// Level 1 starts as a new player. Every later level starts from the level before: its starting
// profile, plus the coins a player takes home while clearing it, spent on upgrades.
//  - Coins taken home: one won run (the mean of the won plays' coins less what they spent), and
//    before it as many lost runs as the level's first-try win rate makes a player lose on the way
//    (1/rate - 1, at most kMaxTries - 1; the mean of the lost plays' coins). The result screens'
//    video multiplier is left out: it is a choice, not something a player has.
//  - Spending: the cheaper of the fire-rate and damage upgrades (fire rate on a tie), as long as
//    the coins reach, as the home overlay's arrows invite.
//  - The gun price carried over (the median over the won plays) and the gun cards owned (over
//    every play), from the plays' profiles at their end: the game itself works them out.
//  - The finish counter follows the level and the merge-battle stage starts at 0: every level is
//    met with its own finish section from its first stage, as by a player who wins every battle.
//    (A player who loses a battle meets the same section again on the next level; measuring that
//    would tie each row to the results of every level before it.)
#pragma once

#include "BalanceReport.h"
#include "framework/UserData.h"

#include <cstdint>
#include <vector>

namespace sr {

struct UpgradePrices {
  int32_t fireRate = 0;  // coins per fire-rate upgrade level (the tuning's goldPerLvFirerate)
  int32_t damage = 0;    // coins per damage upgrade level (goldPerLvDmg)
};

inline constexpr int kMaxTries = 5;  // tries counted for a level that is rarely won

// A new player at level 1.
UserData FirstProfile();
// The starting profile of the level after the one whose `plays` started from `start`.
UserData NextProfile(const UserData& start, const std::vector<PlayOutcome>& plays, UpgradePrices prices);
// Buys upgrades as described above, from `profile`'s coins.
void SpendOnUpgrades(UserData& profile, UpgradePrices prices);

}  // namespace sr
