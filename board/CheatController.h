#pragma once
// The developer item spawner: an item of the typed id on a random empty cell of the board. Only the
// developer window reaches it (test devices of developer builds).
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

namespace game {

class CheatController {
public:
    static constexpr size_t kMaxIdLength = 32;
    // What the input shows (item taps and merges fill it in while the spawner is open).
    static std::string& CheatText();
    static void SetCheatText(const std::string& id);
    // Item taps and merges name their item to the spawner, which exists only where the developer
    // tools are enabled.
    static void ShowItemIfPresent(const std::string& id);
    // Spawns the item on a random empty cell (status NONE), starts the delayed sub-type drop check
    // and sends OnItemSpawned, then OnItemOnBoardChange. False and nothing happens without a board,
    // with a full board, or for an id that names no item.
    static bool OnBtnAddClick(const std::string& id, engine::Vec2 spawnFrom);
};

}  // namespace game
