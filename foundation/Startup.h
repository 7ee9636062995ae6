#pragma once
// How the game comes up: the scenes it knows, the start-up scene with the long-lived managers, and
// the first frame from which the remote configuration, the game data and the first room follow.
#include "engine/GameObject.h"

namespace game {

// Registers "Startup" and "Reset" (built in) and "Loading", "Decoration", "Merge" (catalogue). The
// room and the board get the top bar over their screen (TopBarController::Mount); a subsystem that
// registers its own builder for either scene calls Mount in it too.
void RegisterGameScenes();
// Makes every game component that templates use known to them.
void RegisterGameComponents();
// Builds the start-up scene and makes it the active one; the managers move to the persistent scene.
void StartGame();

}  // namespace game
