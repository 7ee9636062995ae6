#pragma once
// A pack panel: one store product sold by the store purchase button among its children. The buy
// press shows the processing overlay and asks the purchase router; the completion grants the
// catalog pack (with the first-purchase effects), opens the reward popup and hides the overlay; a
// failure shows "Purchase failed: " with the reason. The item pack adds its own item and has no
// first-purchase effects.
#include "engine/GameObject.h"
#include "shop/IAPPackHelper.h"
#include "shop/PurchaseRouter.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace game {

// The store purchase button of a panel: the product it sells.
class StorePurchaseButton : public engine::Component {
public:
    std::string productId;
};

// A price text: the store's localised price of the product once the store is ready; before that
// it keeps its own text.
class PriceLabel : public engine::Component {
public:
    std::string productId;
    engine::Handle<engine::ui::Text> priceText;
    void OnEnable() override;
};

class PackController : public engine::Component, public IPurchaseHandler {
public:
    static constexpr double kCloseSeconds = 0.5;

    std::string packId = IAPPackHelper::kDefaultPackId;
    std::string rewardPanelTemplate = "RewardPanel";
    std::string messagePanelTemplate;  // empty: failures show only on the overlay
    // The last failure message ("Purchase failed: " and the reason), for the message popup.
    std::string lastMessage;
    bool closeAfterPurchase = false;  // the panel closes itself after a purchase

    // The buy press.
    void OnClickPurchase();
    void OnCompletePurchase(const platform::StoreTransaction& tx) override;
    void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) override;
    void OnPurchaseDeferred(const platform::StoreProduct& product) override;
    void OnBuyIapComplete() { OnClickClose(); }
    void OnClickClose();

    void OnEnable() override;
    void OnDestroy() override;

protected:
    // The follow-ups of a granted purchase: overlay, popup, lead-ons, the inventory panel.
    void OnRecieveItem(const PurchaseGrant& grant);
    virtual std::string ExtraItem() const { return {}; }
    virtual bool HasFirstPurchaseEffects() const { return true; }

private:
    bool closing_ = false;
};

// The item pack: the catalog pack plus one unit of the item it was offered for.
class PackItemController : public PackController {
public:
    std::string ItemID;
    void SetUpData(const std::string& itemId) { ItemID = itemId; }

protected:
    std::string ExtraItem() const override { return ItemID; }
    bool HasFirstPurchaseEffects() const override { return false; }
};

// The pack panel's components for the templates.
void RegisterPackComponents();

}  // namespace game
