#pragma once
// A new player played through the content pack by a scripted strategy, on the board's own rules
// (drop tables with their pity counters, charges and their recharge, merges and what they carry,
// energy regeneration, the per-level worth of coins, gems and energy): it taps generators, merges,
// claims orders, levels up, claims day milestones and buys skins, and waits for energy or charges
// when there is nothing else to do. Game time is counted, not waited for, so a run of many game
// hours takes a fraction of a second.
#include "foundation/ContentValidator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct Options {
    std::uint64_t seed = 7;
    double hours = 400;  // game time at most
    int stopLevel = 169;  // stop once this level is reached (169: the game is finished)
};

struct LevelMark {
    int level = 0;      // reached
    double hours = 0;   // game time when reached
    long long coins = 0;  // coins earned up to then
};

struct Result {
    bool deadEnd = false;
    std::string deadEndWhy;   // what the player was stuck on
    int level = 1;
    double hours = 0;               // game time played
    double activeHours = 0;         // tapping, merging, claiming, buying
    double energyWaitHours = 0;     // nothing to do but wait for energy
    double chargeWaitHours = 0;     // energy there, but the generators it needs are recharging
    long long coinsEarned = 0;
    long long coinsSpent = 0;       // on skins
    int skinsBought = 0;
    double firstSkinHours = -1;     // when the first skin was bought; -1 never
    long long taps = 0, merges = 0, claims = 0, sold = 0, milestones = 0;
    long long energySpent = 0;
    std::vector<LevelMark> marks;   // one per level reached
};

// Plays the pack of `source` from a new player's start. Bad content is reported as a dead end.
Result Play(const game::ContentSource& source, const Options& options);

// The report: levels and coins per game hour, where the time went, dead ends.
std::string Report(const Result& result, const Options& options);

}  // namespace soak
