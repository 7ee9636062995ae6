#pragma once
// What the board installs in the layers below it.

namespace game {

// The item icons' drawer and the item-chain panel behind the panels service.
void RegisterBoardServices();

}  // namespace game
