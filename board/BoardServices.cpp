#include "board/BoardServices.h"

#include "board/ItemIcons.h"

namespace game {

void RegisterBoardServices() { ItemIcons::Register(); }

}  // namespace game
