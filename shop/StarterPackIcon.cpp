/*
 * Picks the limited-time offer a player is shown, opens its panel and runs the countdown labels.
 * Starter packs come first; once they are out, ProgressStep moves the saved pair
 * CurrentProgressPack and ProgressPackTimeStamp, and RefreshButtons shows buttons and clock from
 * it. A refresh starts from Start, OnEnable or a data-change message, sets packLifeTime and
 * restarts the routine that counts it down. Panels are made by template name, so list positions
 * must match pack indexes. Inventory and item packs have no button here and are held back by
 * cooldown stamps on the DataController.
 */
#include "shop/StarterPackIcon.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/CommonComponents.h"
#include "shop/IAPPackHelper.h"
#include "shop/PackController.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

engine::Handle<StarterPackIcon>& Current() {
    static engine::Handle<StarterPackIcon> current;
    return current;
}

double Now() {
    if (auto* timer = GlobalTimer::Instance()) return timer->GetUnixTimeStampNow();
    return ToolHelper::ConvertToUnixTimeNow();
}

// An empty handle is skipped, which lets a hub without buttons, such as the one Hub makes, run the
// same code.
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}

void SetText(const engine::Handle<engine::ui::Text>& h, const std::string& text) {
    if (auto* t = h.Get()) t->text = text;
}

// A stored first-seen stamp, without creating one.
std::optional<double> FirstSeen(DataController& dc, const std::string& productId) {
    const std::string key = IAPPackHelper::GetTimeStampKey(productId);
    for (const auto& kv : dc.GetGameData().ListTimeStamp)
        if (kv.Key == key) return DataController::SafeDouble(kv.Value, key);
    return std::nullopt;
}

engine::GameObject* OpenTemplate(const std::vector<std::string>& list, int index) {
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    // CurrentProgressPack can be -1 here when no progress pack has started yet.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        engine::Log().error("offer hub: no panel {} of {}", index, list.size());
        return nullptr;
    }
    const std::string& name = list[static_cast<size_t>(index)];
    if (!engine::Templates::Exists(name)) {
        engine::Log().error("offer hub: the panel template \"{}\" is missing", name);
        return nullptr;
    }
    return engine::Templates::Instantiate(name);
}

}  // namespace

StarterPackIcon* StarterPackIcon::Instance() { return Current().Get(); }

StarterPackIcon* StarterPackIcon::Hub() {
    if (auto* hub = Instance()) return hub;
    if (engine::Engine::Get().activeScene().name() != "Merge") return nullptr;
    auto* go = engine::GameObject::Create("OfferHub");
    auto* hub = go->AddComponent<StarterPackIcon>();
    // RefreshButtons returns at once with this flag set, so the board's hub neither touches
    // buttons nor steps the progress packs.
    hub->isInMergePlay = true;
    // Start makes the same registration; doing it here too lets the next Hub call find this icon
    // instead of creating a second one.
    Current() = engine::Handle<StarterPackIcon>(hub);
    return hub;
}

// ---- Rules ----

bool StarterPackIcon::IsStarterPackActive() {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() <= 3) return false;
    // Buying either starter pack ends the offer of both.
    for (const char* id : IAPPackHelper::kStarterPackIds)
        if (dc->IsBuyIAPPack(id)) return false;
    return true;
}

// Index 0 or 1 into the starter lists. It is 1 once more than the first pack's life time has
// passed since it was first seen: with a life time of 100 and a stamp of 1000, time 1100 still
// gives 0 and 1101 gives 1. A missing catalog entry or stamp, or a stamp of -1, counts as the
// first pack.
int StarterPackIcon::GetActivePack() {
    auto* dc = DataController::Instance();
    if (!dc) return 0;
    const char* first = IAPPackHelper::kStarterPackIds[0];
    const auto pack = IAPPackHelper::GetPack(first);
    const auto seen = FirstSeen(*dc, first);
    if (!pack || !seen || *seen == -1) return 0;
    return Now() - *seen > pack->packLifeTime ? 1 : 0;
}

bool StarterPackIcon::IsPackActive() {
    auto* dc = DataController::Instance();
    // A stamp of -1 means no progress pack is running. Expiry is not tested here; an outdated
    // stamp stays until ProgressStep clears it.
    return IsStarterPackActive() || (dc && dc->GetGameData().ProgressPackTimeStamp != -1);
}

std::optional<double> StarterPackIcon::RepeatingLeft(double L, double S, double now) {
    // With L = 100 and S = 1000, time 1030 gives fmod(70, 100) = 70, while time 1130 gives
    // fmod(-30, 100) = -30, which becomes 100.
    if (!(L > 0)) return std::nullopt;
    // fmod keeps the dividend's sign: once the first window is over this reads L on every look.
    const double left = std::fmod(L + S - now, L);
    return left <= 0 ? L : left;
}

double StarterPackIcon::ProgressLeft(double start, double now) {
    const double left = start + kProgressPackSeconds - now;
    // One more window is added, and just once: a start of 1000 read at 261000 is 800 seconds over
    // and gives 258400. Callers that run ProgressStep first have already ended a pack whose time
    // is over.
    return left > 0 ? left : left + kProgressPackSeconds;
}

void StarterPackIcon::ProgressStep(DataController& dc, double now) {
    GameData& g = dc.GetGameData();
    const auto& schedule = IAPPackHelper::ProgressPacks();
    // Each pass ends a pack or starts one; the schedule bounds how often that can happen.
    for (size_t guard = 0; guard <= 2 * schedule.size() + 1; ++guard) {
        if (g.ProgressPackTimeStamp != -1) {
            // The last second counts as running. After a start the next pass leaves the loop here,
            // as the stamp then equals now.
            if (now <= g.ProgressPackTimeStamp + kProgressPackSeconds) return;
            // CurrentProgressPack is kept when a pack ends, so the search below goes on from the
            // entry after it and an ended pack does not come back.
            g.ProgressPackTimeStamp = -1;
            dc.SaveData(false);
            continue;
        }
        size_t next = static_cast<size_t>(g.CurrentProgressPack + 1);
        // CurrentProgressPack is -1 before the first pack, which makes next 0. Past the last entry
        // there is nothing left to start.
        if (g.CurrentProgressPack + 1 < 0 || next >= schedule.size()) return;
        if (dc.Level() < DataController::SafeInt(schedule[next].Key, "ProgressPackConfig")) return;
        // The packs are made for their level bands: a player already past the next pack's band gets
        // the pack of the band they are in (a level-5 pack is worth nothing at level 92), not three
        // days of each pack in between.
        while (next + 1 < schedule.size() && dc.Level() >= DataController::SafeInt(schedule[next + 1].Key, "ProgressPackConfig"))
            ++next;
        // With keys 5, 10 and 20 and a level of 12, next moves from 0 to 1 and stops before 20.
        // The index jumps straight to 1, so pack 0 is passed over for good.
        g.ProgressPackTimeStamp = now;
        g.CurrentProgressPack = static_cast<int>(next);
        dc.SaveData(false);
    }
}

// The milestones must ascend, and both outer bounds are inclusive. For 10, 20, 30, 40, 50: cost 9
// gives none, 10 gives tier 0, 20 gives 1, 30 gives 2, and 40 to 50 give 4.
std::optional<int> StarterPackIcon::ItemPackTier(int cost, const std::vector<int>& m) {
    if (m.size() < 5 || cost < m[0] || cost > m[4]) return std::nullopt;
    if (cost < m[1]) return 0;
    if (cost < m[2]) return 1;
    if (cost < m[3]) return 2;
    return 4;  // there is no tier 3
}

size_t StarterPackIcon::InventoryPackIndex(const std::vector<bool>& bought) {
    for (size_t i = 0; i < bought.size(); ++i)
        if (!bought[i]) return i;
    return 3;
}

std::string StarterPackIcon::SaleText(int index) const {
    return std::to_string(saleValues[static_cast<size_t>(std::clamp(index, 0, 1))]) + "%\nOff";
}

bool StarterPackIcon::IsBuyProgressPack(const std::string& productId) {
    // The built-in schedule cannot change during a run: the parsed copy is read.
    return IAPPackHelper::IsProgressPack(productId);
}

// ---- The hub ----

void StarterPackIcon::OnEnable() {
    if (!started_) return;  // Start runs the first look, once the fields are read
    RefreshButtons(false);
}

void StarterPackIcon::Start() {
    // The newest icon is the scene's hub: the one of a scene being left goes with it.
    Current() = engine::Handle<StarterPackIcon>(this);
    // Set before the first refresh; from now on OnEnable refreshes too whenever the icon is
    // switched back on.
    started_ = true;
    if (auto* bus = MessageManager::Instance()) dataChange_ = bus->Subscribe(QelMessageType::OnDataChange, this);
    RefreshButtons(false);
}

void StarterPackIcon::OnDestroy() {
    dataChange_ = {};
    // A newer icon may already have registered itself in its own Start, and its entry must not be
    // wiped by the old one going away.
    if (Current().Get() == this) Current() = {};
}

void StarterPackIcon::Handle(const Message& message) {
    if (message.type == QelMessageType::OnDataChange) RefreshButtons(true);
}

// Shows the one offer that applies: the starter pack if active, else the running progress pack,
// else nothing. The order matters, because ProgressStep is not reached while a starter pack is on
// offer, so no progress pack starts in that time.
void StarterPackIcon::RefreshButtons(bool fromMessage) {
    if (isInMergePlay) return;
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (IsStarterPackActive()) {
        Show(StarterpackBtn, true);
        Show(ClockCountDown, true);
        SetStarterClock();
        return;
    }
    Show(StarterpackBtn, false);
    if (fromMessage) {
        Show(ClockCountDown, false);
        // All are hidden first, since the step below may move on to another pack; the running one
        // is shown again at the end.
        for (const auto& b : ProgressBtn) Show(b, false);
    } else {
        // With no starter pack to open, a pending request for AutoOpen is dropped.
        engine::Settings::Instance().SetInt(SHOULD_OPEN_STARTER, 0);
    }
    const double now = Now();
    // Must come before the stamp is read: it may end the running pack, start the next one, or
    // both.
    ProgressStep(*dc, now);
    GameData& g = dc->GetGameData();
    if (g.ProgressPackTimeStamp == -1) {
        const int i = g.CurrentProgressPack;
        // After a pack has ended, the index still names it, so this hides the button it leaves
        // behind.
        if (i >= 0 && static_cast<size_t>(i) < ProgressBtn.size()) Show(ProgressBtn[static_cast<size_t>(i)], false);
        return;
    }
    const int i = g.CurrentProgressPack;
    if (i >= 0 && static_cast<size_t>(i) < ProgressBtn.size()) {
        Show(ProgressBtn[static_cast<size_t>(i)], true);
        packLifeTime = static_cast<float>(ProgressLeft(g.ProgressPackTimeStamp, now));
        RestartCountdown();
    }
}

void StarterPackIcon::SetStarterClock() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // The same index picks the discount text and the product, so the label and the clock describe
    // one pack. It is 0 or 1 and fits the two-entry packIds.
    const int a = GetActivePack();
    SetText(saleText, SaleText(a));
    const std::string& id = packIds[static_cast<size_t>(a)];
    const auto pack = IAPPackHelper::GetPack(id);
    const double L = pack ? pack->packLifeTime : 0;
    const double S = dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(id));
    const auto left = RepeatingLeft(L, S, Now());
    if (!left) {
        // Without a window there is nothing to count down (the catalog check reports it).
        packLifeTime = 0;
        Show(ClockCountDown, false);
        return;
    }
    packLifeTime = static_cast<float>(*left);
    RestartCountdown();
}

void StarterPackIcon::RestartCountdown() {
    // Two routines at once would both subtract from packLifeTime and the clock would run at double
    // speed.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown());
}

engine::Routine StarterPackIcon::Countdown() {
    Show(ClockCountDown, true);
    // packLifeTime is shared state read afresh on each pass, so a value written by OnClick during
    // the wait is taken up without a restart.
    while (packLifeTime > 0) {
        SetText(coundownText, ToolHelper::GetTextTime(packLifeTime, false));
        co_await engine::WaitSeconds(1.0);
        packLifeTime -= 1;
    }
    if (auto* t = coundownText.Get()) t->gameObject().SetActive(false);
    // Zero means no routine is running, so RestartCountdown will not try to stop one that has
    // finished.
    countdown_ = 0;
}

void StarterPackIcon::OnClick(std::function<void()> callbackWhenClose) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    engine::GameObject* panel = nullptr;
    if (IsStarterPackActive()) {
        panel = OpenTemplate(starterPackTemplates, GetActivePack());
        if (!isInMergePlay) SetStarterClock();
    } else {
        const GameData& g = dc->GetGameData();
        panel = OpenTemplate(progressPackTemplates, g.CurrentProgressPack);
        // Brings the remaining time up to date for TimeLeft and for a countdown already running.
        if (g.ProgressPackTimeStamp != -1) packLifeTime = static_cast<float>(ProgressLeft(g.ProgressPackTimeStamp, Now()));
    }
    if (panel && callbackWhenClose) {
        auto* cb = panel->GetComponent<CallbackWhenClose>();
        // A panel template may bring its own close hook; that one is reused and a new one is added
        // just when it is missing.
        if (!cb) cb = panel->AddComponent<CallbackWhenClose>();
        cb->SetActionAfterClose(std::move(callbackWhenClose));
    }
}

std::vector<std::string> StarterPackIcon::ProgressTemplates(const std::string& prefix) {
    std::vector<std::string> names;
    // Two schedule entries with the prefix "ProgressPack" give "ProgressPack0" and
    // "ProgressPack1".
    for (size_t i = 0; i < IAPPackHelper::ProgressPacks().size(); ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

void StarterPackIcon::OnBtnProgressPackClick(int packNo) { OpenTemplate(progressPackTemplates, packNo); }

// Places a small offer view under the parent and returns true if one was made. An index outside
// its list leaves the name empty, which ends in false without a log entry, unlike OpenTemplate.
bool StarterPackIcon::SpwanMiniPack(engine::GameObject& parent) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    std::string name;
    if (!IsPackActive()) {
        if (dc->Level() < kFirstLevel) return false;
        name = miniPackDefault;
    } else if (IsStarterPackActive()) {
        const int a = GetActivePack();
        if (static_cast<size_t>(a) < miniStarterPackTemplates.size()) name = miniStarterPackTemplates[static_cast<size_t>(a)];
    } else {
        const int i = dc->GetGameData().CurrentProgressPack;
        if (i >= 0 && static_cast<size_t>(i) < miniProgressPackTemplates.size())
            name = miniProgressPackTemplates[static_cast<size_t>(i)];
    }
    if (name.empty() || !engine::Templates::Exists(name)) return false;
    engine::GameObject* view = engine::Templates::Instantiate(name, &parent);
    if (!view) return false;
    view->SetActive(true);
    view->transform.anchoredPosition = {0, 0};
    view->transform.localPosition = {0, 0, 0};
    view->transform.localScale = {1, 1, 1};
    return true;
}

engine::GameObject* StarterPackIcon::SpawnInventoryPack() {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() < kFirstLevel) return nullptr;
    const double now = Now();
    // With a stamp of 1000 and a cooldown of 600, the offer is refused up to 1599 and allowed from
    // 1600.
    if (now < dc->inventoryPackTimeStamp + IAPPackHelper::GetInventoryOfferCooldown()) return nullptr;
    dc->inventoryPackTimeStamp = now;
    std::vector<bool> bought;
    // The flags follow the order of inventoryPackIds, and the resulting index is used on
    // inventoryPackTemplates, so both lists must keep the same order.
    for (const auto& id : inventoryPackIds) bought.push_back(dc->IsBuyIAPPack(id));
    return OpenTemplate(inventoryPackTemplates, static_cast<int>(InventoryPackIndex(bought)));
}

engine::GameObject* StarterPackIcon::SpawnItemPack(const std::string& itemId) {
    auto* dc = DataController::Instance();
    if (!dc) return nullptr;
    const ItemDataBase* item = dc->GetItemDataBase(itemId);
    if (!item) return nullptr;
    const double now = Now();
    if (now < dc->itemPackTimeStamp + IAPPackHelper::GetItemOfferCooldown()) return nullptr;
    if (!Service<IDailyTasksManager>::Get().IsMainTaskRequiredFamily(item->ItemTypeID)) return nullptr;
    const auto tier = ItemPackTier(item->Cost, dc->DoubleBubbleConfig.ItemPackMilestone);
    if (!tier) return nullptr;
    // Stamped after the checks, so an item that no main task needs, or whose cost has no tier,
    // does not use up the cooldown.
    dc->itemPackTimeStamp = now;
    engine::GameObject* panel = OpenTemplate(item->BoardConfig == 1 ? board1ItemPackTemplates : itemPackTemplates, *tier);
    if (panel)
        if (auto* pack = panel->GetComponentInChildren<PackItemController>()) pack->SetUpData(itemId);
    return panel;
}

void StarterPackIcon::CheckOpenPanelStater() { StartRoutine(AutoOpen()); }

engine::Routine StarterPackIcon::AutoOpen() {
    co_await engine::WaitRealtime(0.15);
    auto& settings = engine::Settings::Instance();
    if (settings.GetInt(SHOULD_OPEN_STARTER, 0) != 1) co_return;
    // Cleared before the starter check, so a request is used up by one attempt even if no pack
    // opens. Closing the panel then leads on to the event popups.
    settings.SetInt(SHOULD_OPEN_STARTER, 0);
    if (IsStarterPackActive()) OnClick([] { Service<ILiveopsController>::Get().ShowEventPopups(0); });
}

// ---- PackCountDown ----

std::optional<double> PackCountDown::TimeLeft(PACK_TYPE type, double L, double S, bool repeat, double progressStart,
                                              double now) {
    if (type == PACK_TYPE::progress) return StarterPackIcon::ProgressLeft(progressStart, now);
    if (!(L > 0)) return std::nullopt;  // an offer without a window has no countdown
    if (repeat) return StarterPackIcon::RepeatingLeft(L, S, now);
    const double left = L + S - now;
    // An offer that does not repeat ends here: L = 100 and S = 1000 at time 1100 leaves 0 and
    // gives nothing, where a repeating one would give 100.
    if (left <= 0) return std::nullopt;
    return left;
}

void PackCountDown::Start() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // A purchase button under the same parent decides the product, so the label counts for the
    // pack being sold; packId is the fallback.
    if (auto* button = gameObject().parent() ? gameObject().parent()->GetComponentInChildren<StorePurchaseButton>() : nullptr;
        button && !button->productId.empty())
        packId = button->productId;
    std::optional<double> left;
    const double now = Now();
    if (packType == PACK_TYPE::progress) {
        const double start = dc->GetGameData().ProgressPackTimeStamp;
        if (start != -1) left = TimeLeft(packType, 0, 0, false, start, now);
    } else {
        const auto pack = IAPPackHelper::GetPack(packId);
        const double L = pack ? pack->packLifeTime : 0;
        // The time stamp is asked for just when the pack has a window.
        if (L > 0) left = TimeLeft(packType, L, dc->GetTimeStamp(IAPPackHelper::GetTimeStampKey(packId)), shouldResetPackCountdown, 0, now);
    }
    packLifeTime = left ? static_cast<float>(*left) : 0;
    if (packLifeTime > 0) {
        SetText(coundownText, ToolHelper::GetTextTime(packLifeTime, false));
        StartRoutine(Tick());
    } else {
        SetText(coundownText, "");
    }
}

engine::Routine PackCountDown::Tick() {
    for (;;) {
        co_await engine::WaitSeconds(1.0);
        // From 2.5 the label goes to 1.5 and 0.5, then the routine ends with 0.5 still shown,
        // whereas the hub's Countdown hides its text.
        if (packLifeTime - 1 <= 0) co_return;  // the last positive value stays on show
        packLifeTime -= 1;
        SetText(coundownText, ToolHelper::GetTextTime(packLifeTime, false));
    }
}

void MiniPackView::OnClick() {
    if (openShop) {
        Service<IShopPanels>::Get().OpenShop("");
        return;
    }
    // Uses Instance and not Hub, so a click does not create an icon in a scene that has none.
    if (auto* hub = StarterPackIcon::Instance(); hub && StarterPackIcon::IsPackActive()) hub->OnClick({});
}

void RegisterStarterPackComponents() {
    using engine::Templates;
    using T = StarterPackIcon;
    Templates::Register<T>("StarterPackIcon")
        .Field("saleText", &T::saleText)
        .Field("coundownText", &T::coundownText)
        .Field("StarterpackBtn", &T::StarterpackBtn)
        .Field("ClockCountDown", &T::ClockCountDown)
        .Field("ProgressBtn", &T::ProgressBtn)
        .Field("isInMergePlay", &T::isInMergePlay)
        .Method("OnClickOpen", &T::OnClickOpen)
        .Method("OnBtnProgressPackClick", std::function<void(T&)>([](T& t) {
                    // The registered action passes no pack number, so the current progress pack is
                    // used.
                    if (auto* dc = DataController::Instance()) t.OnBtnProgressPackClick(dc->GetGameData().CurrentProgressPack);
                }));
    Templates::Register<MiniPackView>("MiniPackView")
        .Field("openShop", &MiniPackView::openShop)
        .Method("OnClick", &MiniPackView::OnClick);
    using P = PackCountDown;
    Templates::Register<P>("PackCountDown")
        .Enum("packType", &P::packType, {{"normal", P::PACK_TYPE::normal}, {"progress", P::PACK_TYPE::progress}})
        .Field("packId", &P::packId)
        .Field("shouldResetPackCountdown", &P::shouldResetPackCountdown)
        .Field("coundownText", &P::coundownText);
}

}  // namespace game
