/*
 * Builds the shop panel, fills it and takes it down again. Spawning only creates the object and
 * notes the wanted tab; the opening routine, one frame after start, picks the tab, hides the
 * banner, lays out the supplies, subscribes to data changes and starts the countdown. From then on
 * the counters follow data-change messages, while a one-second loop refreshes the clocks. Closing
 * runs once, guarded by a flag that also hides the panel from lookups, and the object outlives it
 * briefly so its exit animation can play.
 */
#include "shop/ShopPanelController.h"

#include "board/GamePlayController.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "progression/RelaxCorner.h"
#include "progression/Tutorials.h"
#include "shop/AdsController.h"
#include "shop/ShopOfferElements.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {

constexpr double kDay = 86400;

// An index outside the list hides every entry, since no position matches it.
void ShowOne(const std::vector<engine::Handle<engine::GameObject>>& list, int index) {
    for (size_t i = 0; i < list.size(); ++i) Show(list[i], static_cast<int>(i) == index);
}

}  // namespace

// Without a registered template, a bare object with the component stands in, so callers get a
// panel either way. The region is set after creation, which is early enough because the opening
// routine reads it a frame later.
ShopPanelController* ShopPanelController::Spawn(const std::string& focusRegion) {
    engine::GameObject* go = engine::Templates::Exists(kTemplate) ? engine::Templates::Instantiate(kTemplate) : nullptr;
    if (!go) go = engine::GameObject::Create(kTemplate);
    auto* panel = go->GetComponentInChildren<ShopPanelController>();
    if (!panel) panel = go->AddComponent<ShopPanelController>();
    panel->focusRegion = focusRegion;
    return panel;
}

// Searches the roots of all loaded scenes, as the shop may sit in any of them. A closing panel is
// passed over during its last quarter second, so a new request then spawns a fresh shop instead of
// turning one that is about to vanish.
ShopPanelController* ShopPanelController::Find() {
    std::vector<ShopPanelController*> all;
    for (engine::Scene* scene : engine::Engine::Get().scenes())
        for (const auto& root : scene->roots())
            if (!root->IsDestroying()) root->GetComponentsInChildren(all);
    for (ShopPanelController* panel : all)
        if (!panel->closing_ && panel->gameObject().activeInHierarchy()) return panel;
    return nullptr;
}

void ShopPanelController::Start() {
    engine::Handle<ShopPanelController> self(this);
    // The callback holds a handle rather than a bare pointer, so a back press after the panel is
    // gone does nothing.
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->ClosePanel();
    });
    StartRoutine(Opening());
}

void ShopPanelController::OnDestroy() { dataChange_ = {}; }

engine::Routine ShopPanelController::Opening() {
    // The frame's wait lets the caller finish setting the panel up, and lets a second open request
    // replace the region before it is read.
    co_await engine::NextFrame();
    if (!focusRegion.empty()) ChooseShopElement(focusRegion);
    else OnTabClick(0);
    AdsController::Instance().HideBannerAds();
    SetUpDailySupplies();
    if (auto* bus = MessageManager::Instance()) dataChange_ = bus->Subscribe(QelMessageType::OnDataChange, this);
    UpdateTextResource();
    StartRoutine(DailyCountdown());
    CheckPigNotification();
    auto* dc = DataController::Instance();
    // Visibility of the unlimited-energy block is decided here; the countdown loop only refreshes
    // its text.
    Show(goUnlimitedEnery, dc && dc->IsInfinityEnergy);
}

// An unknown or empty name leaves the current tab as it is.
void ShopPanelController::ChooseShopElement(const std::string& name) {
    if (name == "GemsShop") OnTabClick(0);
    else if (name == "CoinShop") OnTabClick(1);
    else if (name == "ItemsShop") OnTabClick(2);
}

void ShopPanelController::OnTabClick(int ID) {
    if (ID < 0 || ID > 2) return;
    currentTab_ = ID;
    ShowOne(shopElements, ID);
    Show(tab1On, ID == 0);
    Show(tab1Off, ID != 0);
    Show(tab2On, ID == 1);
    Show(tab2Off, ID != 1);
    Show(tab3On, ID == 2);
    Show(tab3Off, ID != 2);
    // The scroll position is reset for the gem tab alone; the other two leave it untouched.
    if (ID == 0)
        if (auto* scroll = verticalScrollbar.Get()) scroll->SetVerticalNormalizedPosition(1);
}

// Examples: level 13 gives band 0 whatever was claimed; level 20 with the first chest claimed
// gives band 1, middle state 1; level 32 with both claimed gives band 2, top state 2.
SupplyLayout ShopPanelController::LayoutFor(int level, bool adChestClaimed, bool secondChestClaimed) {
    SupplyLayout out;
    if (level <= 13) return out;
    if (level <= 31) {
        out.band = 1;
        out.middleState = adChestClaimed ? 1 : 0;
        return out;
    }
    out.band = 2;
    // The second chest only follows the first: claimed alone it changes nothing.
    out.topState = adChestClaimed ? (secondChestClaimed ? 2 : 1) : 0;
    return out;
}

void ShopPanelController::SetUpDailySupplies() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // A chest counts as claimed when its offer is no longer active today, hence the negations.
    const SupplyLayout layout = LayoutFor(dc->Level(), !DailyOfferElement::IsOfferActive("Ad_EnergyChest"),
                                          !DailyOfferElement::IsOfferActive("Ad_EnergyChest_2_22"));
    Show(DailySupplies0, layout.band == 0);
    Show(DailySupplies1, layout.band == 1);
    Show(DailySupplies2, layout.band == 2);
    Show(DailySupplies1_21, layout.middleState == 0);
    Show(DailySupplies1_22, layout.middleState == 1);
    Show(DailySupplies2_21, layout.band == 2 && layout.topState == 0);
    Show(DailySupplies2_22, layout.band == 2 && layout.topState == 1);
    Show(DailySupplies2_23, layout.band == 2 && layout.topState == 2);
    // The band doubles as the index into the bundle packs, so that list must be ordered by level
    // band.
    ShowOne(bundlePacks, layout.band);
}

void ShopPanelController::CheckPigNotification() {
    const bool free = DailyOfferElement::IsOfferActive("Get_Free");
    for (const auto& dot : pigNotification) Show(dot, free);
}

void ShopPanelController::UpdateTextResource() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    SetText(rubyText, std::to_string(dc->Gem()));
    SetText(coinText, std::to_string(dc->Gold()));
    SetText(energyText, std::to_string(dc->Energy()));
}

void ShopPanelController::Handle(const Message& message) {
    if (message.type == QelMessageType::OnDataChange) UpdateTextResource();
}

std::string ShopPanelController::CountdownText(double now) {
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(now);
    // Rebuilding the date from year, month and day drops the time, giving today's midnight; one
    // day more is the next one.
    const double midnight = ToolHelper::ConvertToUnixTime(engine::DateTime::Make(d.year, d.month, d.day)) + kDay;
    // Rounded down to whole seconds. With 3662.5 s left this is 3662, shown as "01:01:02"; exactly
    // at midnight a full day is left, shown as "24:00:00".
    const int left = std::max(0, static_cast<int>(std::floor(midnight - now)));
    return fmt::format("{:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60);
}

engine::Routine ShopPanelController::DailyCountdown() {
    const double now = ToolHelper::ConvertToUnixTimeNow();
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(now);
    // The target is fixed before the loop. Recomputed on each pass, it would jump a day ahead at
    // midnight and the loop would never end.
    const double midnight = ToolHelper::ConvertToUnixTime(engine::DateTime::Make(d.year, d.month, d.day)) + kDay;
    while (ToolHelper::ConvertToUnixTimeNow() < midnight) {
        SetText(txtDailyCountdown, CountdownText(ToolHelper::ConvertToUnixTimeNow()));
        if (auto* t = txtDailyCountdown.Get()) SetText(txtDailyCountdown2, t->text);
        if (auto* dc = DataController::Instance(); dc && dc->IsInfinityEnergy)
            SetText(txtUnlimitedEneryTime, ToolHelper::GetTextTime(dc->GetInfinityEnergyRemain(), true));
        co_await engine::WaitRealtime(1.0);
    }
    SetText(txtDailyCountdown, "00:00:00");
    if (auto* t = txtDailyCountdown.Get()) SetText(txtDailyCountdown2, t->text);
}

// The gap must be strictly exceeded: opened at 200, the corner stays shut at 2000 (1800 s later)
// and may open at 2001. A missing stamp reads as 0, so a first visit passes.
bool ShopPanelController::ShouldOpenRelaxCorner(bool action, bool cornerMayOfferAd, double now, double lastOpened) {
    return action && cornerMayOfferAd && now - lastOpened > kRelaxGap;
}

bool ShopPanelController::isInMergeScene() { return engine::SceneManager::GetSceneByName("Merge") != nullptr; }

void ShopPanelController::ClosePanel() {
    if (closing_) return;
    // Set before anything else, so a second close request cannot repeat the steps below.
    closing_ = true;
    auto& settings = engine::Settings::Instance();
    const double now = ToolHelper::ConvertToUnixTimeNow();
    if (actionAfterClose && RelaxCornerIcon::CanShowRelaxCornerAds() &&
        ShouldOpenRelaxCorner(true, true, now, settings.GetDouble(kRelaxStampKey, 0))) {
        // The stamp is saved before the corner opens, so the gap counts from this opening.
        settings.SetFloat(kRelaxStampKey, now);
        settings.Save();
        RelaxCornerIcon::OpenRelaxCorner();
    }
    if (engine::SceneManager::GetActiveScene().name() == "Decoration") AdsController::Instance().ShowBannerAds();
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    // Ends the subscription now, not at destruction, so the fading panel no longer reacts to data
    // changes.
    dataChange_ = {};
    auto* dc = DataController::Instance();
    if (dc && !dc->IsDoneTutorial(kLuckyGiftTutorial) && isInMergeScene() && GamePlayController::Instance()) {
        // Recorded only when it can show: a tutorial without its screen must not be spent.
        if (!Tutorials::TemplateOf(kLuckyGiftTutorial).empty()) Tutorials::TryOpen(kLuckyGiftTutorial);
        else engine::Log().info("the in-game lucky gift tutorial has no screen yet");
    }
    // The delay leaves time for the "Disappear" animation.
    engine::Engine::Get().Destroy(&gameObject(), kDestroyDelay);
}

// The strings are the names templates use to reach fields and methods, so renaming one breaks the
// templates that refer to it. The tab buttons go through small wrappers because the tab method
// needs an index.
void RegisterShopPanelComponents() {
    using engine::Templates;
    using T = ShopPanelController;
    Templates::Register<T>("ShopPanelController")
        .Field("DailySupplies0", &T::DailySupplies0)
        .Field("DailySupplies1", &T::DailySupplies1)
        .Field("DailySupplies2", &T::DailySupplies2)
        .Field("DailySupplies1_21", &T::DailySupplies1_21)
        .Field("DailySupplies1_22", &T::DailySupplies1_22)
        .Field("DailySupplies2_21", &T::DailySupplies2_21)
        .Field("DailySupplies2_22", &T::DailySupplies2_22)
        .Field("DailySupplies2_23", &T::DailySupplies2_23)
        .Field("verticalScrollbar", &T::verticalScrollbar)
        .Field("shopElements", &T::shopElements)
        .Field("tab1Off", &T::tab1Off)
        .Field("tab1On", &T::tab1On)
        .Field("tab2Off", &T::tab2Off)
        .Field("tab2On", &T::tab2On)
        .Field("tab3Off", &T::tab3Off)
        .Field("tab3On", &T::tab3On)
        .Field("bundlePacks", &T::bundlePacks)
        .Field("pigNotification", &T::pigNotification)
        .Field("rubyText", &T::rubyText)
        .Field("coinText", &T::coinText)
        .Field("energyText", &T::energyText)
        .Field("txtDailyCountdown", &T::txtDailyCountdown)
        .Field("txtDailyCountdown2", &T::txtDailyCountdown2)
        .Field("tfRuby", &T::tfRuby)
        .Field("tfCoin", &T::tfCoin)
        .Field("tfEnergy", &T::tfEnergy)
        .Field("goUnlimitedEnery", &T::goUnlimitedEnery)
        .Field("txtUnlimitedEneryTime", &T::txtUnlimitedEneryTime)
        .Method("OnClickClose", &T::OnClickClose)
        .Method("OnTabGems", std::function<void(T&)>([](T& t) { t.OnTabClick(0); }))
        .Method("OnTabCoins", std::function<void(T&)>([](T& t) { t.OnTabClick(1); }))
        .Method("OnTabItems", std::function<void(T&)>([](T& t) { t.OnTabClick(2); }));
}

}  // namespace game
