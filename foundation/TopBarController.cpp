/*
 * Runs the top bar: level, balances, energy refill, gem dot, buttons and the props that fly to the
 * counters. Start paints the bar and subscribes to two messages; Handle answers both with
 * UpdateStatus, which repaints from DataController. Update does the timed work, refilling energy
 * and rechecking the dot. The SpawnEarn functions launch flights along FlyPath curves, and for
 * gold, rubies and energy AnimateCounter then runs the label to the balance DataController holds.
 * Tween callbacks go through handles, since the bar or a flight can be gone before they run.
 */
#include "foundation/TopBarController.h"
#include "records/ContentIds.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/EnergyRules.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/ItemWidgets.h"

#include <charconv>
#include <cmath>

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {
constexpr int kLastLevelBeforeShop = 4;    // the shop and the gem dot start above this level
constexpr int kLastLevelBeforeEnergy = 3;  // the energy button starts above this level

double Now() { return ToolHelper::ConvertToUnixTimeNow(); }

// The whole label must be one integer that fits an int: "12 K", an empty text or too large a value
// gives 0. AnimateCounter starts counting from the result.
int ShownNumber(const engine::ui::Text* label) {
    if (!label) return 0;
    int n = 0;
    const std::string& t = label->text;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || p != t.data() + t.size()) return 0;  // nothing shown yet counts from 0
    return n;
}

void Play(const std::string& clip) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

GameObject* Create(const std::string& templateName) {
    if (!engine::Templates::Exists(templateName)) return nullptr;
    return engine::Templates::Instantiate(templateName);
}
}  // namespace

// ---- Flights ----

Vec2 FlyPath::PointAt(float t) const {
    // A cubic curve whose control points sit on the incoming tangents: the first point's incoming
    // tangent mirrored out of it, the second point's incoming tangent before it.
    const Vec2 c1{from.x - tangent0.x, from.y - tangent0.y};
    // Positive offsets make the curve leave to the left and come in from the right. With from.x =
    // 0, to.x = 10 and offsets 3 and 4, the control points are at -3 and 14, and t = 0.5 gives
    // 0.375 * -3 + 0.375 * 14 + 0.125 * 10 = 5.375.
    const Vec2 c2{to.x + tangent1.x, to.y + tangent1.y};
    const float u = 1 - t;
    // The weights add up to 1, and t = 0 gives `from` and t = 1 gives `to`, whatever the tangents
    // are.
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * from.x + b * c1.x + c * c2.x + d * to.x, a * from.y + b * c1.y + c * c2.y + d * to.y};
}

// ---- Finding and mounting ----

TopBarController* TopBarController::Find() { return engine::FindObjectOfType<TopBarController>(); }

TopBarController* TopBarController::Mount() {
    GameObject* root = engine::Templates::Instantiate("TopBar");
    return root ? root->GetComponentInChildren<TopBarController>() : nullptr;
}

// ---- Life ----

void TopBarController::Start() {
    auto* dc = DataController::Instance();
    if (dc && dc->isFinishGame() && Now() > dc->ComingSoonCanvasCoolDown && engine::Templates::Exists(ComIngSoonCanvas))
        StartRoutine(ShowComingSoon());
    SetGauge();
    UpdateStatus();
    if (auto* bus = MessageManager::Instance()) {
        dataChange_ = bus->Subscribe(QelMessageType::OnDataChange, this);
        gainExp_ = bus->Subscribe(QelMessageType::OnGainExp, this);
    }
    CheckNotification();
}

void TopBarController::OnDestroy() {
    dataChange_.Reset();
    gainExp_.Reset();
}

engine::Routine TopBarController::ShowComingSoon() {
    co_await engine::WaitSeconds(1.0);
    if (!Create(ComIngSoonCanvas)) co_return;
    // Set only once the canvas was created; if nothing came of it, the canvas stays due for a
    // later Start.
    if (auto* dc = DataController::Instance()) dc->ComingSoonCanvasCoolDown = Now() + kComingSoonCoolDown;
}

engine::Routine TopBarController::ShowKitchenTutorial() {
    co_await engine::WaitSeconds(0.1);
    // Cleared before the checks below, because an early exit must leave UpdateStatus free to start
    // this routine again.
    kitchenPending_ = false;
    auto* dc = DataController::Instance();
    // The reveal lifts a cloud of the room: it waits for the room's main screen, free of other
    // tutorials (a queued one would be lost if the player left the room first); the next refresh
    // there asks again.
    if (!dc || dc->IsDoneTutorial(content::kTutKitchen) || !Service<IRoomScreen>::Get().IsMainScreenOpen() ||
        Service<IBoardHosts>::Get().IsTutorialOpen())
        co_return;
    // Recorded before the tutorial opens, so a refresh that happens during the opening finds it
    // done and starts no second one.
    dc->AddDoneTutorial(content::kTutKitchen);
    Service<IBoardHosts>::Get().ShowTutorial(content::kTutKitchen);
}

void TopBarController::Handle(const Message& message) {
    UpdateStatus();
    if (message.type != QelMessageType::OnGainExp) return;
    auto* dc = DataController::Instance();
    Play(dc && dc->CanLevelUp() ? sfxLvUpAvailable : sfxCollectExperience);
}

void TopBarController::SetGauge() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    float fill = 1;
    // The fill is the part still missing: progress 0.75 gives 0.25, and the glow lights when the
    // fill is exactly 0. A level without data keeps the fill at 1 and the glow off.
    if (dc->GetPlayerLevelData(dc->Level())) fill = 1 - dc->GetTaskLevelProgress();
    if (auto* img = TaskLevelProgress.Get()) img->fillAmount = fill;
    if (GameObject* glow = effCanLevelUp.Get()) glow->SetActive(dc->GetPlayerLevelData(dc->Level()) && fill == 0);
}

void TopBarController::UpdateStatus() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const int level = dc->Level();
    if (auto* t = levelText.Get()) t->text = std::to_string(level);
    // Steps whose template is not part of the game yet are skipped until it is.
    if (!dc->IsDoneTutorial(content::kTutKitchen) && level >= 3 && !kitchenPending_ && engine::Templates::Exists(KitchenTUT) &&
        Service<IRoomScreen>::Get().IsMainScreenOpen()) {
        // Holds off further requests during the routine's 0.1 second wait; several messages in
        // that time would otherwise each start one.
        kitchenPending_ = true;
        StartRoutine(ShowKitchenTutorial());
    }
    // One copy at a time: a refresh while the step is on screen does not stack another.
    if (!dc->IsDoneTutorial(content::kTutCloud2) && level == 5 && !cloud3_) cloud3_ = Create(Cloud3TUT);
    if (auto* t = goldText.Get()) t->text = std::to_string(dc->Gold());
    if (auto* t = rubyText.Get()) t->text = std::to_string(dc->Gem());
    if (auto* t = energyText.Get()) t->text = std::to_string(dc->Energy());
    SetGauge();
    ActiveUnlimitedEnergyUI(dc->IsInfinityEnergy);
}

void TopBarController::ActiveUnlimitedEnergyUI(bool on) {
    if (GameObject* g = goUnlimitedEnergy.Get()) g->SetActive(on);
    if (GameObject* g = goEnergyNormal.Get()) g->SetActive(!on);
}

void TopBarController::Update() {
    const double now = engine::Time::time();
    // The stamp is set to the current time rather than moved on by 1, so a long frame leads to one
    // call and not to several in a row to catch up.
    if (now - timeStamp > 1) {
        timeStamp = now;
        RegenerateEnergy();
    }
    if (now - notiTimeStamp > kDotPeriod) {
        notiTimeStamp = now;
        CheckNotification();
    }
}

void TopBarController::RegenerateEnergy() {
    auto* dc = DataController::Instance();
    if (!dc || !dc->isInitData) return;
    if (dc->IsInfinityEnergy) {
        if (auto* t = unlimitedEnergyCountDownText.Get()) t->text = ToolHelper::GetTextTime(dc->GetInfinityEnergyRemain());
        return;
    }
    auto* countdown = energyCountDownText.Get();
    // The stamp is left as it is here. The hidden countdown is switched on again below once energy
    // is under the cap.
    if (dc->Energy() >= EnergyRegeneration::kCap) {
        if (countdown) countdown->gameObject().SetActive(false);
        return;
    }
    GameData& record = dc->GetGameData();
    const auto r = EnergyRegeneration::Compute(dc->Energy(), record.EnergyTimeStamp, Now());
    if (r.credited) {
        // Compute returns the new total, but AddEnergy takes a difference: with 40 held and a
        // result of 42, 2 is added.
        dc->AddEnergy(r.energy - dc->Energy(), true);
        // The message comes back through Handle, which repaints the energy label; this method
        // writes only the countdown texts.
        if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    }
    dc->GetGameData().EnergyTimeStamp = r.stamp;
    if (countdown) {
        countdown->gameObject().SetActive(true);
        countdown->text = ToolHelper::GetTextTime(r.secondsToNext);
    }
}

void TopBarController::CheckNotification() {
    GameObject* dot = gemNotification.Get();
    if (!dot) return;
    auto* dc = DataController::Instance();
    auto& ads = Service<IAds>::Get();
    // A missing key counts as 1, so the dot is allowed until OnClickOpenShop stores 0. Without a
    // DataController it stays hidden.
    const bool show = engine::Settings::Instance().GetInt(kNotificationKey, 1) == 1 && ads.CanShowAds("Ad_Gem") &&
                      ads.IsRewardVideoAdsReady() && dc && dc->Level() > kLastLevelBeforeShop;
    dot->SetActive(show);
}

// ---- Buttons ----

void TopBarController::OnClickOpenShop(const std::string& focusRegion) {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() <= kLastLevelBeforeShop) return;
    // Stored before CheckNotification runs below, so the dot goes out with this click instead of
    // at the next timed check.
    engine::Settings::Instance().SetInt(kNotificationKey, 0);
    Service<IShopPanels>::Get().OpenShop(focusRegion);
    CheckNotification();
}

void TopBarController::OnClickEnergyBtn() {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() <= kLastLevelBeforeEnergy) return;
    Service<IShopPanels>::Get().OpenEnergyPanel();
}

void TopBarController::OnClickCashExchange() { Service<IShopPanels>::Get().OpenCashExchange(); }

void TopBarController::OnClickLevelBtn() {
    if (Service<IRoomScreen>::Get().IsDecorationSkinPanelOpen()) return;
    Service<ILevelPanel>::Get().Open();
}

// Hides nothing itself: it creates the Cloud4TUT step, at level 7 only, while kTutCloud3 is not
// done and cloud4_ holds no earlier copy.
void TopBarController::HideCloud3() {
    auto* dc = DataController::Instance();
    if (!dc || dc->IsDoneTutorial(content::kTutCloud3) || dc->Level() != 7 || cloud4_) return;
    cloud4_ = Create(Cloud4TUT);
}

// ---- Fly-to-counter effects ----

Vec2 TopBarController::GoldTarget() const { return tfGold ? engine::ui::WorldPosition(*tfGold) : Vec2{}; }
Vec2 TopBarController::RubyTarget() const { return tfRuby ? engine::ui::WorldPosition(*tfRuby) : Vec2{}; }
Vec2 TopBarController::EnergyTarget() const {
    auto* dc = DataController::Instance();
    const auto& target = dc && dc->IsInfinityEnergy ? tfUnlimitEnergy : tfEnergy;
    return target ? engine::ui::WorldPosition(*target) : Vec2{};
}

// This form plays the sound and aims at the bar's own icon, then calls the form with an explicit
// destination, which plays none. The ruby and energy pairs work the same way.
void TopBarController::SpawnEarnGoldEffect(Vec2 from, int amount) {
    Play("sfx_collect_coins");
    SpawnEarnGoldEffect(from, GoldTarget(), amount);
}
void TopBarController::SpawnEarnRubyEffect(Vec2 from, int amount) {
    Play("sfx_collect_gems");
    SpawnEarnRubyEffect(from, RubyTarget(), amount);
}
void TopBarController::SpawnEarnEnergyEffect(Vec2 from, int amount) {
    Play("sfx_collect_energy");
    SpawnEarnEnergyEffect(from, EnergyTarget(), amount);
}
void TopBarController::SpawnEarnUnlimitEnergyEffect(Vec2 from) {
    Play("sfx_collect_energy");
    SpawnEarnUnlimitEnergyEffect(from, tfEnergy ? engine::ui::WorldPosition(*tfEnergy) : Vec2{});
}

// `amount` only decides how many props fly. The counter runs to the balance held at the time of
// this call, so a reward has to be credited first for the label to count up to it.
void TopBarController::SpawnEarnGoldEffect(Vec2 from, Vec2 to, int amount) {
    Fly(from, to, amount, goldPropTemplate);
    AnimateCounter(Counter::Gold);
}
void TopBarController::SpawnEarnRubyEffect(Vec2 from, Vec2 to, int amount) {
    Fly(from, to, amount, rubyPropTemplate);
    AnimateCounter(Counter::Ruby);
}
void TopBarController::SpawnEarnEnergyEffect(Vec2 from, Vec2 to, int amount) {
    Fly(from, to, amount, energyPropTemplate);
    AnimateCounter(Counter::Energy);
}

// One prop flies and no number counts; the display switches on arrival. The handle covers a bar
// destroyed during the flight.
void TopBarController::SpawnEarnUnlimitEnergyEffect(Vec2 from, Vec2 to) {
    engine::Handle<TopBarController> self(this);
    SpawnPath(from, to, unlimitEnergyPropTemplate, 1.0, [self] {
        if (auto* bar = self.Get()) bar->ActiveUnlimitedEnergyUI(true);
    });
}

FlyPath* TopBarController::SpawnPath(Vec2 from, Vec2 to, const std::string& propTemplate, double duration,
                                     std::function<void()> onArrive) {
    GameObject* layer = flyLayer ? flyLayer.Get() : &gameObject();
    // Each flight has an object of its own that holds the path and, as a child, the sprite, so
    // destroying it on arrival removes both.
    GameObject* spline = GameObject::Create("spline", layer);
    spline->transform.sizeDelta = {0, 0};
    auto* path = spline->AddComponent<FlyPath>();
    const float unit = kReferenceUnitsPerWorldUnit * engine::ui::WorldMatrix(*layer).ScaleX();
    auto& random = engine::Random::Instance();
    path->from = from;
    path->to = to;
    // Range leaves out its upper bound, as GetRandomInList relies on, so the offsets are 0 to 10
    // and 0 to 11 units, sideways only. The random bend separates props that share both end
    // points.
    path->tangent0 = {static_cast<float>(random.Range(0, 11)) * unit, 0};
    path->tangent1 = {static_cast<float>(random.Range(0, 12)) * unit, 0};
    path->duration = duration;
    GameObject* sprite = engine::Templates::Instantiate(propTemplate, spline);
    if (sprite) {
        sprite->transform.localRotation = 0;
        sprite->transform.localPosition.z = -0.1f;
        engine::ui::SetWorldPosition(*sprite, from);
        path->sprite = sprite;
    }
    // The tween callbacks run after this function has returned, so they hold handles and check
    // them before each use.
    engine::Handle<FlyPath> h(path);
    engine::Handle<GameObject> hs(spline);
    engine::Tweens::Value(0, 1, duration, [h](float t) {
        FlyPath* p = h.Get();
        if (!p) return;
        if (GameObject* s = p->sprite.Get()) engine::ui::SetWorldPosition(*s, p->PointAt(t));
    })->SetEase(engine::Ease::InOutQuint).SetTarget(spline).OnComplete([hs, onArrive] {
        if (onArrive) onArrive();
        if (GameObject* s = hs.Get()) engine::Engine::Get().Destroy(s);
    });
    return path;
}

void TopBarController::Fly(Vec2 from, Vec2 to, int amount, const std::string& propTemplate) {
    // Zero or a negative amount launches nothing. The props start together but each takes 0.1
    // second longer, so three of them land after 1.0, 1.1 and 1.2 seconds.
    const int n = std::min(amount, kCountersFlying);
    for (int i = 0; i < n; ++i) SpawnPath(from, to, propTemplate, 1.0 + 0.1 * i);
}

void TopBarController::AnimateCounter(Counter which) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    engine::TweenPtr* handle = &CoinTweentext;
    engine::Handle<engine::ui::Text> label = goldText;
    int target = dc->Gold();
    double seconds = kCounterSeconds;
    if (which == Counter::Ruby) {
        handle = &GemTweentext;
        label = rubyText;
        target = dc->Gem();
    } else if (which == Counter::Energy) {
        handle = &EnergyTweentext;
        label = energyText;
        target = dc->Energy();
        seconds = kEnergyCounterSeconds;
    }
    // The handle is kept only until the tween takes its first step, so this drops a count still
    // waiting out kCounterDelay. Two rewards in quick succession then end in one count to the
    // newer balance.
    if (*handle) (*handle)->Kill();
    handle->reset();
    // Counting starts from the number on screen, so the label does not jump. If UpdateStatus has
    // already painted the new balance, start and target are equal and nothing visibly moves.
    const int shown = ShownNumber(label.Get());
    engine::Handle<TopBarController> self(this);
    *handle = engine::Tweens::Value(static_cast<float>(shown), static_cast<float>(target), seconds,
                                    [label, self, handle](float v) {
                                        if (auto* t = label.Get()) t->text = std::to_string(std::lround(v));
                                        // Once it counts, a new effect no longer stops it.
                                        if (self) handle->reset();
                                    });
    (*handle)->SetDelay(kCounterDelay).SetTarget(&gameObject());
}

// ---- Registration ----

void RegisterTopBarComponents() {
    using engine::Templates;
    using T = TopBarController;
    // The strings are the names templates use for fields and button actions, so both sides must
    // change together. OnClickOpenShop takes an argument, so two wrappers supply it: an empty
    // region and "GemsShop".
    Templates::Register<T>("TopBarController")
        .Field("levelText", &T::levelText)
        .Field("goldText", &T::goldText)
        .Field("rubyText", &T::rubyText)
        .Field("energyText", &T::energyText)
        .Field("energyCountDownText", &T::energyCountDownText)
        .Field("unlimitedEnergyCountDownText", &T::unlimitedEnergyCountDownText)
        .Field("TaskLevelProgress", &T::TaskLevelProgress)
        .Field("effCanLevelUp", &T::effCanLevelUp)
        .Field("goEnergyNormal", &T::goEnergyNormal)
        .Field("goUnlimitedEnergy", &T::goUnlimitedEnergy)
        .Field("goStarterPackIcon", &T::goStarterPackIcon)
        .Field("gemNotification", &T::gemNotification)
        .Field("tfGold", &T::tfGold)
        .Field("tfRuby", &T::tfRuby)
        .Field("tfEnergy", &T::tfEnergy)
        .Field("tfUnlimitEnergy", &T::tfUnlimitEnergy)
        .Field("flyLayer", &T::flyLayer)
        .Field("goldPropTemplate", &T::goldPropTemplate)
        .Field("rubyPropTemplate", &T::rubyPropTemplate)
        .Field("energyPropTemplate", &T::energyPropTemplate)
        .Field("unlimitEnergyPropTemplate", &T::unlimitEnergyPropTemplate)
        .Field("KitchenTUT", &T::KitchenTUT)
        .Field("Cloud3TUT", &T::Cloud3TUT)
        .Field("Cloud4TUT", &T::Cloud4TUT)
        .Field("ComIngSoonCanvas", &T::ComIngSoonCanvas)
        .Field("sfxCollectExperience", &T::sfxCollectExperience)
        .Field("sfxLvUpAvailable", &T::sfxLvUpAvailable)
        .Method("OnClickOpenShop", std::function<void(T&)>([](T& t) { t.OnClickOpenShop(""); }))
        .Method("OnClickOpenGemShop", std::function<void(T&)>([](T& t) { t.OnClickOpenShop("GemsShop"); }))
        .Method("OnClickEnergyBtn", &T::OnClickEnergyBtn)
        .Method("OnClickCashExchange", &T::OnClickCashExchange)
        .Method("OnClickLevelBtn", &T::OnClickLevelBtn);
    // Registered without fields, because SpawnPath fills in each path in code.
    Templates::Register<FlyPath>("FlyPath");
}

}  // namespace game
