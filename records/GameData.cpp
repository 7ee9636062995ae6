/*
 * Creates the player record, converts it to and from JSON text and shortens its list of granted
 * transactions. A new record takes its energy time stamp from the local clock.
 */
#include "records/GameData.h"

#include "engine/Engine.h"

#include <algorithm>

namespace game {

double LocalTimeStampNow() { return engine::Engine::LocalNow() - kTimeStampEpoch; }

GameData::GameData() : EnergyTimeStamp(LocalTimeStampNow()) {}

// Delegates first, so this record gets its energy time stamp too.
GameData::GameData(std::vector<Collectible> startingCollectibles) : GameData() {
    collectibles = std::move(startingCollectibles);
}

// The qualifier is needed: an unqualified name would find this member function instead of the free
// one.
std::string GameData::ToJsonText() const { return game::ToJsonText(*this); }

GameData GameData::FromJsonText(const std::string& text) { return game::FromJsonText<GameData>(text, "GameData"); }

void GameData::TrimGrantedTransactions() {
    const auto isMark = [](const std::string& e) { return e.find(':') != std::string::npos; };
    const auto stored = static_cast<size_t>(std::count_if(GrantedTransactions.begin(), GrantedTransactions.end(),
                                                          [&](const std::string& e) { return !isMark(e); }));
    if (stored <= kGrantedTransactionsKept) return;
    // With 203 transactions and 5 marks, drop is 3 and 205 entries remain, in their old order.
    size_t drop = stored - kGrantedTransactionsKept;  // the oldest come first
    std::vector<std::string> kept;
    kept.reserve(GrantedTransactions.size() - drop);
    for (auto& e : GrantedTransactions) {
        if (drop > 0 && !isMark(e)) {
            --drop;
            continue;
        }
        kept.push_back(std::move(e));
    }
    GrantedTransactions = std::move(kept);
}

}  // namespace game
