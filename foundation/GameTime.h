#pragma once
// The game's time scale: 1 runs game time, 0 freezes it (waits and tweens on game time stop, and so
// does the one-second clock). Every change goes through here, so the log shows who froze the game.
#include <string>

namespace game {

// Sets the scale and logs `line` (or "Time scale " and the scale read back when empty).
void SetGameTimeScale(double scale, const std::string& line = {});

}  // namespace game
