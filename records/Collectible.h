/*
 * Pairs a currency id with an amount and gives both the pair and its list wrapper a table of JSON
 * fields. Neither type checks an id or the sign of an amount.
 */
#pragma once
// One currency balance, and the wrapper of the built-in starting list "collectible_data".
#include "records/JsonCodec.h"

#include <vector>

namespace game {

class Collectible {
public:
    static constexpr int kGold = 1000000;
    static constexpr int kGem = 2000000;
    static constexpr int kEnergy = 3000000;
    static constexpr int kExperience = 4000000;

    int id = 0;
    int amount = 0;

    Collectible() = default;
    Collectible(int id_, int amount_) : id(id_), amount(amount_) {}
    // Compares both members, so two balances of the same currency with different amounts are
    // unequal; to find a currency, compare id alone.
    bool operator==(const Collectible&) const = default;
};

class Collectibles {
public:
    std::vector<Collectible> collectibles;
};

template <>
struct JsonFields<Collectible> {
    static constexpr auto list = std::make_tuple(Field("id", &Collectible::id), Field("amount", &Collectible::amount));
};
template <>
struct JsonFields<Collectibles> {
    static constexpr auto list = std::make_tuple(Field("collectibles", &Collectibles::collectibles));
};

}  // namespace game
