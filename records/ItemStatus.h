#pragma once
// The state of an item on the board, stored as its number.
namespace game {

enum class ITEM_STATUS : int {
    NONE = 0,
    DOUBLE_BUBBLE = 1,
    COBWEBBED = 2,
    SEAL_CARTON = 3,
    SEAL_TO_NONE = 4,
};

}  // namespace game
