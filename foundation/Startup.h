#pragma once
// How the game comes up: the scenes it knows, the start-up scene with the long-lived managers, and
// the first frame from which the remote configuration, the game data and the first room follow.
#include "engine/GameObject.h"

#include <functional>
#include <string>

namespace game {

// Registers "Startup" and "Reset" (built in) and "Loading", "Decoration", "Merge" (catalogue). The
// room and the board get the top bar and the screen overlays over their screen
// (MountScreenOverlays); a subsystem that registers its own builder for either scene calls it too.
void RegisterGameScenes();
// Builds the top bar and every registered overlay in the scene being built.
void MountScreenOverlays();
// Something higher folders put over both screens (the reward host); replaces an earlier one of the key.
void AddScreenOverlay(const std::string& key, std::function<void()> mount);
// Makes every game component that templates use known to them.
void RegisterGameComponents();
// Builds the start-up scene and makes it the active one; the managers move to the persistent scene.
void StartGame();

}  // namespace game
