#pragma once
// What the board installs in the layers below it.

namespace game {

// The item icons' drawer; the board's services in foundation/services as they come.
void RegisterBoardServices();

}  // namespace game
