/*
 * Shows rewards as icons flying from where they were earned to a top bar counter, the waiting
 * queue or the play button. Methods that also grant the reward credit DataController first and
 * animate afterwards, so the balance never depends on an icon arriving. Most paths then meet in
 * Icon, which creates the flyer, and FlyTo, which gives it a target or the corner point.
 * ShowGranted, SpawnRewardExp, SpawnEventItemReward and SpawnItemFly only animate, so their
 * callers must have done the crediting.
 */
#include "progression/UIController.h"
#include "board/ListItemInfoPanelController.h"
#include "board/BoardPlay.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/TopBarController.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/ItemWidgets.h"
#include "progression/ItemDoneTaskController.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {
// TypeOfUnit produces these ids and GetFlyAnimationTarget maps them to counters, so the two must
// stay in step.
constexpr int kEnergyType = 202, kCoinType = 204, kGemType = 206;

// The member pointer selects which counter to look up. Null when there is no top bar or the label
// is not set; FlyTo then uses the corner.
GameObject* LabelObject(engine::Handle<engine::ui::Text> TopBarController::*label) {
    auto* bar = TopBarController::Find();
    if (!bar) return nullptr;
    auto* text = (bar->*label).Get();
    return text ? &text->gameObject() : nullptr;
}

// Runs when an icon lands, by which time the player may have left the board, hence the test.
void RefreshQueue() {
    if (auto& board = Service<BoardPlay>::Get(); board.IsLoaded()) board.InitInQueueItem();
}

// Other kinds, such as Queued, give 0, which GetFlyAnimationTarget sends on to ItemTarget.
int TypeOfUnit(const GrantedUnit& unit) {
    switch (unit.kind) {
        case GrantedUnit::Kind::Coin: return kCoinType;
        case GrantedUnit::Kind::Gem: return kGemType;
        case GrantedUnit::Kind::Energy: return kEnergyType;
        default: return 0;
    }
}
}  // namespace

// For a screen from -960 to 960 across and -540 to 540 up, this gives x = -960 + 0.15 * 1920 =
// -672 and y = -540 + 0.1 * 1080 = -432.
Vec2 ItemCornerPoint() {
    const auto r = engine::ui::ScreenWorldRect();
    return {r.xMin + 0.15f * r.width(), r.yMin + 0.1f * r.height()};
}

UIController* UIController::Instance() { return engine::FindObjectOfType<UIController>(); }

void UIController::Start() { ShowAllMainMenuUI(); }

// Without a source object the flight starts at this controller's own position.
Vec2 UIController::From(GameObject* from) const {
    return engine::ui::WorldPosition(from ? *from : gameObject());
}

// Moves the point by a random amount on each axis so that several icons do not overlap exactly.
// The spread follows this object's world scale and so grows and shrinks with the interface.
Vec2 UIController::Jittered(Vec2 p) const {
    auto& random = engine::Random::Instance();
    const float unit = kReferenceUnitsPerWorldUnit * engine::ui::WorldMatrix(gameObject()).ScaleX();
    return {p.x + random.Range(-1.0f, 1.0f) * unit, p.y + random.Range(-1.0f, 1.0f) * unit};
}

ItemDoneTaskController* UIController::Icon(Vec2 at) {
    return ItemDoneTaskController::Spawn(flyLayer ? flyLayer.Get() : &gameObject(), at);
}

// A coin, gem or energy type whose label is missing gives null, not the item target: those icons
// go to the corner and never to the queue.
GameObject* UIController::GetFlyAnimationTarget(int itemTypeId) const {
    switch (itemTypeId) {
        case kGemType: return LabelObject(&TopBarController::rubyText);
        case kCoinType: return LabelObject(&TopBarController::goldText);
        case kEnergyType: return LabelObject(&TopBarController::energyText);
        default: break;
    }
    return ItemTarget();
}

GameObject* UIController::ItemTarget() const {
    // The overlay outlives the scenes, so the targets are looked up when unset (the room sets its
    // own on entry).
    auto& board = Service<BoardPlay>::Get();
    // On the board a button set on this controller takes precedence over the one the board
    // reports.
    if (board.IsLoaded()) return tfInQueue ? tfInQueue.Get() : board.QueueTarget();
    return MainMenuItemTarget ? MainMenuItemTarget.Get() : goBtnPlay.Get();
}

// The callback stands for what happens on arrival, so callers can rely on it even when no icon
// could be made; it then runs at once.
void UIController::FlyTo(ItemDoneTaskController* icon, const std::string& key, GameObject* target,
                         std::function<void()> callback) {
    if (!icon) {
        if (callback) callback();  // no icon to show: what arrival does still happens
        return;
    }
    if (target)
        icon->SetUpData(key, target, std::move(callback), true);
    else
        icon->SetUpData(key, ItemCornerPoint(), std::move(callback));
}

void UIController::FlyUnit(const GrantedUnit& unit, Vec2 from, bool /*jitter*/) {
    const bool queued = unit.kind == GrantedUnit::Kind::Queued;
    // Only a queued item needs work on landing, to redraw the queue; for the other kinds the
    // flight is just for show.
    FlyTo(Icon(from), unit.key, GetFlyAnimationTarget(TypeOfUnit(unit)), queued ? std::function<void()>(RefreshQueue) : nullptr);
}

void UIController::SpawnReward(const std::string& rewardID, GameObject* from, bool jitter) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const auto unit = RewardGranter(*dc).CreditRewardUnit(rewardID);
    // When the granter returns no unit for this id, nothing flies.
    if (unit) FlyUnit(*unit, From(from), jitter);
}

// Coins, gems and energy use the top bar's own effects, which take the whole amount, while other
// units fly as single icons. Without a top bar the amounts are not shown, but they were credited
// before the report got here.
void UIController::ShowGranted(const GrantReport& report, GameObject* from) {
    auto* bar = TopBarController::Find();
    const Vec2 start = From(from);
    for (const auto& unit : report.units) {
        const bool amountKey = unit.key == "Coin" || unit.key == "Gem" || unit.key == "Energy";
        if (!amountKey) {
            FlyUnit(unit, start, true);
            continue;
        }
        if (!bar) continue;
        if (unit.key == "Coin") bar->SpawnEarnGoldEffect(Jittered(start), unit.amount);
        else if (unit.key == "Gem") bar->SpawnEarnRubyEffect(Jittered(start), unit.amount);
        else bar->SpawnEarnEnergyEffect(Jittered(start), unit.amount);
    }
}

void UIController::SpawnTaskReward(const GameTask& task, GameObject* from) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    ShowGranted(RewardGranter(*dc).CreditTaskRewards(task), from);
}

// Shows the icon only; no experience is added here.
void UIController::SpawnRewardExp(GameObject* from, bool jitter) {
    FlyTo(Icon(From(from)), "Exp", LabelObject(&TopBarController::levelText), nullptr);
    (void)jitter;
}

void UIController::SpawnEventToken(const std::string& tokenId, GameObject* from) {
    SpawnReward(tokenId, from ? from : &gameObject(), true);
}

// An amount of 25 gives 10 icons, the cap, and an amount of 0 or less gives none. Every icon
// carries its own copy of the callback, so it can run up to ten times, or not at all when there
// are no icons; it must not assume a single call.
void UIController::SpawnEventItemReward(const std::string& rewardId, int amount, GameObject* from, GameObject* to,
                                        std::function<void()> callback) {
    const int n = std::min(amount, kMaxEventIcons);
    for (int i = 0; i < n; ++i) FlyTo(Icon(Jittered(From(from))), rewardId, to, callback);
}

void UIController::SpawnItemFly(const std::string& itemId, Vec2 start, GameObject* target) {
    auto* icon = Icon(start);
    if (!icon) return;
    if (target)
        icon->SetUpDataCustome(itemId, target, nullptr, true);
    else
        icon->SetUpDataCustome(itemId, ItemCornerPoint(), nullptr, true);
}

// The full amount is credited at once and a single icon flies, whatever the amount. Without a
// DataController there is neither credit nor icon.
void UIController::SpawnRewardCoin(int amount, GameObject* from, bool jitter) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    dc->SetGold(dc->Gold() + amount);
    FlyUnit({GrantedUnit::Kind::Coin, "Coin", amount}, From(from), jitter);
}

void UIController::SpawnRewardGem(int amount, GameObject* from, bool jitter) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    dc->SetGem(dc->Gem() + amount);
    FlyUnit({GrantedUnit::Kind::Gem, "Gem", amount}, From(from), jitter);
}

void UIController::SpawnRewardEnergy(int amount, GameObject* from, bool jitter) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Energy is added through AddEnergy rather than by setting a new total as for coins and gems.
    dc->AddEnergy(amount, true);
    FlyUnit({GrantedUnit::Kind::Energy, "Energy", amount}, From(from), jitter);
}

// The item enters the queue data before the icon starts, so it is kept even if the flight is cut
// short; the visible queue is refreshed on landing.
void UIController::SpawnItemReward(const std::string& itemId, GameObject* from, bool /*jitter*/) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    IngameItemData item;
    item.ID = itemId;
    dc->AddItemInQueue(std::move(item), false);
    FlyTo(Icon(From(from)), itemId, ItemTarget(), RefreshQueue);
}

void UIController::ShowLisItemByItemTypeID(const std::string& itemId) { ListItemInfoPanelController::Spawn(itemId); }

void UIController::ShowBuyEnergy() { Service<IShopPanels>::Get().OpenEnergyPanel(); }

namespace {
// Animators that are not set are skipped, so a screen can leave out the menus it does not have.
void PlayState(const engine::Handle<engine::Animator>& animator, const char* state) {
    if (auto* a = animator.Get()) a->Play(state);
}
}  // namespace

void UIController::ShowAllMainMenuUI(bool /*ignoreTopMenu*/) {
    PlayState(AniLeft, "LeftOn");
    PlayState(AniRight, "RightOn");
    PlayState(AniBotLeft, "BottomLeftOn");
    PlayState(AniBotRight, "BottomRightOn");
    PlayState(AniTopRight, "TopLeftOn");
}

// Plays the Off counterpart of each state in ShowAllMainMenuUI; an animator added to one belongs
// in the other too.
void UIController::HideAllMainMenuUI(bool /*ignoreTopMenu*/) {
    PlayState(AniLeft, "LeftOff");
    PlayState(AniRight, "RightOff");
    PlayState(AniBotLeft, "BottomLeftOff");
    PlayState(AniBotRight, "BottomRightOff");
    PlayState(AniTopRight, "TopLeftOff");
}

}  // namespace game
