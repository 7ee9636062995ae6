/*
 * Applies a time scale to the engine and logs the change; without an engine it does nothing and
 * logs nothing.
 */
#include "foundation/GameTime.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace game {

void SetGameTimeScale(double scale, const std::string& line) {
    if (!engine::Engine::Exists()) return;
    auto& e = engine::Engine::Get();
    e.SetTimeScale(scale);
    if (line.empty()) engine::Log().debug("Time scale {}", e.timeScale());
    else engine::Log().debug("{}", line);
}

}  // namespace game
