/*
 * Installs the services of five folders in a fixed order, board first and live last, keeping no
 * state itself.
 */
#include "app/Subsystems.h"

#include "board/BoardServices.h"
#include "live/LiveServices.h"
#include "progression/ProgressionServices.h"
#include "renovation/RenovationServices.h"
#include "shop/ShopServices.h"

void InstallSubsystems() {
    game::RegisterBoardServices();
    game::RegisterProgressionServices();
    game::RegisterRenovationServices();
    game::RegisterShopServices();
    game::RegisterLiveServices();
}
