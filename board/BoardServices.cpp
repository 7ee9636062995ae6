#include "board/BoardServices.h"

#include "board/BoardRegistration.h"
#include "board/ItemIcons.h"
#include "board/ListItemInfoPanelController.h"

namespace game {

void RegisterBoardServices() {
    ItemIcons::Register();
    RegisterBoard();
    InstallItemChainPanel();
}

}  // namespace game
