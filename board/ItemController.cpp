/*
 * Turns taps, container drops and clock ticks on a board item into changes of its record and of
 * the view that shows it. The view fetches the record through GetIngameItemData when it needs it,
 * so the record is the shared state and the steps first check that it exists. A tap ends in
 * OnSelectItem: the first selects, a second on the same instance uses the item through
 * UseConsumable or DropItemWhenClick. OnTick runs the clocks of types 6 and 9 until they can drop.
 * A used-up item leaves through OnRemove, which hands the view back to its pool.
 */
#include "board/ItemController.h"
#include "board/CheatController.h"
#include "records/ContentIds.h"

#include "board/BoardController.h"
#include "board/BoardPools.h"
#include "board/BoardRandom.h"
#include "board/DropRules.h"
#include "records/ItemId.h"
#include "board/ResourceHelper.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"
#include "foundation/TopBarController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"

#include <algorithm>

namespace game {

namespace {
void Play(const char* sound) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(sound);
}
void Send(Message m) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(m);
}
}  // namespace

// ---- Set-up ----

const ItemDataBase* ItemController::LookUpItemDataBase(const std::string& id) {
    DataController* dc = DataController::Instance();
    if (!dc) return nullptr;
    if (const ItemDataBase* idb = dc->GetItemDataBase(id)) return idb;
    // An id the database does not know becomes the smallest coin item at the same point.
    IngameItemData* old = GetIngameItemData();
    // With no record to rewrite, the caller just gets the replacement's database record and
    // nothing is stored.
    if (!old) return dc->GetItemDataBase(itemid::kUnknownReplacement);
    engine::Log().warn("board: item '{}' has no database record; it becomes {}", id, itemid::kUnknownReplacement);
    // The new record overwrites the old one in place and takes over only its point; status,
    // charges and clocks fall back to what the constructor gives. It brings its own InstanceID, so
    // instanceId_ must follow, or later comparisons and lookups by instance would miss this view.
    IngameItemData fresh(itemid::kUnknownReplacement, old->Point);
    const bool inList = !detached_;
    *old = fresh;
    instanceId_ = fresh.InstanceID;
    if (!inList) detached_ = fresh;
    gameObject().name = fresh.ID;
    return dc->GetItemDataBase(itemid::kUnknownReplacement);
}

// Prepares what depends on the item type and then runs the base set-up. A view is reused when its
// item changes, so the old recipe config is cleared first and a marker left from a type 8 item is
// released when the new item is of another type.
void ItemController::SetUpItemStatusNone() {
    IngameItemData* r = GetIngameItemData();
    if (!r || !itemDataBase) return;
    itemType8Config = nullptr;
    if (itemDataBase->ItemType == 8) {
        if (auto* dc = DataController::Instance()) itemType8Config = dc->GetType8Config(r->ID);
        // The marker is spawned once and kept in the handle; a repeated set-up only gives it the
        // current config.
        if (!ItemTy8EffectControllerRef) {
            const ResourceHelper* res = ResourceHelper::Instance();
            engine::GameObject* go =
                SpawnFromBoardPool(res ? res->itemType8EffectTemplate : "ItemType8Effect", &gameObject());
            if (go) ItemTy8EffectControllerRef = engine::Handle<ItemTy8EffectController>(go->GetComponent<ItemTy8EffectController>());
        }
        if (ItemTy8EffectController* marker = ItemTy8EffectControllerRef.Get()) marker->SetUpData(itemType8Config);
        r = GetIngameItemData();
        if (!r) return;
    } else {
        ReleaseRecipeMarker();
    }
    // An oven starts its clock by itself the first time it is set up. UnlockStart goes 0 to 1
    // here, and a value of 1 or 2 is left alone, so setting the same record up again does not
    // restart the time.
    if (itemDataBase->ItemType == 9 && r->UnlockStart == 0) {
        r->UnlockStart = 1;
        r->DropItemTimeStamp = Now();
    }
    BaseItemController::SetUpItemStatusNone();
}

// Gives an empty string when there is no board, which DropItemWhenClick reads as "no initial item"
// and then picks a regular drop. The game:: prefix is needed because this method hides the free
// function of the same name.
std::string ItemController::GetInitItemID(const std::string& root) {
    BoardController* b = Board();
    return b ? game::GetInitItemID(b->ListInitItemIDs(), root) : std::string();
}

// Raises the flags that CheckDropItemAfterMerge lowers when it plans such a bubble. Any other id
// changes nothing.
void ItemController::BubbleGone(const std::string& id) {
    if (id == itemid::kTimeSkip) canAddBubble209_4_1 = true;
    if (id == itemid::kLuckyBubble) canAddBubbleLuckyGift = true;
}

// ---- Merge rule seen from the item merged into ----

bool ItemController::CanMerge(const std::string& id) const {
    // Looks only at this view's own status. OnEndDrag asks the dragged view and hands the
    // occupant's status to DecideDragEnd separately. The cast is there because the record getter
    // is not const.
    auto* self = const_cast<ItemController*>(this);
    const IngameItemData* r = self->GetIngameItemData();
    if (!r || !itemDataBase) return false;
    if (r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE || r->ITEM_STATUS == ITEM_STATUS::SEAL_CARTON) return false;
    if (itemDataBase->IsChainEnd() || id != r->ID) return false;
    // A chain that points at an item with no record merges into nothing: such a pair does not merge.
    DataController* dc = DataController::Instance();
    return dc && dc->GetItemDataBase(itemDataBase->MergeID) != nullptr;
}

std::vector<std::string>& ItemController::Type8Slots() {
    static std::vector<std::string> none;
    IngameItemData* r = GetIngameItemData();
    if (!r) return none = {"", "", ""};
    if (!r->Type8SlotIDs || r->Type8SlotIDs->empty()) r->Type8SlotIDs = std::vector<std::string>{"", "", ""};
    // A slot list saved shorter than three is padded.
    while (r->Type8SlotIDs->size() < 3) r->Type8SlotIDs->emplace_back();
    // The reference points into the record itself: writing to a slot changes the item's stored
    // state, and the reference must not be kept after the record is replaced or removed.
    return *r->Type8SlotIDs;
}

// Answers with the slot to fill, which is 0, or -1 for a refusal. Only an empty first slot accepts
// an item, and the id must be in the config's Slot1 list.
int ItemController::CanDropIntoType8(const std::string& id) const {
    auto* self = const_cast<ItemController*>(this);
    const IngameItemData* r = self->GetIngameItemData();
    if (!r || !itemDataBase || r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE || itemDataBase->ItemType != 8) return -1;
    if (!itemType8Config || !itemType8Config->Slot1) return -1;
    const auto& slots = self->Type8Slots();
    if (!slots[0].empty()) return -1;
    const auto& accepted = *itemType8Config->Slot1;
    return std::find(accepted.begin(), accepted.end(), id) != accepted.end() ? 0 : -1;
}

void ItemController::CheckItemType8Slot() {
    KillCanMergeAnimation();
    // A copy, not a reference, because Change2OtherItem below works on the item whose record holds
    // the slots.
    const auto slots = Type8Slots();
    if (itemType8Config && !slots[0].empty()) {
        // Recipes are tried in order and the first match ends the search, even if its target is
        // empty. Sources are compared by position, and slots beyond the recipe's length are
        // ignored: with slots {"a", "", ""} a recipe {"a"} matches, while {"a", "b"} fails at the
        // second slot.
        for (const auto& receipt : itemType8Config->Receipts) {
            const auto& src = receipt.Source;
            if (src.empty() || src[0] != slots[0]) continue;
            if (src.size() >= 2 && src[1] != slots[1]) continue;
            if (src.size() >= 3 && src[2] != slots[2]) continue;
            if (!receipt.Target.empty()) Change2OtherItem(receipt.Target, true);
            break;
        }
    }
    OnReSelectItem();
}

// Takes off one layer: a sealed carton becomes cobwebbed, and SEAL_TO_NONE becomes a plain item.
// Other statuses return before the view is set up again, so CheckSealCarton can call this on every
// occupied neighbour.
void ItemController::UnLockSealCarton() {
    IngameItemData* r = GetIngameItemData();
    if (!r) return;
    if (r->ITEM_STATUS == ITEM_STATUS::SEAL_CARTON) r->ITEM_STATUS = ITEM_STATUS::COBWEBBED;
    else if (r->ITEM_STATUS == ITEM_STATUS::SEAL_TO_NONE) r->ITEM_STATUS = ITEM_STATUS::NONE;
    else return;
    ReSetUpData();
    if (EffectItemController* fx = Effects()) fx->DOSpawnAnimation();
}

// ---- Removal ----

void ItemController::ReleaseRecipeMarker() {
    // Does nothing when there is no marker, and the handle is reset at the end, so set-up,
    // replacement and removal may each call it without returning the same marker twice.
    if (ItemTy8EffectController* marker = ItemTy8EffectControllerRef.Get()) {
        marker->Release();
        SmartPool::Despawn(&marker->gameObject());
    }
    ItemTy8EffectControllerRef.Reset();
}

// The view's own despawn comes last. The marker was spawned under this object, so it has to go
// back to its pool first, or it would stay attached to a pooled view and turn up with the next
// item.
void ItemController::OnRemove() {
    ReleaseRecipeMarker();
    BaseItemController::OnRemove();
    if (engine::GameObject* next = NextInfor.Get()) engine::Engine::Get().Destroy(next);
    NextInfor.Reset();
    RemovePlaceHolder();
    if (EffectItemController* fx = Effects()) fx->ReleaseAll();
    SmartPool::Despawn(&gameObject());
}

// ---- Clock: chests and ovens ----

void ItemController::OnTick() {
    BaseItemController::OnTick();
    IngameItemData* r = GetIngameItemData();
    // While the item is changing into another one the clock is left alone.
    if (!r || !itemDataBase || isChange2OtherItem) return;
    const int type = itemDataBase->ItemType;
    if ((type != 6 && type != 9) || r->UnlockStart != 1) return;
    const float elapsed = static_cast<float>(Now() - r->DropItemTimeStamp);
    // Progress is elapsed time over StackRecharge: 150 of 600 shows 0.25. With a StackRecharge of
    // 0 an elapsed time of 0 already counts as finished, and the test below keeps the division
    // from being reached with 0.
    if (elapsed < static_cast<float>(itemDataBase->StackRecharge)) {
        if (EffectItemController* fx = Effects(); fx && itemDataBase->StackRecharge > 0)
            fx->ShowClock(elapsed / static_cast<float>(itemDataBase->StackRecharge), false);
        return;
    }
    if (type == 9) Play("sfx_oven_complete");
    // The charges are filled by the source component, so it is attached now if set-up has not done
    // so.
    if (!ItemSourceControllerRef) AttachSourceClock();
    if (ItemSourceController* src = ItemSourceControllerRef.Get(); src && src->SetCurrentItemCandrop()) CheckCanDropItem();
}

// ---- Taps ----

void ItemController::OnPointerClick(engine::ui::PointerEventData&) {
    const IngameItemData* r = GetIngameItemData();
    if (r) CheatController::ShowItemIfPresent(r->ID);
    if (!r || !r->CanTap() || !canTap) return;
    OnSelectItem(false);
}

// Two items can share an id, so "already selected" is decided by InstanceID. Only a second tap on
// the same instance uses the item; selecting another one first deselects the current one.
void ItemController::OnSelectItem(bool ignoreKill) {
    BoardController* b = Board();
    IngameItemData* r = GetIngameItemData();
    if (!b || !r || !itemDataBase) return;
    // These two ids act as switches: one tap changes the board, and they never become the selected
    // item.
    if (r->ID == itemid::kSwitchToBoard1 || r->ID == itemid::kSwitchToBoard0) {
        b->MoveToBoard(r->ID == itemid::kSwitchToBoard1 ? 1 : 0);
        return;
    }
    if (EffectItemController* fx = Effects()) fx->DOSelectAnimation(ignoreKill);
    const IngameItemData* selected = b->CurrentSelectedItem ? b->CurrentSelectedItem->GetIngameItemData() : nullptr;
    if (selected && selected->InstanceID == r->InstanceID) {
        // Bubbles, cobwebbed and sealed items can be selected but not used by a second tap.
        if (r->ITEM_STATUS != ITEM_STATUS::NONE) return;
        const int type = itemDataBase->ItemType;
        if (type == 4) {
            UseConsumable();
            return;
        }
        if (type == 6 || type == 9) {
            // Chests and ovens drop only once UnlockStart is 2; while it is 0 or 1 a second tap
            // does nothing.
            if (r->UnlockStart == 2) DropItemWhenClick();
            return;
        }
        if (isSource) {
            if (r->CurrentItemCandrop >= 1) DropItemWhenClick();
            else NoChargeFeedback();
        }
        return;
    }
    Play(r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE ? "sfx_bubble_spawn" : "sfx_spawn_manual");
    b->OnDeselectCurrentItem();
    OnReSelectItem();
}

// Tells the player that the source is empty: a sound, a pulse of the recharge button and a mark
// that is switched off again after 1.2 seconds.
void ItemController::NoChargeFeedback() {
    Play("sfx_cant_spawn");
    CheckCanDropItem();
    if (BoardController* b = Board()) b->PulseRechargeButton();
    if (EffectItemController* fx = Effects()) {
        fx->SetActiveItemEff(ITEM_EFFECT::goRecharging, true);
        fx->SetDelayActiveItemEff(ITEM_EFFECT::goRecharging, false, 1.2f);
    }
}

void ItemController::UseConsumable() {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    IngameItemData* r = GetIngameItemData();
    if (!b || !dc || !r || !itemDataBase) return;
    const ResourceHelper* res = ResourceHelper::Instance();
    const ItemAmountTables tables = res ? res->amounts : ItemAmountTables{};
    const int family = itemDataBase->ItemTypeID;
    // The amount depends on family and level, so one case serves a whole chain. A level missing
    // from the table counts as 0.
    const int amount = tables.Amount(family, itemDataBase->ItemLevel).value_or(0);
    // Taken before OnRemove, because the flying reward effects start from where the item stood.
    const engine::Vec2 from = WorldPosition();
    switch (family) {
        case itemid::kEnergyFamily:
            dc->AddEnergy(amount, true);
            FirebaseServiceController::LogEarn("energy", amount, "energy_earn_item");
            if (auto* bar = TopBarController::Find()) bar->SpawnEarnEnergyEffect(from, amount);
            break;
        case itemid::kCoinFamily:
            dc->SetGold(dc->Gold() + amount);
            FirebaseServiceController::LogEarn("coin", amount, "coin_earn_item_use");
            if (auto* bar = TopBarController::Find()) bar->SpawnEarnGoldEffect(from, amount);
            break;
        case itemid::kGemFamily:
            dc->SetGem(dc->Gem() + amount);
            FirebaseServiceController::LogEarn("gem", amount, "gem_earn_item_use");
            if (auto* bar = TopBarController::Find()) bar->SpawnEarnRubyEffect(from, amount);
            break;
        case itemid::kTimeSkipFamily:
            b->OnUseItemSpeedUp(amount);
            Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(8, 1);
            Service<ILiveopsController>::Get().OnAddAchievementDataValue(3, 1);
            Play("sfx_activate_timeskip");
            FirebaseServiceController::LogEventBoosterUsed(r ? r->ID : std::string());
            Service<INotifications>::Get().RescheduleRecharged();
            break;
        case itemid::kUnlimitedEnergyFamily:
            dc->ActiveInfinityEnergy(amount);
            if (auto* bar = TopBarController::Find()) bar->SpawnEarnUnlimitEnergyEffect(from);
            break;
        case itemid::kInventorySlotFamily: {
            // Credited as a granted slot item is; the amount table gives the slots.
            auto& data = dc->GetGameData();
            data.InventorySlot += amount;
            data.InventorySlotBought += amount;
            FirebaseServiceController::LogEarn("inventorySlot", amount, "inventorySlot_earn_item_use");
            Send(Message(QelMessageType::OnDataChange));
            break;
        }
        case content::kCollectTokenFamily1:
        case content::kCollectTokenFamily2:
        case content::kCollectTokenFamily3:
        case content::kCollectTokenFamily4:
            Play("sfx_collect_energy");
            Service<ILiveopsController>::Get().AddCollectPoints(amount);
            break;
        case content::kTrophyTokenFamily:
            Play("sfx_collect_energy");
            Service<IAPIController>::Get().PostScore(amount);
            break;
        default: break;
    }
    // The reward is credited before the item goes. OnRemove returns this view to the pool, so the
    // lines after it work through the board pointer only.
    OnRemove();
    b->OnClearInfo();
    b->CheckSubTypeDrop();
    b->CurrentSelectedItem = nullptr;
}

void ItemController::DropItemWhenClick() {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    IngameItemData* r = GetIngameItemData();
    if (!b || !dc || !r || !itemDataBase) return;
    const ItemDataBase& idb = *itemDataBase;
    // The free cell is looked for before anything is paid, so a tap on a full board costs neither
    // energy nor a charge.
    IHolder* cell = b->GetEmptyItemHolderNearest(r->Point);
    if (!cell) {
        Play("sfx_cant_spawn");
        if (EffectItemController* fx = Effects()) {
            fx->SetActiveItemEff(ITEM_EFFECT::goFull, true);
            fx->SetDelayActiveItemEff(ITEM_EFFECT::goFull, false, 1.2f);
        }
        return;
    }
    // Types 6 and 7 drop without energy and do not count towards the missions. Others cost 1
    // energy each, and they still count when energy is infinite. Running out of energy returns
    // before the charge is taken.
    if (idb.ItemType != 6 && idb.ItemType != 7) {
        if (!dc->IsInfinityEnergy) {
            if (dc->Energy() <= 0) {
                Service<IShopPanels>::Get().OpenEnergyPanel();
                return;
            }
            dc->AddEnergy(-1, true);
        }
        Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(3, 1);
        Service<ILiveopsController>::Get().OnAddAchievementDataValue(1, 1);
    }
    Play("sfx_spawn_manual");
    // Stack only says whether charges remain: going from 3 to 2 leaves it 1, going from 1 to 0
    // sets it to 0 and reschedules the recharge notification.
    r->CurrentItemCandrop -= 1;
    r->Stack = r->CurrentItemCandrop > 0 ? 1 : 0;
    if (r->CurrentItemCandrop <= 0) Service<INotifications>::Get().RescheduleRecharged();
    // Status and instance are copied now because the record pointer is not relied on after the
    // spawn; it is looked up again by instance further down.
    const ITEM_STATUS sourceStatus = r->ITEM_STATUS;
    const std::string instance = r->InstanceID;
    // An entry of the board's initial items for this root comes before the regular choice. The
    // root is family and type, so family 101 of type 5 asks for "101_5".
    std::string drop = GetInitItemID(std::to_string(idb.ItemTypeID) + "_" + std::to_string(idb.ItemType));
    if (drop.empty()) drop = game::GetItemCanDropID(*r, idb);
    const engine::Vec2 from = WorldPosition();
    b->SpawnItemController(drop, cell, from, idb.ItemType == 5 ? ITEM_STATUS::COBWEBBED : ITEM_STATUS::NONE);
    const int collectPercent = Service<ILiveopsController>::Get().CollectSpawnPercent();
    // A bonus collect item on top of the drop. With 30 percent a draw of 29 gives one and a draw
    // of 30 does not; 0 turns it off without drawing. Its cell is searched after the first spawn,
    // and a board that is full by then simply yields no bonus.
    if (collectPercent > 0 && collectPercent > BoardRandom::Range(0, 100)) {
        r = b->FindRecord(instance);
        if (IHolder* more = b->GetEmptyItemHolderNearest(r ? r->Point : cell->GetPoint()))
            b->SpawnItemController(Service<ILiveopsController>::Get().CollectItem(), more, from, ITEM_STATUS::NONE);
    }
    Send(payload::ItemSpawned{drop, sourceStatus}.ToMessage());
    Send(Message(QelMessageType::OnItemOnBoardChange));
    CheckCanDropItem();
}

// ---- Drags: see the drag handlers below ----

}  // namespace game
