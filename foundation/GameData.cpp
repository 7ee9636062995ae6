#include "foundation/GameData.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

namespace game {

namespace {
// 2000-01-01 00:00 on the 1970 epoch scale.
constexpr double kEpoch2000 = 946684800.0;
}  // namespace

double LocalTimeStampNow() {
    if (engine::Engine::Exists()) return engine::Engine::Get().clock().LocalNow() - kEpoch2000;
    engine::SystemClock clock;
    return clock.LocalNow() - kEpoch2000;
}

GameData::GameData() : EnergyTimeStamp(LocalTimeStampNow()) {}

GameData::GameData(std::vector<Collectible> startingCollectibles) : GameData() {
    collectibles = std::move(startingCollectibles);
}

std::string GameData::ToJsonText() const { return game::ToJsonText(*this); }

GameData GameData::FromJsonText(const std::string& text) { return game::FromJsonText<GameData>(text, "GameData"); }

}  // namespace game
