#pragma once
// The shop's tutorial: its buttons open the shop from the top bar, claim the day's free supply and
// show the item tab, each through the shop's own actions, and then end their dialog step.
#include "engine/GameObject.h"

namespace game {

class DailyOfferElement;

class ShopTutorial : public engine::Component {
public:
    // The free daily supply the tutorial points at (the shop's supply under the "Get_Free" key).
    static constexpr const char* kFreeSupplyKey = "Get_Free";
    static constexpr const char* kSuppliesRegion = "CoinShop";
    static DailyOfferElement* FreeSupply();

    void OnClickBtnShop();
    void OnClickFreeSupply();
    void OnTabClick();
};

void RegisterShopTutorial();

}  // namespace game
