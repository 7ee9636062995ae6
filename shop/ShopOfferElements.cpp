/*
 * Runs the shop's small offers: daily supplies, rewarded-video offers, boxes with a rising price
 * and a gem-to-gold pack. A press checks that the offer is open and affordable, takes the payment
 * or plays the video, then credits the player and refreshes the shop's other parts. Supplies,
 * video offers and boxes grant through RewardGranter, save the record and only then show the
 * reward panel. The settings hold what must outlast a run apart from the record: the day a supply
 * was claimed, the rolled video reward and the number of boxes bought. Video rewards arrive later
 * through callbacks and routines, so those look the element up again through a handle.
 */
#include "shop/ShopOfferElements.h"

#include "board/GamePlayState.h"
#include "board/ListItemInfoPanelController.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/TopBarController.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/ProgressionSeam.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"
#include "renovation/DecorationSkinPanel.h"
#include "shop/AdsController.h"
#include "shop/ShopPanelController.h"

#include <algorithm>
#include <fmt/format.h>

namespace game {

using namespace offers;

namespace {

constexpr double kClaimDelay = 0.15;
constexpr double kAfterCooldown = 1.25;
constexpr int kMissionPiggy = 2;

void Notify(QelMessageType type) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(type));
}

std::string Clock(int seconds) {
    // A negative count shows as zero. 3725 seconds give 01:02:05, and hours are not wrapped at a
    // day, so 90000 give 25:00:00.
    seconds = std::max(0, seconds);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void SwitchShopTab(const std::string& region) {
    if (auto* shop = ShopPanelController::Find()) shop->ChooseShopElement(region);
}

void Popup(const std::string& templateName, const std::string& key, int amount) {
    // Callers have granted and saved before they get here, so an empty or unknown template costs
    // the player the panel, not the reward.
    if (templateName.empty() || !engine::Templates::Exists(templateName)) return;
    Pack pack;
    pack.Items.emplace_back(key, std::to_string(amount));
    RewardPanelController::Spawn(templateName, pack);
}

std::string Localised(const std::string& key, const std::string& fallback) {
    return engine::Localization::GetText(key, fallback);
}

std::string Format(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    // Only the first {0} is replaced, and a translation without one comes out unchanged: "{0}
    // left" with "1" becomes "1 left".
    if (const auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

}  // namespace

// ---- Day of the year, the piggy price ----

int offers::DayOfYear(double stamp) {
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(stamp);
    // Counts whole days since 1 January and adds one, so 1 January is 1, 1 February is 32 and 31
    // December is 365, or 366 in a leap year.
    return static_cast<int>(engine::DaysFromCivil(d.year, d.month, d.day) - engine::DaysFromCivil(d.year, 1, 1)) + 1;
}

int offers::TodayDayOfYear() { return DayOfYear(ToolHelper::ConvertToUnixTimeNow()); }

// The id is held between 1 and kPiggyLastId, so a record with 0 pays one step and an id past the
// end pays the top price.
int offers::PiggyPrice(int piggyID) { return std::clamp(piggyID, 1, kPiggyLastId) * kPiggyStep; }

// ---- Daily supplies ----

bool DailyOfferElement::IsOfferActive(const std::string& key) {
    // The stored value is the day of the last claim. The default of -1 matches no day, so a supply
    // that was never claimed is open.
    return engine::Settings::Instance().GetInt(key, -1) != TodayDayOfYear();
}

void DailyOfferElement::Start() {
    if (auto* dc = DataController::Instance()) {
        // A reference into the game data: an unset step is corrected to 1 in the record itself,
        // not just for the label.
        int& piggy = dc->GetGameData().piggyID;
        if (piggy <= 0) piggy = 1;
        SetText(piggyCostTxt, std::to_string(PiggyPrice(piggy)));
        SetText(piggyCostTxtDisable, std::to_string(PiggyPrice(piggy)));
    }
    // The field's own text is the fallback when the key has no translation. This must come before
    // SetUpData(), which fills the number into it.
    amountLeft = Localised("txt_left", amountLeft);
    SetUpData();
}

void DailyOfferElement::SetUpData() {
    Show(gemBtn, false);
    const bool active = IsOfferActive(adsName);
    const bool ready = AdsController::Instance().IsRewardVideoAdsReady();
    Show(disableBtn, !active);
    Show(claimBtn, active);
    Show(gemBtn, isAdsReward && !ready && !active);
    if (active) FirebaseServiceController::LogAdsShow(adsName);
    SetText(countDownText, Format(amountLeft, active ? "1" : "0"));
}

void DailyOfferElement::ShowClaimable() {
    // Unlike SetUpData(), this also closes the claim button of a video supply while no video is
    // ready. The count below still shows 1 then, since the day's claim is unused.
    const bool claimable = IsOfferActive(adsName) && (!isAdsReward || AdsController::Instance().IsRewardVideoAdsReady());
    Show(disableBtn, !claimable);
    Show(claimBtn, claimable);
    SetText(countDownText, Format(amountLeft, IsOfferActive(adsName) ? "1" : "0"));
}

bool DailyOfferElement::Grant(bool countMission) {
    auto* dc = DataController::Instance();
    // Checked here, not only by the buttons: a second press in the same frame claims nothing.
    if (!dc || itemId.empty() || !IsOfferActive(adsName)) return false;
    // The claim mark is kept first: a kill in between loses at most this one supply, never grants twice.
    auto& settings = engine::Settings::Instance();
    // Keyed by the placement name, so two elements with the same adsName would share one claim a
    // day.
    settings.SetInt(adsName, TodayDayOfYear());
    settings.Save();
    if (countMission && itemId == kPiggyItem)
        Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kMissionPiggy, 1);
    RewardGranter(*dc).Grant(GrantFeature::ShopQueue, {KeyValue(itemId, "1")});
    // Also puts on disk the coins or gems that the callers took just before, so payment and supply
    // are saved together.
    dc->SaveData(false);
    Popup(rewardPanelTemplate, itemId, 1);
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->CheckShopNotification();
    ShowClaimable();
    return true;
}

bool DailyOfferElement::OnClickFreeBtn() {
    // Refused while a delayed claim is on its way, as that one will use up the day's supply. The
    // coin path ends here too, after its payment.
    if (pending_ || !Grant(true)) return false;
    if (auto* shop = ShopPanelController::Find()) {
        shop->SetActionAfterClose(false);
        shop->CheckPigNotification();
    }
    return true;
}

void DailyOfferElement::OnClickCoinBtn(int cost) {
    auto* dc = DataController::Instance();
    if (!dc || pending_ || !IsOfferActive(adsName)) return;
    const bool piggy = itemId == kPiggyItem;
    // A reference, so the step raised below changes the game data directly and is saved with the
    // claim.
    int& step = dc->GetGameData().piggyID;
    // The piggy ignores the cost passed in and follows its own step: at step 3 it costs three
    // times kPiggyStep.
    const int price = piggy ? PiggyPrice(step) : cost;
    if (piggy) {
        SetText(piggyCostTxt, std::to_string(price));
        SetText(piggyCostTxtDisable, std::to_string(price));
    }
    // A negative price is refused along with a short balance, because subtracting it would add
    // coins.
    if (price < 0 || dc->Gold() < price) {
        if (auto* shop = ShopPanelController::Find()) shop->OnTabClick(1);
        return;
    }
    dc->SetGold(dc->Gold() - price);
    FirebaseServiceController::LogSpend("coin", price, "coin_spend_dailyOffer");
    if (piggy) {
        // Raised after the price was taken, so this purchase pays the old step and the labels show
        // the next one. At kPiggyLastId it stays put.
        step = std::clamp(step + 1, 1, kPiggyLastId);
        SetText(piggyCostTxt, std::to_string(PiggyPrice(step)));
        SetText(piggyCostTxtDisable, std::to_string(PiggyPrice(step)));
    }
    Notify(QelMessageType::OnDataChange);
    OnClickFreeBtn();
}

void DailyOfferElement::ClickWatchAd() {
    // Tested again when the reward arrives, since the state may change while the video plays.
    if (pending_ || !IsOfferActive(adsName)) return;
    engine::Handle<DailyOfferElement> self(this);
    AdsController::Instance().ShowVideoReward(
        [self] {
            // The element may be gone by the time the video ends, and then nothing happens. The
            // pending_ test lets a repeated callback start only one claim.
            if (auto* e = self.Get(); e && !e->pending_) {
                e->pending_ = true;
                e->StartRoutine(e->DelayedClaim());
            }
        },
        nullptr);
}

void DailyOfferElement::OnBtnGemClick() {
    auto* dc = DataController::Instance();
    if (!dc || pending_ || !IsOfferActive(adsName) || dc->Gem() < kSupplyGemCost) return;
    // The gems go at once and the supply follows after the delay; pending_ keeps a second press
    // from paying again in between.
    dc->SetGem(dc->Gem() - kSupplyGemCost);
    pending_ = true;
    StartRoutine(DelayedClaim());
}

engine::Routine DailyOfferElement::DelayedClaim() {
    co_await engine::WaitSeconds(kClaimDelay);
    // Cleared before the grant. From here on the claim mark that Grant() tests and writes is what
    // stops a second claim.
    pending_ = false;
    // The gem payment counts as a view of the placement too, so both paths share its daily quota.
    if (!adsName.empty()) AdsController::Instance().OnWatchAdsCompleted(adsName);
    // Claims by video or gems pass false and so do not count towards the piggy mission, unlike a
    // direct press.
    Grant(false);
    if (auto* shop = ShopPanelController::Find()) {
        shop->SetUpDailySupplies();
        shop->CheckPigNotification();
        shop->SetActionAfterClose(false);
    }
}

void DailyOfferElement::OnClickInfoBtn() { ListItemInfoPanelController::Spawn(itemId); }

// ---- Advert offers ----

bool GemCoinShopElement::CanShowAds(const std::string& name) {
    auto& ads = AdsController::Instance();
    return ads.CanShowAds(name) && ads.IsRewardVideoAdsReady();
}

bool GemCoinShopElement::HasCooldown() const { return AdsController::Instance().HasCooldown(adsName); }

void GemCoinShopElement::Start() {
    // Without a value label the element skips its set-up and countdown here, but the midnight
    // reset still runs.
    if (rewardValueText) {
        SetUpData();
        // Picks up a cooldown that was already running when the element appeared.
        if (HasCooldown()) StartRoutine(CooldownCountdown());
    }
    StartRoutine(MidnightRoutine());
}

int GemCoinShopElement::StoredValue() {
    const int v = engine::Settings::Instance().GetInt(adsName + kRewardValueSuffix, 0);
    // The highest accepted value is one below rewardValueMax, but never under the minimum: 10 and
    // 20 accept 10 to 19, while 5 and 5 accept just 5.
    const int top = std::max(rewardValueMin, rewardValueMax - 1);
    // Covers a missing value, read as 0, and one rolled under other limits. With 10 and 20, a
    // stored 25 is rolled again.
    if (v <= 0 || v < rewardValueMin || v > top) {
        RewardValueReset();
        // Read back once instead of checked again, so limits that no roll can satisfy do not cause
        // endless rolling.
        return engine::Settings::Instance().GetInt(adsName + kRewardValueSuffix, 0);
    }
    return v;
}

void GemCoinShopElement::RewardValueReset() {
    const int v = engine::Random::Instance().Range(rewardValueMin, rewardValueMax);
    auto& settings = engine::Settings::Instance();
    // Saved as soon as it is rolled, so the amount on the label survives a restart and is the
    // amount paid.
    settings.SetInt(adsName + kRewardValueSuffix, v);
    settings.Save();
    SetText(rewardValueText, std::to_string(v));
}

void GemCoinShopElement::SetUpData() {
    auto& ads = AdsController::Instance();
    const bool can = CanShowAds(adsName);
    Show(freeQuotaObject, can);
    // Views left today, never below zero: a quota of 5 with 2 counted shows 3.
    SetText(freeQuotaLeft, std::to_string(std::max(0, ads.GetAdsSettingByName(adsName).adsQuota -
                                                          ads.GetAdsDataByName(adsName).adsCount)));
    if (auto* go = watchAdsBtn.Get())
        if (auto* b = go->GetComponent<engine::ui::Button>()) b->interactable = can;
    if (auto* go = watchAdsBtn.Get())
        if (auto* img = go->GetComponent<engine::ui::Image>()) img->grey = !can;
    if (auto* img = iconWatchAdsBtn.Get()) img->grey = !can;
    // More than a read: StoredValue() may roll and save a new amount if the stored one does not
    // fit.
    SetText(rewardValueText, std::to_string(StoredValue()));
    const bool cooling = HasCooldown();
    // Only a cooldown swaps in the waiting button. With the quota used up or no video loaded, the
    // watch button stays visible but grey.
    Show(watchAdsBtn, !cooling);
    Show(waitBtn, cooling);
    if (can) FirebaseServiceController::LogAdsShow(adsName);
}

void GemCoinShopElement::ClickWatchAd() {
    if (!CanShowAds(adsName)) return;
    engine::Handle<GemCoinShopElement> self(this);
    AdsController::Instance().ShowVideoReward(
        [self] {
            // The handle goes in as a parameter because a coroutine copies its parameters into its
            // own frame. A capture would live in the temporary lambda, which is gone before the
            // wait ends.
            if (auto* e = self.Get())
                e->StartRoutine([](engine::Handle<GemCoinShopElement> h) -> engine::Routine {
                    co_await engine::WaitSeconds(kClaimDelay);
                    if (auto* el = h.Get()) el->OnReward();
                }(self));
        },
        nullptr);
}

void GemCoinShopElement::OnReward() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Switched by hand so that the change shows at once; SetUpData() runs only when the countdown
    // is over.
    Show(watchAdsBtn, false);
    Show(waitBtn, true);
    // Must come before the countdown starts, which ends its loop at once if it finds no seconds
    // left.
    AdsController::Instance().OnWatchAdsCompleted(adsName);
    // A countdown already running reads the remaining time afresh each second, so a second one is
    // not needed.
    if (!countdownRunning_) StartRoutine(CooldownCountdown());
    // The amount promised on the label. It is read before RewardValueReset() below replaces it
    // with the next offer's.
    const int v = StoredValue();
    // "Coin" and "Gem" are amounts; an item id is granted v times by its own kind.
    RewardGranter(*dc).Grant(GrantFeature::ShopAdOffer, {KeyValue(itemId, std::to_string(v))});
    dc->SaveData(false);
    Notify(QelMessageType::OnDataChange);
    Popup(rewardPanelTemplate, itemId, v);
    RewardValueReset();
    if (auto* bar = TopBarController::Find()) bar->CheckNotification();
}

engine::Routine GemCoinShopElement::CooldownCountdown() {
    countdownRunning_ = true;
    auto& ads = AdsController::Instance();
    // The remaining time is asked for on each pass, not counted down locally, so late ticks do not
    // add up to an error.
    while (ads.GetAdsCooldownSecond(adsName) > 0) {
        // Shows one second less than remains, so the last tick reads 00:00:00: 61 seconds left
        // show as 00:01:00.
        SetText(countDownText, Clock(ads.GetAdsCooldownSecond(adsName) - 1));
        co_await engine::WaitRealtime(1.0);
    }
    // Cleared before the extra wait, so a reward that arrives during it can start a new countdown.
    countdownRunning_ = false;
    co_await engine::WaitSeconds(kAfterCooldown);
    SetUpData();
}

engine::Routine GemCoinShopElement::MidnightRoutine() {
    // The day is fixed at the start and compared once a second, so any change of day ends the
    // wait, including one made by setting the clock.
    const int day = TodayDayOfYear();
    while (TodayDayOfYear() == day) co_await engine::WaitRealtime(1.0);
    co_await engine::WaitSeconds(kAfterCooldown);
    // Cooldown and amount are renewed before SetUpData(), which reads both to choose the buttons
    // and the label.
    AdsController::Instance().ResetAdsCoolDown(adsName);
    RewardValueReset();
    SetUpData();
    // A fresh routine takes the new day as its starting point and waits for the next change.
    StartRoutine(MidnightRoutine());
}

// ---- Boxes ----

int BoxesShopElement::Bought() const {
    // A missing or negative count is taken as none bought, so the price never falls below the
    // base.
    return std::max(0, engine::Settings::Instance().GetInt(std::string(BOX_SHOP_TIMESTAMP) + boxId, 0));
}

// Each box bought raises the next price by one step: after two, the third costs itemCost plus
// twice kBoxStep.
int BoxesShopElement::Price() const { return itemCost + kBoxStep * Bought(); }

void BoxesShopElement::Start() {
    if (auto* dc = DataController::Instance())
        if (const ItemDataBase* record = dc->GetItemDataBase(boxId)) itemCost = record->Cost;
    SetUpData();
}

void BoxesShopElement::SetUpData() { SetText(costText, std::to_string(Price())); }

bool BoxesShopElement::OnClickPurchaseBtn() {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    // Taken once: the count goes up further down, and a later call to Price() would give the next
    // box's price.
    const int price = Price();
    if (dc->Gold() < price) {
        SwitchShopTab("CoinShop");
        return false;
    }
    dc->SetGold(dc->Gold() - price);
    FirebaseServiceController::LogSpend("coin", price, "coin_spend_box_buy");
    // The record (payment and box) is saved first and the count after it: a kill in between can only
    // leave the next box 15 coins cheaper, never lose a paid box.
    auto& settings = engine::Settings::Instance();
    // Changed only in memory here; it reaches the disk with settings.Save() after the record.
    settings.SetInt(std::string(BOX_SHOP_TIMESTAMP) + boxId, Bought() + 1);
    RewardGranter(*dc).Grant(GrantFeature::ShopQueue, {KeyValue(boxId, "1")});
    dc->SaveData(false);
    settings.Save();
    Notify(QelMessageType::OnDataChange);
    Popup(rewardPanelTemplate, boxId, 1);
    // The count is already raised, so the label now shows the price of the next box.
    SetUpData();
    return true;
}

// ---- The cash pack ----

bool CashPackController::OnBtnBuyClick() {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    // Too few gems change nothing and lead to the gem tab instead.
    if (dc->Gem() < cost) {
        SwitchShopTab("GemsShop");
        return false;
    }
    dc->SetGem(dc->Gem() - cost);
    dc->SetGold(dc->Gold() + reward);
    Notify(QelMessageType::OnDataChange);
    // Decoration only: the gold is already credited, with or without a top bar. The effect starts
    // at the icon, or at the pack itself if none is set, shifted by up to 1 on each axis.
    if (auto* bar = TopBarController::Find()) {
        engine::Vec2 from = icon ? engine::ui::WorldPosition(*icon.Get()) : engine::ui::WorldPosition(gameObject());
        from.x += engine::Random::Instance().Range(-1.0f, 1.0f);
        from.y += engine::Random::Instance().Range(-1.0f, 1.0f);
        bar->SpawnEarnGoldEffect(from, reward);
    }
    std::vector<SkinElement*> tiles;
    // Searches all root objects of the scene, since the skin tiles lie outside this pack. They are
    // refreshed after the gold has changed.
    for (const auto& root : engine::Engine::Get().activeScene().roots()) root->GetComponentsInChildren(tiles);
    for (SkinElement* tile : tiles) tile->SetButtonBuy();
    if (auto* shop = ShopPanelController::Find()) shop->SetActionAfterClose(false);
    return true;
}

// ---- The hourglass offer ----

void HourglassCanvas::OnHide() {
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    // Leaves half a second for the closing animation, and removes the canvas even if it has no
    // animator.
    engine::Engine::Get().Destroy(&gameObject(), 0.5);
}

void RegisterShopOfferComponents() {
    using engine::Templates;
    {
        using T = DailyOfferElement;
        // The names are what templates refer to. OnClickFreeBtn is wrapped to drop its bool
        // result, and the name OnClickCoinBtn leads to OnClickCoin, not to the method that takes a
        // cost.
        Templates::Register<T>("DailyOfferElement")
            .Field("adsName", &T::adsName)
            .Field("itemId", &T::itemId)
            .Field("claimBtn", &T::claimBtn)
            .Field("disableBtn", &T::disableBtn)
            .Field("gemBtn", &T::gemBtn)
            .Field("countDownText", &T::countDownText)
            .Field("piggyCostTxt", &T::piggyCostTxt)
            .Field("piggyCostTxtDisable", &T::piggyCostTxtDisable)
            .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
            .Field("isAdsReward", &T::isAdsReward)
            .Field("coinCost", &T::coinCost)
            .Field("amountLeft", &T::amountLeft)
            .Method("OnClickFreeBtn", std::function<void(T&)>([](T& t) { t.OnClickFreeBtn(); }))
            .Method("OnClickCoinBtn", &T::OnClickCoin)
            .Method("ClickWatchAd", &T::ClickWatchAd)
            .Method("OnBtnGemClick", &T::OnBtnGemClick)
            .Method("OnClickInfoBtn", &T::OnClickInfoBtn);
    }
    {
        using T = GemCoinShopElement;
        Templates::Register<T>("GemCoinShopElement")
            .Field("rewardValueMin", &T::rewardValueMin)
            .Field("rewardValueMax", &T::rewardValueMax)
            .Field("adsName", &T::adsName)
            .Field("itemId", &T::itemId)
            .Field("watchAdsBtn", &T::watchAdsBtn)
            .Field("waitBtn", &T::waitBtn)
            .Field("freeQuotaObject", &T::freeQuotaObject)
            .Field("iconWatchAdsBtn", &T::iconWatchAdsBtn)
            .Field("countDownText", &T::countDownText)
            .Field("rewardValueText", &T::rewardValueText)
            .Field("freeQuotaLeft", &T::freeQuotaLeft)
            .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
            .Method("ClickWatchAd", &T::ClickWatchAd);
    }
    {
        using T = BoxesShopElement;
        // The purchase method returns whether a box was bought; the wrapper drops that, as a
        // button press has no use for it.
        Templates::Register<T>("BoxesShopElement")
            .Field("costText", &T::costText)
            .Field("boxId", &T::boxId)
            .Field("adsName", &T::adsName)
            .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
            .Method("OnClickPurchaseBtn", std::function<void(T&)>([](T& t) { t.OnClickPurchaseBtn(); }));
    }
    {
        using T = CashPackController;
        Templates::Register<T>("CashPackController")
            .Field("reward", &T::reward)
            .Field("cost", &T::cost)
            .Field("icon", &T::icon)
            .Method("OnBtnBuyClick", std::function<void(T&)>([](T& t) { t.OnBtnBuyClick(); }));
    }
    Templates::Register<HourglassCanvas>("HourglassCanvas").Method("OnHide", &HourglassCanvas::OnHide);
}

}  // namespace game
