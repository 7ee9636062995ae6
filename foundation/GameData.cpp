/*
 * Stamps new game data with the current local time and leaves the JSON conversion in both
 * directions to the shared free functions.
 */
#include "foundation/GameData.h"

#include "foundation/ToolHelper.h"

namespace game {

double LocalTimeStampNow() { return ToolHelper::ConvertToUnixTimeNow(); }

GameData::GameData() : EnergyTimeStamp(LocalTimeStampNow()) {}

// Delegates to the default constructor, so the energy stamp is set here too.
GameData::GameData(std::vector<Collectible> startingCollectibles) : GameData() {
    collectibles = std::move(startingCollectibles);
}

std::string GameData::ToJsonText() const { return game::ToJsonText(*this); }

GameData GameData::FromJsonText(const std::string& text) { return game::FromJsonText<GameData>(text, "GameData"); }

}  // namespace game
