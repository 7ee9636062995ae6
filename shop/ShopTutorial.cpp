#include "shop/ShopTutorial.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "foundation/TopBarController.h"
#include "progression/BoardTutorials.h"
#include "progression/TutorialSteps.h"
#include "progression/Tutorials.h"
#include "shop/ShopOfferElements.h"
#include "shop/ShopPanelController.h"

#include <vector>

namespace game {

namespace {
constexpr int kItemTab = 2;

void EndStep(engine::Component& c) {
    if (c.gameObject().GetComponent<DialogStep>()) boardtutorial::TapStep(c);
}
}  // namespace

DailyOfferElement* ShopTutorial::FreeSupply() {
    auto* shop = ShopPanelController::Find();
    if (!shop) return nullptr;
    std::vector<DailyOfferElement*> offers;
    shop->gameObject().GetComponentsInChildren(offers);
    for (auto* offer : offers)
        if (offer->adsName == kFreeSupplyKey) return offer;
    return nullptr;
}

void ShopTutorial::OnClickBtnShop() {
    // Opened on the supplies, where the free supply the next step points at sits. Below the
    // shop's level the top bar opens nothing; the step still ends, so nothing locks.
    if (auto* bar = TopBarController::Find()) bar->OnClickOpenShop(kSuppliesRegion);
    EndStep(*this);
}

void ShopTutorial::OnClickFreeSupply() {
    if (auto* offer = FreeSupply()) offer->OnClickFreeBtn();
    SendFunnelStep(24);
    EndStep(*this);
}

void ShopTutorial::OnTabClick() {
    if (auto* shop = ShopPanelController::Find()) shop->OnTabClick(kItemTab);
    EndStep(*this);
}

void RegisterShopTutorial() {
    engine::Templates::Register<ShopTutorial>("ShopTutorial")
        .Method("OnClickBtnShop", &ShopTutorial::OnClickBtnShop)
        .Method("OnClickFreeSupply", &ShopTutorial::OnClickFreeSupply)
        .Method("OnTabClick", &ShopTutorial::OnTabClick);
}

}  // namespace game
