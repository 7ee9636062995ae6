/*
 * Connects the freebies shelf, which holds the slots' items, prices and remaining counts, to its
 * on-screen elements. The controller builds the shelf in Start, and GenerateItems hands each
 * element its slot number, item and currency. Clicks go from an element to the shelf, or through a
 * rewarded video, and end in SetUpData, which redraws from the current state. Both classes take
 * their cooldowns and quotas from AdsController under their own `adsName`, so a slot's video and
 * the list refresh are tracked by separate names. Without a data controller no shelf exists, and
 * the methods that need it return early.
 */
#include "shop/ItemFreebiesController.h"

#include "board/ListItemInfoPanelController.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ShopItemConfigs.h"
#include "foundation/ToolHelper.h"
#include "progression/DailyTasksManager.h"
#include "progression/RewardPanelController.h"
#include "shop/AdsController.h"
#include "shop/ShopPanelController.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

using namespace freebies;

namespace {

constexpr double kRewardDelay = 0.15;

// A button's look: pressable with its colours, or greyed.
void SetButton(engine::GameObject* button, engine::GameObject* icon, bool active) {
    if (button) {
        if (auto* b = button->GetComponent<engine::ui::Button>()) b->interactable = active;
        if (auto* img = button->GetComponent<engine::ui::Image>()) img->grey = !active;
    }
    if (icon)
        if (auto* img = icon->GetComponent<engine::ui::Image>()) img->grey = !active;
}

// Negative input counts as zero, and hours don't wrap at a day: 3725 gives 01:02:05 and 90000
// gives 25:00:00.
std::string Clock(int seconds) {
    seconds = std::max(0, seconds);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// An index outside the list gives null, so a template with fewer buttons than the code knows needs
// no special case.
engine::GameObject* At(const std::vector<engine::Handle<engine::GameObject>>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

}  // namespace

// ---- One slot ----

void ItemFreebiesElement::Init(ItemFreebiesController& shelf, const std::optional<ShopItemConfig>& item, int cur) {
    shelf_ = engine::Handle<ItemFreebiesController>(&shelf);
    itemData = item;
    currency = cur;
    // An empty slot clears the sprite, so the icon of an earlier item doesn't linger.
    if (auto* icon = itemIcon.Get()) icon->sprite = item ? "icon_" + item->ID : "";
    Show(boxLimit, currency == kGems || currency == kAd);
    SetUpData();
}

void ItemFreebiesElement::SetUpData() {
    // An empty pool leaves the slot hidden: nothing to show, nothing to buy.
    gameObject().SetActive(itemData.has_value());
    // Start with every button hidden; the branches below then show just the one that fits the
    // state.
    for (const auto& b : purchaseBtns) Show(b, false);
    auto* controller = shelf_.Get();
    if (!itemData || !controller) return;
    ItemFreebiesShelf& shelf = *controller->shelf();
    const int left = shelf.Left(slot);
    std::string text = engine::Localization::GetText("txt_left", "{0} left");
    // Only the first {0} is replaced: with 3 left, "{0} left" becomes "3 left". A translation
    // without the mark is shown unchanged.
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(left));
    SetText(amountLeft, text);
    if (currency == kCoins || currency == kGems) {
        // The currency number doubles as the index into both button lists for coins and gems. The
        // ad button sits at 2 and the waiting button at 3.
        engine::GameObject* button = At(purchaseBtns, currency);
        if (button) button->SetActive(true);
        const auto price = shelf.Price(slot);
        // A slot without a price keeps its button on screen, but greyed and labelled "-".
        SetButton(button, At(iconPurchaseBtns, currency), left > 0 && price.has_value());
        SetText(currency == kCoins ? coinPriceText : gemPriceText, price ? std::to_string(*price) : "-");
        return;
    }
    auto& ads = AdsController::Instance();
    // For ad slots, stock, quota and a loaded video come first, then the cooldown. If any of these
    // fails, or CanShowAds refuses, control falls through to the greyed button at the end.
    if (left > 0 && ads.CanShowAdsWithQuota(adsName) && ads.IsRewardVideoAdsReady()) {
        if (ads.HasCooldown(adsName)) {
            if (auto* wait = At(purchaseBtns, 3)) wait->SetActive(true);
            // SetUpData may run many times during one cooldown; the flag keeps a second countdown
            // from starting beside the first.
            if (!countdown_) StartRoutine(SlotCountdown());
            return;
        }
        if (ads.CanShowAds(adsName)) {
            FirebaseServiceController::LogAdsShow(adsName);
            engine::GameObject* button = At(purchaseBtns, 2);
            if (button) button->SetActive(true);
            SetButton(button, At(iconPurchaseBtns, 2), true);
            return;
        }
    }
    engine::GameObject* button = At(purchaseBtns, 2);
    if (button) button->SetActive(true);
    SetButton(button, At(iconPurchaseBtns, 2), false);
}

engine::Routine ItemFreebiesElement::SlotCountdown() {
    countdown_ = true;
    auto& ads = AdsController::Instance();
    // The cooldown is read afresh on each pass rather than counted down here, so a late wake-up
    // can't make the clock drift. The text shows one second less than the value: 10 appears as
    // 00:00:09.
    while (ads.GetAdsCooldownSecond(adsName) > 0) {
        SetText(countDownText, Clock(ads.GetAdsCooldownSecond(adsName) - 1));
        co_await engine::WaitRealtime(1.0);
    }
    // Cleared before SetUpData, which could not start another countdown while the flag is still
    // set.
    countdown_ = false;
    SetUpData();
}

void ItemFreebiesElement::OnClickPurchaseBtn() {
    auto* controller = shelf_.Get();
    // Ad slots are never bought here; they are paid for through ClickWatchAd.
    if (!controller || !itemData || currency == kAd) return;
    const auto result = controller->shelf()->Purchase(slot);
    switch (result) {
        case ItemFreebiesShelf::Buy::NotEnough:
            // The purchase failed for lack of currency, so the shop is turned to the section that
            // sells the one this slot needs.
            if (auto* shop = ShopPanelController::Find()) shop->ChooseShopElement(currency == kCoins ? "CoinShop" : "GemsShop");
            break;
        case ItemFreebiesShelf::Buy::Bought:
            ShowReward();
            if (auto* shop = ShopPanelController::Find()) shop->SetActionAfterClose(false);
            break;
        case ItemFreebiesShelf::Buy::SoldOut:
        case ItemFreebiesShelf::Buy::NotOffered:
            break;
    }
    // Redraws after every outcome, so the remaining count and the button follow what the shelf now
    // says.
    SetUpData();
}

void ItemFreebiesElement::ShowReward() {
    // Called only after the shelf has reported a purchase or an ad grant as successful. A missing
    // template skips just the panel.
    if (!itemData || rewardPanelTemplate.empty() || !engine::Templates::Exists(rewardPanelTemplate)) return;
    Pack pack;
    pack.Items.emplace_back(itemData->ID, "1");
    RewardPanelController::Spawn(rewardPanelTemplate, pack);
}

void ItemFreebiesElement::ClickWatchAd() {
    auto* controller = shelf_.Get();
    if (!controller || currency != kAd || controller->shelf()->Left(slot) <= 0 || !AdsController::Instance().CanShowAds(adsName))
        return;
    // The element may be destroyed while the video plays, so the callback holds a handle and not
    // `this`.
    engine::Handle<ItemFreebiesElement> self(this);
    AdsController::Instance().ShowVideoReward(
        [self] {
            // The handle goes in as a parameter because a coroutine copies its parameters into its
            // own frame. A capture would stay in the temporary lambda object, which is gone by the
            // time the routine resumes after its wait.
            if (auto* e = self.Get())
                e->StartRoutine([](engine::Handle<ItemFreebiesElement> h) -> engine::Routine {
                    co_await engine::WaitSeconds(kRewardDelay);
                    // Looked up again because the element can also disappear during the delay.
                    auto* el = h.Get();
                    if (!el) co_return;
                    if (auto* button = At(el->purchaseBtns, 2)) button->SetActive(false);
                    if (auto* wait = At(el->purchaseBtns, 3)) wait->SetActive(true);
                    // Reported before SetUpData, which reads the cooldown and quota to choose the
                    // next button.
                    AdsController::Instance().OnWatchAdsCompleted(el->adsName);
                    auto* c = el->shelf_.Get();
                    // The panel appears only when the shelf still exists and accepts the grant for
                    // this slot.
                    if (c && c->shelf()->GrantAdSlot(el->slot)) el->ShowReward();
                    el->SetUpData();
                }(self));
        },
        nullptr);
}

void ItemFreebiesElement::OnClickInfoBtn() {
    if (itemData) ListItemInfoPanelController::Spawn(itemData->ID);
}

// ---- The shelf ----

ItemFreebiesElement* ItemFreebiesController::Element(int slot) const {
    engine::GameObject* go = At(itemElements, slot);
    // Null covers both a missing list entry and an object without the component; callers must
    // check for it.
    return go ? go->GetComponent<ItemFreebiesElement>() : nullptr;
}

void ItemFreebiesController::Start() {
    if (auto* clock = GlobalTimer::Instance()) timer_ = clock->Subscribe(this);
    auto* dc = DataController::Instance();
    if (!dc) return;
    // The task manager is looked up at each call and not captured, so the shelf can't hold a stale
    // pointer to it. Without a manager no item counts as wanted.
    ItemFreebiesShelf::Wanted wanted = [](const std::string& id) {
        auto* orders = DailyTasksManager::Instance();
        return orders && orders->IsMainTaskRequiredItemID(id);
    };
    shelf_ = std::make_unique<ItemFreebiesShelf>(*dc, LoadShopItemConfigs(), std::move(wanted));
    GenerateItems();
    SetUpData();
}

void ItemFreebiesController::OnDestroy() { timer_ = {}; }

void ItemFreebiesController::GenerateItems() {
    if (!shelf_) return;
    shelf_->GenerateItems(ToolHelper::ConvertToUnixTimeNow());
    for (int i = 0; i < kSlots; ++i)
        if (auto* e = Element(i)) {
            // It must also be set before Init, because Init runs the element's SetUpData, which
            // asks the shelf about this slot.
            e->slot = i;  // the slot numbers follow the elements' order
            e->Init(*this, shelf_->Slots()[static_cast<size_t>(i)].item, kCurrencies[static_cast<size_t>(i)]);
        }
}

void ItemFreebiesController::SetUpData() {
    auto& ads = AdsController::Instance();
    // With a quota of 5 and 2 views used this shows 3; the clamp keeps a count above the quota
    // from showing a negative number.
    SetText(refreshQuotaLeft, std::to_string(std::max(0, ads.GetAdsSettingByName(adsName).adsQuota -
                                                             ads.GetAdsDataByName(adsName).adsCount)));
    // With the quota spent or no video loaded the button disappears entirely; during a cooldown it
    // stays, greyed, with the clock in place of the free label.
    if (!ads.CanShowAdsWithQuota(adsName) || !ads.IsRewardVideoAdsReady()) {
        Show(watchAdsBtn, false);
        return;
    }
    Show(watchAdsBtn, true);
    const bool cooling = ads.HasCooldown(adsName);
    if (!cooling) FirebaseServiceController::LogAdsShow(adsName);
    Show(adsCountDownText, cooling);
    Show(getFreeText, !cooling);
    SetButton(watchAdsBtn.Get(), nullptr, !cooling);
    if (auto* img = WatchAdsImage.Get()) img->grey = cooling;
}

void ItemFreebiesController::OnTick() {
    auto* shown = adsCountDownText.Get();
    // The countdown label's visibility serves as the sign that a cooldown is running. SetUpData
    // hides it once the cooldown is over, and later ticks then stop here.
    if (!shown || !shown->activeInHierarchy()) return;
    const int left = AdsController::Instance().GetAdsCooldownSecond(adsName);
    if (left <= 0) SetUpData();
    else SetText(refreshtxtLeft, Clock(left - 1));
}

void ItemFreebiesController::OnClickRefreshItemList() {
    if (!shelf_) return;
    // The first element's ad name is passed along with the refresh; without that element it is an
    // empty text.
    const std::string adSlot = Element(0) ? Element(0)->adsName : std::string();
    // Too few gems leaves the present items in place and opens the gem section; other results go
    // on to rebind the slots.
    if (shelf_->RefreshByGems(ToolHelper::ConvertToUnixTimeNow(), adSlot) == ItemFreebiesShelf::Refresh::NotEnough) {
        if (auto* shop = ShopPanelController::Find()) shop->ChooseShopElement("GemsShop");
        return;
    }
    GenerateItems();
}

void ItemFreebiesController::ClickWatchAd() {
    if (!AdsController::Instance().CanShowAds(adsName)) return;
    engine::Handle<ItemFreebiesController> self(this);
    AdsController::Instance().ShowVideoReward(
        [self] {
            if (auto* c = self.Get())
                c->StartRoutine([](engine::Handle<ItemFreebiesController> h) -> engine::Routine {
                    co_await engine::WaitSeconds(kRewardDelay);
                    auto* ctl = h.Get();
                    if (!ctl) co_return;
                    // The view is reported first, then the items change, and SetUpData comes last
                    // so that the button shows the state after both.
                    AdsController::Instance().OnWatchAdsCompleted(ctl->adsName);
                    ctl->RefreshItemList();
                    ctl->SetUpData();
                }(self));
        },
        nullptr);
}

// The refresh earned by a video: it follows the same steps as the gem refresh but has no payment
// result to check.
void ItemFreebiesController::RefreshItemList() {
    if (!shelf_) return;
    shelf_->RefreshItemList(ToolHelper::ConvertToUnixTimeNow(), Element(0) ? Element(0)->adsName : std::string());
    GenerateItems();
}

void RegisterItemFreebiesComponents() {
    using engine::Templates;
    {
        using T = ItemFreebiesElement;
        // The strings are the names under which templates reach the members, so they must stay as
        // they are even if a C++ member is renamed. The item and currency are left out because
        // Init supplies them.
        Templates::Register<T>("ItemFreebiesElement")
            .Field("boxLimit", &T::boxLimit)
            .Field("itemIcon", &T::itemIcon)
            .Field("amountLeft", &T::amountLeft)
            .Field("countDownText", &T::countDownText)
            .Field("coinPriceText", &T::coinPriceText)
            .Field("gemPriceText", &T::gemPriceText)
            .Field("purchaseBtns", &T::purchaseBtns)
            .Field("iconPurchaseBtns", &T::iconPurchaseBtns)
            .Field("itemInfoTemplate", &T::itemInfoTemplate)
            .Field("adsName", &T::adsName)
            .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
            .Field("slot", &T::slot)
            .Method("OnClickPurchaseBtn", &T::OnClickPurchaseBtn)
            .Method("ClickWatchAd", &T::ClickWatchAd)
            .Method("OnClickInfoBtn", &T::OnClickInfoBtn);
    }
    {
        using T = ItemFreebiesController;
        // The shelf and the clock subscription aren't registered, since Start creates them at run
        // time.
        Templates::Register<T>("ItemFreebiesController")
            .Field("adsName", &T::adsName)
            .Field("itemElements", &T::itemElements)
            .Field("watchAdsBtn", &T::watchAdsBtn)
            .Field("adsCountDownText", &T::adsCountDownText)
            .Field("getFreeText", &T::getFreeText)
            .Field("refreshQuotaLeft", &T::refreshQuotaLeft)
            .Field("refreshtxtLeft", &T::refreshtxtLeft)
            .Field("WatchAdsImage", &T::WatchAdsImage)
            .Method("OnClickRefreshItemList", &T::OnClickRefreshItemList)
            .Method("ClickWatchAd", &T::ClickWatchAd);
    }
}

}  // namespace game
