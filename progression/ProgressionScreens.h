#pragma once
// Makes the order, reward and level screens known to the templates and puts the reward host over
// the room and the board.
namespace game {

void RegisterProgressionScreens();

}  // namespace game
