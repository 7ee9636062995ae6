#pragma once
// The shop's item list, read by the shop and by the item-chain panel's shelf purchases.
#include "records/Pack.h"

#include <vector>

namespace game {

// The shop's item list as its users read it: the text the Firebase component handed out last
// (`Shop_tem_Data`) when there is one, else the getter's choice.
std::vector<ShopItemConfig> LoadShopItemConfigs();

}  // namespace game
