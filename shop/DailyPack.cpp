/*
 * Draws up to three offers, one from each pool, and keeps the draw as JSON in the settings so that
 * the panel and the icon share it. Each view has a SetUp routine that restarts its countdown, gets
 * the draw through ReadOrDraw and shows what is still available. When the countdown ends, the
 * view's PackUpdate runs SetUp again. The panel's PackUpdate also sends OnBuyDailyPack, which
 * makes the icon reread the draw. The routine ids setUp_ and countDown_ let a new run stop the one
 * before it.
 */
#include "shop/DailyPack.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/Text.h"
#include "engine/ui/Graphic.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TopBarController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace dailypack {

namespace {
constexpr double kNoon = 43200, kDay = 86400;

// Going to a calendar date and back drops the time of day, which leaves the stamp of that day's
// midnight.
double DayStart(double now) {
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(now);
    return ToolHelper::ConvertToUnixTime(engine::DateTime::Make(d.year, d.month, d.day));
}

// Only the first n names of the pool can come up, so the order of a pool decides what a small
// range offers: a range of 2 reaches entries 0 and 1. An empty pool gives an empty name, which
// Draw leaves out; `which` serves the log alone.
std::string Pick(const std::vector<std::string>& pool, int range, engine::Random& random, int which) {
    if (pool.empty()) {
        engine::Log().error("daily pack: pool {} is empty; no offer drawn from it", which);
        return {};
    }
    int n = range;
    if (static_cast<int>(pool.size()) < range) {
        engine::Log().warn("daily pack: pool {} holds {} offers for a range of {}; drawing from those", which,
                           pool.size(), range);
        n = static_cast<int>(pool.size());
    }
    return pool[static_cast<size_t>(random.Range(0, n))];
}

// Matches lower-case "sale" anywhere in the name, so renaming an offer can change the third draw.
bool IsSale(const std::string& name) { return name.find("sale") != std::string::npos; }
}  // namespace

// A level equal to a band already belongs to the higher range. At level 22 the panel's bands {14,
// 22} give 6, while the icon's {22, 42} give 4.
int Range(int level, const int (&bands)[2]) {
    if (level < bands[0]) return 2;
    if (level < bands[1]) return 4;
    return 6;
}

PackStaterData Draw(const Pools& pools, int range, double now, engine::Random& random) {
    PackStaterData out;
    out.TimeStamp = now;
    const std::string first = Pick(pools[0], range, random, 1);
    const std::string second = Pick(pools[1], range, random, 2);
    std::string third;
    // After two sale offers the third is fixed to the first entry of the third pool, without a
    // random call. An empty third pool goes to Pick instead, which logs it.
    if (IsSale(first) && IsSale(second) && !pools[2].empty()) third = pools[2][0];
    else third = Pick(pools[2], range, random, 3);
    // Empty names are skipped, so Pack can hold fewer than three entries and a position in it does
    // not tell the pool.
    for (const std::string* name : std::initializer_list<const std::string*>{&first, &second, &third})
        if (!name->empty()) out.Pack.emplace_back(*name, "0");
    return out;
}

// No stored text, text that does not parse, an overlong name and a non-finite stamp all give
// nullopt, which makes ReadOrDraw draw anew. Surplus entries are cut off instead of spoiling the
// draw.
std::optional<PackStaterData> Read() {
    const std::string text = engine::Settings::Instance().GetString(kSettingKey, "");
    if (text.empty()) return std::nullopt;
    try {
        auto data = FromJsonText<PackStaterData>(text, kSettingKey);
        // Bounded: a stored draw is three short names.
        if (data.Pack.size() > 3) data.Pack.resize(3);
        for (const auto& kv : data.Pack)
            if (kv.Key.size() > static_cast<size_t>(kMaxOfferNameBytes)) return std::nullopt;
        // A NaN or infinite stamp belongs to no day, so the day check in ReadOrDraw could not work
        // with it.
        if (!std::isfinite(data.TimeStamp)) return std::nullopt;
        return data;
    } catch (const std::exception& e) {
        engine::Log().warn("daily pack: the stored draw is not readable ({}); drawing anew", engine::Excerpt(e.what(), 120));
        return std::nullopt;
    }
}

// Level and bands count only when a new draw is made. A level gained later in the day, or a view
// with other bands, still gets the stored offers.
PackStaterData ReadOrDraw(const Pools& pools, const int (&bands)[2], int level, double now, engine::Random& random) {
    if (auto stored = Read(); stored && !ToolHelper::IsPassNextDay(stored->TimeStamp)) return *stored;
    PackStaterData fresh = Draw(pools, Range(level, bands), now, random);
    auto& settings = engine::Settings::Instance();
    // Stored before it is returned, so the next view to ask today finds this draw and does not
    // make its own.
    settings.SetString(kSettingKey, ToJsonText(fresh));
    settings.Save();
    return fresh;
}

// Only the exact text "0" means available; every other value counts as taken.
bool IsAvailable(const KeyValue& offer) { return offer.Value == "0"; }

// The comparison is strict so that the result lies after `now`. At 10:00 it gives noon, at exactly
// 12:00 the next midnight; returning noon then would end the new countdown at once and start
// another.
double NextRefresh(double now) {
    const double start = DayStart(now);
    return now < start + kNoon ? start + kNoon : start + kDay;
}

// Rounding up keeps 00:00:00 off the display while a fraction of a second is left: 3725.2 becomes
// 3726 and shows 01:02:06. Negative input shows zero.
std::string CountdownText(double secondsLeft) {
    const int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

// The parameters are taken by value because the coroutine keeps running after the caller's
// arguments are gone.
engine::Routine CountDownToRefresh(engine::Handle<engine::ui::Text> text, std::function<void()> refreshed) {
    const double target = NextRefresh(ToolHelper::ConvertToUnixTimeNow());
    for (;;) {
        // Measured against the clock on each pass, so waits that run long shift single updates but
        // do not add up. The target stays fixed for the whole run.
        const double left = target - ToolHelper::ConvertToUnixTimeNow();
        if (left <= 0) break;
        if (auto* t = text.Get()) t->text = CountdownText(left);
        co_await engine::WaitRealtime(1.0);
    }
    if (refreshed) refreshed();
}

}  // namespace dailypack

namespace {

void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* g = h.Get()) g->SetActive(on);
}

// Dead handles are skipped, so an index here need not match the index in `cells`; the panel finds
// its cells by name for that reason.
std::vector<std::string> NamesOf(const std::vector<engine::Handle<engine::GameObject>>& cells) {
    std::vector<std::string> out;
    for (const auto& c : cells)
        if (auto* g = c.Get()) out.push_back(g->name);
    return out;
}

// Without a data controller the level is 0, which means the smallest range and a hidden icon.
int Level() {
    auto* dc = DataController::Instance();
    return dc ? dc->Level() : 0;
}

}  // namespace

// ---- Cells ----

void BoxElement::OnClick() {
    // A cell has no context until SetUp hands it one, and the callback may be unset; a click does
    // nothing in either case.
    if (context && context->OnCellClicked) context->OnCellClicked(Index);
}

// ---- Panel ----

dailypack::Pools StarterPackController::Names() const { return {NamesOf(pool1), NamesOf(pool2), NamesOf(pool3)}; }

// The fallback can still be null, when pool1 is empty or its first cell is gone.
engine::GameObject* StarterPackController::FindCell(const std::string& name) const {
    for (const auto* pool : {&pool1, &pool2, &pool3})
        for (const auto& c : *pool)
            if (auto* g = c.Get(); g && g->name == name) return g;
    return pool1.empty() ? nullptr : pool1.front().Get();
}

// Replaces the stored draw even if it is of today. The cells on screen stay as they are until
// PackUpdate runs.
PackStaterData StarterPackController::ResetPackage() {
    PackStaterData fresh =
        dailypack::Draw(Names(), dailypack::Range(Level(), dailypack::kPanelBands), ToolHelper::ConvertToUnixTimeNow(),
                        engine::Random::Instance());
    engine::Settings::Instance().SetString(dailypack::kSettingKey, ToJsonText(fresh));
    engine::Settings::Instance().Save();
    return fresh;
}

void StarterPackController::Start() {
    context->SelectedIndex = -1;
    setUp_ = StartRoutine(SetUp());
}

void StarterPackController::PackUpdate() {
    // A set-up still waiting is stopped first, so two runs never fill packsActive together.
    if (setUp_) StopRoutine(setUp_);
    setUp_ = StartRoutine(SetUp());
    // Goes out on every rebuild, the timed one included, so receiving it does not prove a
    // purchase.
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnBuyDailyPack));
}

engine::Routine StarterPackController::SetUp() {
    if (countDown_) StopRoutine(countDown_);
    countDown_ = StartRoutine(CountDown());
    // Everything is hidden before the new offers are shown; otherwise cells of an earlier draw or
    // of a taken offer would stay visible.
    for (const auto& cell : packsActive)
        if (auto* c = cell.Get()) c->SetVisible(false);
    packsActive.clear();
    for (const auto* pool : {&pool1, &pool2, &pool3})
        for (const auto& c : *pool) Show(c, false);
    const PackStaterData day = dailypack::ReadOrDraw(Names(), dailypack::kPanelBands, Level(),
                                                     ToolHelper::ConvertToUnixTimeNow(), engine::Random::Instance());
    int available = 0;
    for (const auto& offer : day.Pack) {
        // With IsPanel set, at most two offers show at once. The third moves up when one is taken:
        // values "1", "0", "0" show the second and third.
        if (IsPanel && available >= 2) break;
        if (!dailypack::IsAvailable(offer)) continue;
        engine::GameObject* cell = nullptr;
        // The pools are searched in order and the first cell with the offer's name wins, because
        // `!cell` stops later matches from replacing it.
        for (const auto* pool : {&pool1, &pool2, &pool3})
            for (const auto& c : *pool)
                if (auto* g = c.Get(); g && !cell && g->name == offer.Key) cell = g;
        if (!cell) {
            engine::Log().warn("daily pack: the offer \"{}\" has no cell in the panel", engine::Excerpt(offer.Key, 64));
            continue;
        }
        ++available;
        cell->SetActive(true);
        auto* box = cell->GetComponent<BoxElement>();
        if (!box) box = cell->AddComponent<BoxElement>();
        // Index is the place among the cells shown, not the place in day.Pack: if the first offer
        // is taken, the second gets index 0. OnCellClicked receives this number.
        box->Index = static_cast<int>(packsActive.size());
        packsActive.emplace_back(box);
    }
    // Taken offers and offers without a cell both leave the count at 0, and the whole panel is
    // then hidden.
    if (available == 0) {
        gameObject().SetActive(false);
        co_return;
    }
    // All cells share the panel's one Context, so a callback set there serves each of them.
    for (const auto& cell : packsActive)
        if (auto* c = cell.Get()) c->SetupContext(context);
    co_await engine::WaitSeconds(0.05);
    // Zero marks the routine as finished, so PackUpdate has nothing to stop.
    setUp_ = 0;
}

engine::Routine StarterPackController::CountDown() {
    return dailypack::CountDownToRefresh(countdownText, [this] {
        // Cleared before PackUpdate, because SetUp stops whatever countDown_ names and that would
        // be the routine now running this callback.
        countDown_ = 0;
        PackUpdate();
    });
}

// ---- Icon ----

PackStaterData DailyOfferIcon::ResetPackage() {
    // The icon's pools are plain name lists and it uses its own bands; the result goes under the
    // same key as the panel's draw and replaces it.
    PackStaterData fresh = dailypack::Draw({pool1, pool2, pool3}, dailypack::Range(Level(), dailypack::kIconBands),
                                           ToolHelper::ConvertToUnixTimeNow(), engine::Random::Instance());
    engine::Settings::Instance().SetString(dailypack::kSettingKey, ToJsonText(fresh));
    engine::Settings::Instance().Save();
    return fresh;
}

void DailyOfferIcon::Start() {
    if (auto* bus = MessageManager::Instance())
        for (auto type : {QelMessageType::OnDataChange, QelMessageType::OnLoadingCompleted, QelMessageType::OnBuyDailyPack})
            subscriptions_.push_back(bus->Subscribe(type, this));
    PackUpdate();
}

void DailyOfferIcon::OnDestroy() { subscriptions_.clear(); }

void DailyOfferIcon::Handle(const Message& message) {
    // OnBuyDailyPack comes from the panel's PackUpdate; rereading the store then shows whether an
    // offer is left.
    if (message.type == QelMessageType::OnLoadingCompleted || message.type == QelMessageType::OnBuyDailyPack) PackUpdate();
}

void DailyOfferIcon::PackUpdate() {
    if (setUp_) StopRoutine(setUp_);
    setUp_ = StartRoutine(SetUp());
}

// Works on psd, so the answer is as old as the last SetUp; before the first one the list is empty
// and the result false.
bool DailyOfferIcon::IsAnyOfferAvailable() const {
    return std::any_of(psd.Pack.begin(), psd.Pack.end(), dailypack::IsAvailable);
}

engine::Routine DailyOfferIcon::SetUp() {
    if (countDown_) StopRoutine(countDown_);
    // Started before the visibility check, so a hidden icon still gets its next refresh and can
    // come back.
    countDown_ = StartRoutine(CountDown());
    psd = dailypack::ReadOrDraw({pool1, pool2, pool3}, dailypack::kIconBands, Level(), ToolHelper::ConvertToUnixTimeNow(),
                                engine::Random::Instance());
    if (Level() >= dailypack::kIconFirstLevel && IsAnyOfferAvailable()) {
        // In the in-game merge case `go` is left as it is, neither shown nor hidden.
        if (!isInGameMerge) Show(go, true);
        co_await engine::NextFrame();
    } else {
        Show(go, false);
    }
    setUp_ = 0;
}

engine::Routine DailyOfferIcon::CountDown() {
    return dailypack::CountDownToRefresh(countdownText, [this] {
        // Cleared first for the same reason as in the panel: SetUp must not stop the routine it is
        // called from.
        countDown_ = 0;
        PackUpdate();
    });
}

void DailyOfferIcon::OnClick() {
    if (engine::Templates::Exists(PanelPackTemplates)) engine::Templates::Instantiate(PanelPackTemplates);
    else engine::Log().error("daily pack: the panel template \"{}\" is missing", PanelPackTemplates);
}

// ---- Frame ----

void DailyPackPanelController::OnBtnCloseClick() {
    if (closing_) return;
    // The object stays for another 0.5 s while the animation plays; the flag keeps a second press
    // from restarting it.
    closing_ = true;
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    engine::Engine::Get().Destroy(&gameObject(), 0.5);
}

void DailyPackPanelController::OnBtnShopClick() {
    OnBtnCloseClick();
    // The shop opens once the panel has started to go, on real time so a paused game still gets
    // there; the top bar outlives the panel, so it runs the wait.
    if (auto* bar = TopBarController::Find())
        bar->StartRoutine([](engine::Handle<TopBarController> b) -> engine::Routine {
            // The handle comes in as a parameter, not a capture: parameters are copied into the
            // coroutine's frame, while captures would die with the temporary lambda before the
            // wait is over.
            co_await engine::WaitRealtime(0.3);
            if (auto* top = b.Get()) top->OnClickOpenShop("");
        }(engine::Handle<TopBarController>(bar)));
}

void RegisterDailyPackComponents() {
    using engine::Templates;
    Templates::Register<BoxElement>("BoxElement").Method("OnClick", &BoxElement::OnClick);
    using P = StarterPackController;
    // Only what a template sets is registered; packsActive is filled by SetUp at run time.
    Templates::Register<P>("StarterPackController")
        .Field("pool1", &P::pool1)
        .Field("pool2", &P::pool2)
        .Field("pool3", &P::pool3)
        .Field("countdownText", &P::countdownText)
        .Field("IsPanel", &P::IsPanel);
    using I = DailyOfferIcon;
    Templates::Register<I>("DailyOfferIcon")
        .Field("isInGameMerge", &I::isInGameMerge)
        .Field("PanelPackTemplates", &I::PanelPackTemplates)
        .Field("go", &I::go)
        .Field("pool1", &I::pool1)
        .Field("pool2", &I::pool2)
        .Field("pool3", &I::pool3)
        .Field("countdownText", &I::countdownText)
        .Method("OnClick", &I::OnClick);
    using F = DailyPackPanelController;
    Templates::Register<F>("DailyPackPanelController")
        .Method("OnBtnCloseClick", &F::OnBtnCloseClick)
        .Method("OnBtnShopClick", &F::OnBtnShopClick);
}

}  // namespace game
