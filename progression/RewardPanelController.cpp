/*
 * Shows a list of rewards as rows of elements and, when closed, plays each element's arrival at
 * the top bar or the waiting queue. Content comes in by one of two ways: Spawn stores a pack that
 * Start lays out, or SetUpData credits a list and lays it out at once; laidOut_ keeps Start from
 * repeating that layout. Layout fills activeRewardElements, and CloseRoutine later walks the same
 * list in order. OnClickClose, reached by button or back key, starts that routine once, and the
 * routine ends by destroying the whole popup.
 */
#include "progression/RewardPanelController.h"
#include "foundation/BackKey.h"
#include "board/BoardPlay.h"

#include "records/ItemId.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TopBarController.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/ItemWidgets.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardGranter.h"
#include "progression/UIController.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {
// Item types that CloseRoutine tells apart: 202 flies as an energy amount read from the table, 210
// as one unlimited-energy effect per unit. 211 takes the same path as ordinary items.
constexpr int kEnergyType = 202, kUnlimitedType = 210, kSlotType = 211;

// A zero vector means "no target given". The exact comparison is enough because OnClickClose
// assigns the zeros outright and no arithmetic touches them.
bool IsZero(Vec2 v) { return v.x == 0 && v.y == 0; }

// Shifts a point by up to one world unit on each axis, scaled like the object it belongs to: at a
// world scale of 0.5 the shift is at most half of kReferenceUnitsPerWorldUnit.
Vec2 Jitter(Vec2 p, const GameObject& near) {
    auto& random = engine::Random::Instance();
    const float unit = kReferenceUnitsPerWorldUnit * engine::ui::WorldMatrix(near).ScaleX();
    return {p.x + random.Range(-1.0f, 1.0f) * unit, p.y + random.Range(-1.0f, 1.0f) * unit};
}
}  // namespace

// ---- RewardElement ----

GameObject* RewardElement::Spawn(const std::string& templateName, const KeyValue& reward, GameObject* parent) {
    // Null means the template gave no object. An object without a RewardElement is still returned
    // and kept by Layout; CloseRoutine passes over it later.
    GameObject* go = engine::Templates::Instantiate(templateName, parent);
    if (!go) return nullptr;
    auto* element = go->GetComponent<RewardElement>();
    if (!element) return go;
    element->reward = reward;
    // The amount is shown as the raw text of the entry; it becomes a number only in CloseRoutine.
    if (auto* amount = element->rewardAmount.Get()) amount->text = "x" + reward.Value;
    if (auto* icon = element->rewardIcon.Get()) {
        // Currency keys show their currency picture (the atlas has no "icon_Coin").
        icon->sprite = ItemIconAtlas::Load(ItemDoneTaskController::IconName(reward.Key));
        // Without a picture the icon keeps the size set in its template.
        if (!icon->sprite.empty()) icon->SetNativeSize();
    }
    return go;
}

// The glow stays on until CloseRoutine reaches this element and calls DissableEffect.
void RewardElement::Start() {
    if (GameObject* glow = effect.Get()) glow->SetActive(true);
}

void RewardElement::DissableEffect() {
    if (GameObject* glow = effect.Get()) glow->SetActive(false);
}

std::string RewardElement::GetSprite() const { return rewardIcon ? rewardIcon->sprite : std::string(); }

// ---- ItemProp ----

GameObject* ItemProp::Spawn(const std::string& templateName, Vec2 position, const std::string& itemId, GameObject* parent) {
    // The position is in world space and is set after parenting, so the parent's own placement
    // does not shift the sprite.
    GameObject* go = engine::Templates::Instantiate(templateName, parent);
    if (!go) return nullptr;
    go->transform.localRotation = 0;
    engine::ui::SetWorldPosition(*go, position);
    if (auto* prop = go->GetComponent<ItemProp>()) {
        prop->itemId = itemId;
        if (auto* icon = prop->icon.Get()) icon->sprite = ItemIconAtlas::Load("icon_" + itemId);
    }
    return go;
}

// ---- RewardPanelController ----

RewardPanelController* RewardPanelController::Spawn(const std::string& templateName, const Pack& pack) {
    // The panel component may sit below the template's root, which is why CloseRoutine climbs to
    // the topmost parent before destroying. Callers must expect null.
    GameObject* go = engine::Templates::Instantiate(templateName);
    if (!go) return nullptr;
    auto* panel = go->GetComponentInChildren<RewardPanelController>();
    if (panel) panel->pack = pack;
    return panel;
}

void RewardPanelController::Start() {
    // The back key holds a handle, not a raw pointer, so a press after the popup is gone does
    // nothing.
    engine::Handle<RewardPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
    // SetUpData also fills pack.Items, so without the laidOut_ test a popup set up before its
    // start would show every reward twice.
    if (!laidOut_ && !pack.Items.empty()) Layout(pack.Items);
}

// With 8 items and 2 rows, items 0 to 2 go to row 0 and items 3 to 7 to row 1: 6 / 3 is 2, cut to
// 1. The test for no rows comes first because rows - 1 would wrap round to a huge number.
size_t RewardPanelController::RowOf(size_t index, size_t rows, bool oneRow) {
    if (oneRow || rows == 0) return 0;
    // Rows of three; more items than the rows hold go to the last row.
    return std::min(index / 3, rows - 1);
}

void RewardPanelController::Layout(const std::vector<KeyValue>& items) {
    laidOut_ = true;
    const size_t rows = rewardParents.size();
    if (rows == 0) {
        engine::Log().error("reward popup without a row container");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        GameObject* row = rewardParents[RowOf(i, rows, Is1Row)].Get();
        if (GameObject* element = RewardElement::Spawn(rewardElementTemplate, items[i], row))
            activeRewardElements.emplace_back(element);
    }
    // Runs after all elements are placed: rows that received something are switched on, empty ones
    // off.
    for (const auto& row : rewardParents)
        if (GameObject* r = row.Get()) r->SetActive(!r->children().empty());
}

// Call it once per popup: each call grants the list again and adds another set of elements.
void RewardPanelController::SetUpData(const std::vector<KeyValue>& items) {
    if (auto* dc = DataController::Instance()) RewardGranter(*dc).Grant(GrantFeature::Discovery, items);
    pack.Items = items;
    Layout(items);
}

void RewardPanelController::OnClickClose() {
    Vec2 coinTo{}, gemTo{}, energyTo{};
    // If the shop reports no counters, all three targets are reset to zero, and CloseRoutine then
    // uses the effects that take no target.
    if (!Service<IShopPanels>::Get().ShopCounterPositions(coinTo, gemTo, energyTo)) coinTo = gemTo = energyTo = {};
    if (hasClaimReward) return;
    // Set before the routine starts, so a second tap or a back key press during the flights cannot
    // replay them or queue the special item again.
    hasClaimReward = true;
    StartRoutine(CloseRoutine(coinTo, gemTo, energyTo));
}

void RewardPanelController::FlyItem(const std::string& itemId, int type, Vec2 p) {
    GameObject* layer = gameObject().parent() ? gameObject().parent() : &gameObject();
    GameObject* sprite = ItemProp::Spawn(itemPropTemplate, p, itemId, layer);
    if (!sprite) return;
    // The sprite outlives the popup: it belongs to the screen, not to the closing panel.
    if (auto* ui = UIController::Instance(); ui && ui->flyLayer) sprite->SetParent(ui->flyLayer.Get());
    const bool onBoard = Service<BoardPlay>::Get().IsLoaded();
    GameObject* target = nullptr;
    if (auto* ui = UIController::Instance()) target = ui->ItemTarget();
    (void)type;  // the inventory button has no screen object of its own yet: slots fly to the queue too
    // Without a target object from the UI the sprite flies to a fixed corner point instead.
    const Vec2 to = target ? engine::ui::WorldPosition(*target) : ItemCornerPoint();
    const Vec2 nudge = Jitter(p, *sprite);
    // Each leg reads its start when it begins, so the second picks up where the first ended.
    engine::Tweens::Move(sprite, nudge, 0.5)->SetEase(engine::Ease::InBack);
    // The timing adds up: 0.5 s of nudge, then 1.0 s of flight and shrinking, and the sprite is
    // destroyed at 1.5 s. Change one of these and the others must follow.
    engine::Tweens::Move(sprite, to, 1.0)->SetDelay(0.5).SetEase(engine::Ease::InBack);
    engine::Tweens::Scale(sprite, 0.5f * sprite->transform.localScale.x, 1.0)->SetDelay(0.5).SetEase(engine::Ease::OutQuint);
    engine::Engine::Get().Destroy(sprite, 1.5);
    if (onBoard) Service<BoardPlay>::Get().InitInQueueItem();
}

// The targets are passed by value because the routine outlives the OnClickClose call that started
// it.
engine::Routine RewardPanelController::CloseRoutine(Vec2 coinTo, Vec2 gemTo, Vec2 energyTo) {
    if (auto* a = animator.Get()) a->Play("Disappear");
    // Default tables, as a RewardGranter has when it is given none, so the energy shown agrees
    // with the energy credited by such a granter.
    const ItemAmountTables tables;
    // Each element played adds kElementGap: three take 3 × 0.2 s, and with kEndWait the popup goes
    // after 1.1 s. An item sprite started last, at 0.4 s, flies until 1.9 s and so needs a parent
    // outside the popup.
    for (const auto& handle : activeRewardElements) {
        GameObject* go = handle.Get();
        if (!go) continue;
        auto* element = go->GetComponent<RewardElement>();
        if (!element) continue;
        element->DissableEffect();
        const Vec2 p = engine::ui::WorldPosition(*go);
        const KeyValue reward = element->reward;
        const int value = DataController::SafeInt(reward.Value, "reward " + reward.Key);
        auto* bar = TopBarController::Find();
        // A currency entry makes one effect carrying its whole amount, while an item entry below
        // makes one per unit.
        if (reward.Key == "Coin" || reward.Key == "Gem" || reward.Key == "Energy") {
            if (bar) {
                const Vec2 from = Jitter(p, *go);
                if (reward.Key == "Coin") {
                    if (IsZero(coinTo)) bar->SpawnEarnGoldEffect(from, value);
                    else bar->SpawnEarnGoldEffect(from, coinTo, value);
                } else if (reward.Key == "Gem") {
                    if (IsZero(gemTo)) bar->SpawnEarnRubyEffect(from, value);
                    else bar->SpawnEarnRubyEffect(from, gemTo, value);
                } else if (IsZero(energyTo)) {
                    bar->SpawnEarnEnergyEffect(from, value);
                } else {
                    bar->SpawnEarnEnergyEffect(from, energyTo, value);
                }
            }
        } else if (const auto id = itemid::Parse(reward.Key)) {
            // A value of 0 or less shows nothing, but the element still takes its turn in the
            // sequence.
            for (int unit = 0; unit < value; ++unit) {
                if (id->ItemTypeID == kEnergyType) {
                    // A level the table does not hold is shown as 0 energy.
                    const int amount = tables.Amount(kEnergyType, id->ItemLevel).value_or(0);
                    if (bar) {
                        if (IsZero(energyTo)) bar->SpawnEarnEnergyEffect(p, amount);
                        else bar->SpawnEarnEnergyEffect(p, energyTo, amount);
                    }
                } else if (id->ItemTypeID == kUnlimitedType) {
                    // Credited by the grant itself; the popup only shows it arriving.
                    if (bar) bar->SpawnEarnUnlimitEnergyEffect(engine::ui::WorldPosition(gameObject()));
                } else {
                    // Queued once per unit and before FlyItem, because FlyItem asks a loaded board
                    // to run InitInQueueItem at once.
                    if (reward.Key == kSpecialItem)
                        if (auto* dc = DataController::Instance()) {
                            IngameItemData item;
                            item.ID = reward.Key;
                            dc->AddItemInQueue(std::move(item), true);
                        }
                    FlyItem(reward.Key, id->ItemTypeID == kSlotType ? kSlotType : id->ItemTypeID, p);
                }
            }
        } else {
            engine::Log().error("reward popup: '{}' is neither a currency nor an item id", reward.Key);
        }
        co_await engine::WaitSeconds(kElementGap);
    }
    co_await engine::WaitSeconds(kEndWait);
    // Set before the message goes out, so a listener that looks at isClose while handling it
    // already finds the popup closed.
    isClose = true;
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root);
}

void RegisterRewardPopup() {
    using engine::Templates;
    Templates::Register<RewardPanelController>("RewardPanelController")
        .Field("rewardElementTemplate", &RewardPanelController::rewardElementTemplate)
        .Field("rewardParents", &RewardPanelController::rewardParents)
        .Field("itemPropTemplate", &RewardPanelController::itemPropTemplate)
        .Field("Is1Row", &RewardPanelController::Is1Row)
        .Field("animator", &RewardPanelController::animator)
        .Method("OnClickClose", &RewardPanelController::OnClickClose);
    // The reward itself is not a template field: Spawn sets it on each element.
    Templates::Register<RewardElement>("RewardElement")
        .Field("rewardIcon", &RewardElement::rewardIcon)
        .Field("rewardAmount", &RewardElement::rewardAmount)
        .Field("effect", &RewardElement::effect);
    Templates::Register<ItemProp>("ItemProp").Field("icon", &ItemProp::icon);
}

}  // namespace game
