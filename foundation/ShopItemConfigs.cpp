/*
 * Parses the shop's item list from the text the Firebase component holds, or asks the config
 * loader when that component is absent or its text is empty.
 */
#include "foundation/ShopItemConfigs.h"

#include "foundation/ConfigLoader.h"
#include "foundation/FirebaseServiceController.h"

namespace game {

std::vector<ShopItemConfig> LoadShopItemConfigs() {
    auto* firebase = FirebaseServiceController::Instance();
    if (firebase && !firebase->Shop_tem_Data.empty()) {
        ConfigText stored{"Shop_Item_Config", firebase->Shop_tem_Data, true, "Shop_Item_Config"};
        return ParseConfig<std::vector<ShopItemConfig>>(stored);
    }
    return LoadConfig<std::vector<ShopItemConfig>>("Shop_Item_Config");
}

}  // namespace game
