/*
 * Declares the view side of the item shelf. The controller owns the rules object and the timer
 * subscription, while a slot element holds a handle back to it and receives its item and currency
 * through Init. Stock, price and payment rules sit in ItemFreebiesShelf, so a change to what may
 * be bought belongs there and not in these views.
 */
#pragma once
// The shop's item shelf on screen: six slot views over the shelf's rules, the refresh for gems or
// for a rewarded video, and the advert slot's cool-down.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/GlobalTimer.h"
#include "shop/ItemFreebiesShelf.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class ItemFreebiesController;

class ItemFreebiesElement : public engine::Component {
public:
    engine::Handle<engine::GameObject> boxLimit;
    engine::Handle<engine::ui::Image> itemIcon;
    engine::Handle<engine::ui::Text> amountLeft, countDownText, coinPriceText, gemPriceText;
    // [0] coins, [1] gems, [2] advert, [3] advert waiting; the icons in the same order.
    std::vector<engine::Handle<engine::GameObject>> purchaseBtns, iconPurchaseBtns;
    std::string itemInfoTemplate;
    int currency = freebies::kCoins;
    std::string adsName;
    std::string rewardPanelTemplate = "RewardPanel";
    int slot = 0;
    // Empty when the shelf drew nothing for this slot.
    std::optional<ShopItemConfig> itemData;

    void Init(ItemFreebiesController& shelf, const std::optional<ShopItemConfig>& item, int currency);
    void SetUpData();
    void OnClickPurchaseBtn();
    void ClickWatchAd();
    void OnClickInfoBtn();

private:
    void ShowReward();
    engine::Routine SlotCountdown();
    engine::Handle<ItemFreebiesController> shelf_;
    bool countdown_ = false;
};

class ItemFreebiesController : public engine::Component, public ITimer {
public:
    static constexpr const char* ITEM_FREE_TIMESTAMP = freebies::kTimestampKey;
    std::string adsName = "Ad_ShopRefresh";
    std::vector<engine::Handle<engine::GameObject>> itemElements;
    engine::Handle<engine::GameObject> watchAdsBtn, adsCountDownText, getFreeText;
    engine::Handle<engine::ui::Text> refreshQuotaLeft, refreshtxtLeft;
    engine::Handle<engine::ui::Image> WatchAdsImage;

    // Lends the shelf without giving up ownership; null as long as shelf_ has not been filled.
    ItemFreebiesShelf* shelf() { return shelf_.get(); }
    ItemFreebiesElement* Element(int slot) const;

    void GenerateItems();
    void SetUpData();
    void OnClickRefreshItemList();
    void ClickWatchAd();
    void RefreshItemList();

    void OnTick() override;
    // Added time is deliberately without effect on this subscriber.
    void OnAddTime(int) override {}
    // Reports the component as gone once its destruction has begun.
    bool IsNull() override { return IsDestroying(); }

    void Start() override;
    void OnDestroy() override;

private:
    std::unique_ptr<ItemFreebiesShelf> shelf_;
    TimerSubscription timer_;
};

void RegisterItemFreebiesComponents();

}  // namespace game
