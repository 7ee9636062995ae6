#include "foundation/ConfigLoader.h"

namespace game {

namespace config_detail {

void BrokenBuiltIn(const std::string& key, const std::string& why) {
    engine::Log().critical("Configuration \"{}\": the built-in text is broken, cannot load: {}", key, why);
    throw ConfigLoadError("configuration \"" + key + "\": " + why);
}

void RemoteRejected(const std::string& key, const std::string& why) {
    engine::Log().error("Configuration \"{}\": the remote text does not parse ({}); using the built-in text", key, why);
}

}  // namespace config_detail

ConfigText ChooseConfigText(const std::string& key) {
    if (auto* firebase = FirebaseServiceController::Instance()) return firebase->GetConfigText(key);
    return FirebaseServiceController::ChooseText(key, false);
}

std::vector<ShopItemConfig> LoadShopItemConfigs() {
    auto* firebase = FirebaseServiceController::Instance();
    if (firebase && !firebase->Shop_tem_Data.empty()) {
        ConfigText stored{"Shop_Item_Config", firebase->Shop_tem_Data, true, "Shop_Item_Config"};
        return ParseConfig<std::vector<ShopItemConfig>>(stored);
    }
    return LoadConfig<std::vector<ShopItemConfig>>("Shop_Item_Config");
}

}  // namespace game
