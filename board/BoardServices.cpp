#include "board/BoardServices.h"

#include "board/ItemIcons.h"
#include "board/ListItemInfoPanelController.h"

namespace game {

void RegisterBoardServices() {
    ItemIcons::Register();
    InstallItemChainPanel();
}

}  // namespace game
