#include "board/BoardServices.h"

#include "board/BoardRegistration.h"
#include "board/ItemIcons.h"

namespace game {

void RegisterBoardServices() {
    ItemIcons::Register();
    RegisterBoard();
}

}  // namespace game
