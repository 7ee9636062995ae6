// The drag path of an item view: begin, follow, and the end of a drag (inventory, back to the
// start cell, move, recipe slot, swap, merge with its bonuses).
#include "board/BoardController.h"
#include "records/ContentIds.h"
#include "board/DropRules.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/CheatController.h"
#include "records/ItemId.h"
#include "board/MergeRules.h"
#include "board/ResourceHelper.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "foundation/AudioController.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/MessagePayloads.h"

namespace game {

namespace {
void Play(const std::string& sound) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(sound);
}
void Send(Message m) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(m);
}

// One step of the merge funnel. The key is also stored as a finished tutorial, which is how
// OnMerge sends each step once and not at every later merge with the same result.
struct FunnelStep {
    const char* key;
    const char* result;
    int step;
};
constexpr FunnelStep kMergeFunnel[] = {{"lv2_merge", content::kCoffeeMachine5, 12},
                                       {"lv3_merge1", content::kCoffeeMachine6, 16},
                                       {"lv3_merge2", content::kBreadOven4, 18},
                                       {"lv3_merge3", content::kBreadOven5, 19},
                                       {"lv4_merge1", content::kBreadOven6, 23}};
}  // namespace

void ItemController::OnBeginDrag(engine::ui::PointerEventData& e) {
    BoardController* b = Board();
    IngameItemData* r = GetIngameItemData();
    if (!b || !r) return;
    // The start cell is noted even for an item that cannot move, and the drop cell is cleared so
    // that a target from an earlier drag cannot be taken for this one.
    parentToReturnTo = b->GetItemHolder(r->Point);
    placeHolderParent = nullptr;
    if (!CanMove()) return;
    b->OnDeselectCurrentItem();
    if (engine::GameObject* container = b->itemHoldersContain.Get()) gameObject().SetParent(container);
    b->CurrentMoveItem = this;
    // While dragged, the item must not catch the pointer itself, or the cell beneath it would not
    // be hit. ChangePointAfterDrag turns this on again.
    if (engine::ui::CanvasGroup* g = hitGroup.Get()) g->blocksRaycasts = false;
    PlaceAtWorld(e.position);
    gameObject().transform.anchoredPosition = {0, 0};
    // The last sibling is drawn on top, so the dragged item stays above the others.
    gameObject().SetSiblingIndex(static_cast<int>(gameObject().parent()->children().size()) - 1);
    if (EffectItemController* fx = Effects()) fx->SetActiveSelecting(false);
}

void ItemController::OnDrag(engine::ui::PointerEventData& e) {
    BoardController* b = Board();
    // CurrentMoveItem is set when a drag really begins, so a refused drag leaves the item where it
    // is.
    if (!b || !b->GlobalMove() || !CanMove() || b->CurrentMoveItem != this) return;
    PlaceAtWorld(e.position);
}

// Works in two stages: the situation is gathered into DragEndInput, DecideDragEnd picks one
// outcome from it, and the steps below carry that outcome out.
void ItemController::OnEndDrag(engine::ui::PointerEventData&) {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    if (engine::GameObject* next = NextInfor.Get()) engine::Engine::Get().Destroy(next);
    NextInfor.Reset();
    IngameItemData* r = GetIngameItemData();
    if (!b || !dc || !r || !itemDataBase) return;
    DragEndInput in;
    in.lockOpenAndCanMove = b->GlobalMove() && CanMove() && b->CurrentMoveItem == this;
    in.droppedOnInventory = IsDropInventory;
    IHolder* drop = placeHolderParent;
    in.hasDropCell = drop != nullptr;
    // The item's own cell does not count as occupied: dropped back on it, the item sees an empty
    // cell and not itself as a partner for a merge or swap.
    IItem* occupant = drop && !drop->IsEmptyHolder() && drop->GetIItem() != this ? drop->GetIItem() : nullptr;
    in.dropCellEmpty = drop && !occupant;
    in.draggedStatus = r->ITEM_STATUS;
    if (occupant) {
        const IngameItemData* o = occupant->GetIngameItemData();
        in.occupantRecipeSlot = occupant->CanDropIntoType8(r->ID);
        in.draggedCanMergeOccupant = o && CanMerge(o->ID);
        in.occupantStatus = o ? o->ITEM_STATUS : ITEM_STATUS::NONE;
    }
    const DragEnd what = DecideDragEnd(in);
    if (what == DragEnd::Nothing) {
        // Only the view that is being moved is put back; a drag that was refused at its start
        // moved nothing.
        if (b->CurrentMoveItem == this) DoResetLocalPosition();
        return;
    }
    if (what == DragEnd::Inventory) {
        // The flag is lowered before the view goes back to the pool, or the next item shown by it
        // would count as dropped on the inventory. Id and status are copied for the message
        // because the item is removed before it is sent.
        IsDropInventory = false;
        const std::string id = r->ID;
        const ITEM_STATUS status = r->ITEM_STATUS;
        DropIntoInventory();
        Send(payload::ItemSpawned{id, status}.ToMessage());
        Send(Message(QelMessageType::OnItemOnBoardChange));
        return;
    }
    switch (what) {
        case DragEnd::ReturnToStart:
            DoResetLocalPosition();
            OnReSelectItem();
            RemovePlaceHolder();
            break;
        case DragEnd::Move:
            OnMoveToPlaceHolderParent();
            OnReSelectItem();
            break;
        case DragEnd::RecipeSlot: OnDropIntoItemType8(occupant, in.occupantRecipeSlot); break;
        case DragEnd::Swap: OnSwap(occupant); break;
        case DragEnd::Merge: {
            const std::string result = OnMerge(occupant);
            // An empty result means that the merge did not take place, so no listener is told.
            if (!result.empty()) Send(payload::ItemMerged{result}.ToMessage());
            break;
        }
        default: break;
    }
    // If either item of the hinted pair was the one dragged, the hint may no longer fit the board.
    if (b->icCanMerge1 == this || b->icCanMerge2 == this) b->KillCanMergeAnimation();
    b->CheckSubTypeDrop();
}

// Stores a changed copy of the record and then removes the view. The copy gets the inventory point
// and the time of entry.
void ItemController::DropIntoInventory() {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    IngameItemData* r = GetIngameItemData();
    if (!b || !dc || !r) return;
    IngameItemData stored = *r;
    stored.Point = Point::Inventory();
    stored.InInventoryTimeStamp = Now();
    // A running unlock of a type 6 item is cancelled and has to be started again later. One
    // already finished, with UnlockStart 2, keeps its state, and type 9 is not touched here.
    if (itemDataBase && itemDataBase->ItemType == 6 && stored.UnlockStart == 1) stored.UnlockStart = 0;
    dc->AddItemInventory(stored);
    b->OnClearInfo();
    b->CurrentSelectedItem = nullptr;
    b->CurrentMoveItem = nullptr;
    OnRemove();
}

// Ends the drag for the view and its record, but does not update which item the cells hold;
// callers must do that with SetIItem. Without a cell nothing changes. The parent is set before the
// position, since the zero offsets are relative to the new cell.
void ItemController::ChangePointAfterDrag(IHolder* cell) {
    BoardController* b = Board();
    if (!cell) return;
    gameObject().SetParent(cell->GetTransform());
    if (b) b->CurrentMoveItem = nullptr;
    if (engine::ui::CanvasGroup* g = hitGroup.Get()) g->blocksRaycasts = true;
    SetPoint(cell->GetPoint());
    gameObject().transform.anchoredPosition = {0, 0};
    gameObject().transform.localPosition = {0, 0, 0};
}

void ItemController::OnMoveToPlaceHolderParent() {
    IHolder* drop = placeHolderParent;
    IHolder* start = parentToReturnTo;
    ChangePointAfterDrag(drop);
    if (drop) drop->SetIItem(this);
    // When the item lands on its own start cell, clearing that cell would wipe the link set just
    // above.
    if (start && start != drop) start->SetIItem(nullptr);
    RemovePlaceHolder();
}

// The dragged item takes the drop cell, and the occupant goes to the empty cell nearest to it,
// which need not be the one the dragged item came from.
void ItemController::OnSwap(IItem* occupant) {
    BoardController* b = Board();
    IHolder* drop = placeHolderParent;
    IHolder* start = parentToReturnTo;
    if (!b || !drop || !occupant) return;
    ChangePointAfterDrag(drop);
    const IngameItemData* o = occupant->GetIngameItemData();
    const std::string occupantInstance = o ? o->InstanceID : std::string();
    drop->SetIItem(this);
    IItem* other = b->GetItemController(occupantInstance);
    IHolder* found = b->GetEmptyItemHolderNearest(drop->GetPoint());
    // Cleared before the found cell is filled: should both be the same cell, the occupant's link
    // survives.
    if (start) start->SetIItem(nullptr);
    if (other && found) {
        found->SetIItem(other);
        other->SetPoint(found->GetPoint());
        other->RemovePlaceHolder();
        engine::GameObject* go = other->GetTransform();
        // The position on screen is read before the parent changes and put back afterwards, so the
        // occupant slides from where it stood instead of jumping to the new cell.
        const engine::Vec2 world = engine::ui::WorldPosition(*go);
        other->SetTranformParent(found->GetTransform());
        if (auto* view = dynamic_cast<BaseItemController*>(other)) view->PlaceAtWorld(world);
        other->DoMoveToCenter(false);
    }
    RemovePlaceHolder();
    OnReSelectItem();
}

// Writes the id into the container's slot, lets the container look for a matching recipe, and
// removes this item last. The bound of 3 matches the length that Type8Slots guarantees.
void ItemController::OnDropIntoItemType8(IItem* container, int slot) {
    BoardController* b = Board();
    if (auto* recipe = dynamic_cast<ItemController*>(container); recipe && slot >= 0 && slot < 3)
        recipe->Type8Slots()[static_cast<size_t>(slot)] = itemDataBase ? itemDataBase->ID : std::string();
    if (b) b->CurrentMoveItem = nullptr;
    if (container) container->CheckItemType8Slot();
    OnRemove();
}

std::string ItemController::OnMerge(IItem* occupant) {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    IngameItemData* d = GetIngameItemData();
    if (!b || !dc || !d || !occupant || !itemDataBase) return "";
    const IngameItemData* tp = occupant->GetIngameItemData();
    if (!tp) return "";
    // Target and dragged records are copied because both items are taken off the board before the
    // result is complete. The dragged view lives on and shows the result; the occupant's view is
    // removed.
    const IngameItemData target = *tp;
    const ItemDataBase& D = *itemDataBase;
    // Everything the merge needs is looked up before the first change: without a result record the
    // dragged item goes back to its cell whole.
    const ItemDataBase* R = D.IsChainEnd() ? nullptr : dc->GetItemDataBase(D.MergeID);
    if (!R) {
        engine::Log().warn("merge of {}: its result {} has no record; the item stays", D.ID, D.MergeID);
        DoResetLocalPosition();
        RemovePlaceHolder();
        return "";
    }
    const IngameItemData dragged = *d;
    IHolder* start = parentToReturnTo;
    IHolder* cell = placeHolderParent;
    SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
    ChangePointAfterDrag(cell);
    dc->CheckCurrentUnlockChest(dragged.InstanceID);
    b->RemoveIngameItemData(dragged.InstanceID);
    IngameItemData result(D.MergeID, target.Point);
    Play(MergeSound(D.ItemLevel));
    // Charges are carried over before the result joins the board's list, so the record added is
    // already complete.
    CarryCharges(result, *R, dragged, D, target, Now());
    b->AddIngameItemData(result);
    occupant->OnRemove();
    // The view still carries subscriptions and components of the old item. They go before
    // SetUpData binds it to the result, or they would carry on for an item that is gone.
    Unsubscribe();
    ReleaseComponents();
    SetUpData(result);
    gameObject().name = result.ID;
    if (cell) cell->SetIItem(this);
    if (start && start != cell) start->SetIItem(nullptr);
    CheckSealCarton();
    DOSpawnAnimation();
    OnReSelectItem();
    CheckDropItemAfterMerge(*R);
    RemovePlaceHolder();
    // Ticks at once, so that a clock on the result shows without waiting for the next regular
    // tick.
    OnTick();
    Send(Message(QelMessageType::OnItemOnBoardChange));
    if (!dc->IsDoneTutorial(content::kEnergy5) && result.ID == content::kEnergy5)
        if (auto* g = GamePlayController::Instance()) g->Spawn202_4_5();
    dc->CheckGetReward(result.ID, R->ItemLevel);
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(4, 1);
    CheatController::ShowItemIfPresent(result.ID);
    for (const auto& f : kMergeFunnel)
        if (!dc->IsDoneTutorial(f.key) && result.ID == f.result) {
            Service<IAPIController>::Get().FunnelLog(f.key, f.step, "", "", "", "");
            dc->AddDoneTutorial(f.key);
        }
    return result.ID;
}

void ItemController::CheckSealCarton() {
    BoardController* b = Board();
    if (!b) return;
    for (IHolder* cell : b->GetNeighbor10Point(GetPointOfRecord()))
        if (!cell->IsEmptyHolder()) cell->GetIItem()->UnLockSealCarton();
}

// Collects the facts about the board, orders and player, has PlanAfterMergeBonuses decide, and
// then spawns what the plan names. The cells are searched one by one because each spawn may take
// the last free one.
void ItemController::CheckDropItemAfterMerge(const ItemDataBase& R) {
    BoardController* b = Board();
    DataController* dc = DataController::Instance();
    if (!b || !dc) return;
    BonusContext ctx;
    ctx.collectMergePercent = Service<ILiveopsController>::Get().CollectMergePercent();
    // Called before CanDropBubble is read on the next line; keep this order.
    dc->CheckCanDropBubble();
    ctx.bubblesUnlocked = dc->CanDropBubble;
    ctx.orderNeedsMergeID = dc->TaskConditionContainItem(R.MergeID);
    bool family = false;
    // The orders may ask for the result's own family or for one linked to it; one hit is enough.
    for (int f : dc->GetListLinkedItemTypeID(R.ItemTypeID)) family |= Service<IDailyTasksManager>::Get().IsMainTaskRequiredFamily(f);
    ctx.mainOrdersNeedFamily = family || Service<IDailyTasksManager>::Get().IsMainTaskRequiredFamily(R.ItemTypeID);
    ctx.orderNeedsResult = dc->TaskConditionContainItem(R.ID);
    ctx.bubblesOnBoard = b->CountBubbleItem();
    ctx.hasEmptyCell = b->HasEmptyCell();
    ctx.canAddBubble209_4_1 = canAddBubble209_4_1;
    ctx.canAddBubbleLuckyGift = canAddBubbleLuckyGift;
    ctx.bubbleTutorialDone = dc->IsDoneTutorial(content::kTutDoubleBubble);
    ctx.timeSkipOnABoard = !dc->GetAllItemsByItemID({content::kTimeSkip2, content::kTimeSkip3, content::kTimeSkip4, content::kTimeSkip5}).empty();
    ctx.playerLevel = dc->Level();
    ctx.currentOrders = static_cast<int>(dc->GetGameData().CurrentTasks.size());
    const BonusPlan plan = PlanAfterMergeBonuses(R, dc->DoubleBubbleConfig, ctx, dc->listBubbleID);
    const engine::Vec2 from = WorldPosition();
    const Point origin = GetPointOfRecord();
    if (plan.coin)
        if (IHolder* cell = b->GetEmptyItemHolderNearest(origin)) b->SpawnItemController(itemid::kBurstBubble, cell, from, ITEM_STATUS::NONE);
    if (plan.collectItem)
        if (IHolder* cell = b->GetEmptyItemHolderNearest(origin))
            b->SpawnItemController(Service<ILiveopsController>::Get().CollectItem(), cell, from, ITEM_STATUS::NONE);
    // Holds back further time-skip bubbles until BubbleGone raises the flag again.
    if (plan.timeSkipBubble) canAddBubble209_4_1 = false;
    if (plan.itemPackOffer) Service<IOffers>::Get().SpawnItemPack(R.ID);
    if (!plan.bubbleId) return;
    // Builds the full record first, with bubble status and start time, so the view is spawned as a
    // bubble from the start. Returns false when the board has no free cell.
    auto spawnBubble = [&](const std::string& id) {
        IHolder* cell = b->GetEmptyItemHolderNearest(origin);
        if (!cell) return false;
        IngameItemData bubble(id, cell->GetPoint());
        bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
        bubble.BubbleTimeStamp = Now();
        b->SpawnItemController(bubble, cell, from);
        Send(payload::ItemSpawned{id, ITEM_STATUS::DOUBLE_BUBBLE}.ToMessage());
        Play("sfx_bubble_spawn");
        return true;
    };
    if (!spawnBubble(*plan.bubbleId)) return;
    // The id is listed only after its bubble has really been placed.
    dc->AddListBubbleID(*plan.bubbleId);
    // The lucky bubble comes on top of the first one and needs a second free cell. Its flag is
    // lowered only when there is one, so a full board does not use up the chance.
    if (plan.luckyBubble && b->HasEmptyCell()) {
        canAddBubbleLuckyGift = false;
        spawnBubble(itemid::kLuckyBubble);
    }
}

}  // namespace game
