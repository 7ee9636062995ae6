#include "records/GameData.h"

#include "engine/Engine.h"

namespace game {

double LocalTimeStampNow() { return engine::Engine::LocalNow() - kTimeStampEpoch; }

GameData::GameData() : EnergyTimeStamp(LocalTimeStampNow()) {}

GameData::GameData(std::vector<Collectible> startingCollectibles) : GameData() {
    collectibles = std::move(startingCollectibles);
}

std::string GameData::ToJsonText() const { return game::ToJsonText(*this); }

GameData GameData::FromJsonText(const std::string& text) { return game::FromJsonText<GameData>(text, "GameData"); }

}  // namespace game
