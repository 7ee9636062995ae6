/*
 * Runs one merge board by keeping three things in step: the saved record list, the cells, and the
 * raw pointers to item views. Spawning writes the record first, then takes a pooled view, sets it
 * up from the record and hands it to the cell; destroying undoes this starting from the view.
 * Emptiness is judged from the records, while cells and views are found by linear scans. Hinting
 * turns the views into candidates, picks a pair and makes both halves wiggle towards each other.
 * CollectHolders has to fill the cell list before any cell lookup can succeed, and a departing
 * view must be forgotten because the board's pointers do not own it.
 */
#include "board/BoardController.h"

#include "board/BoardGeometry.h"
#include "board/BoardPools.h"
#include "board/MergeHint.h"
#include "board/UnlockLevels.h"
#include "records/ItemId.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
engine::Handle<BoardController>& CurrentSlot() {
    static engine::Handle<BoardController> current;
    return current;
}

// Dereferences the data controller without a check, so the list accessors below need it to exist.
// FindRecord tests for it first and can be called earlier.
GameData& Record() { return DataController::Instance()->GetGameData(); }

void SendBoardChange() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
}
}  // namespace

BoardController* BoardController::Current() { return CurrentSlot().Get(); }

BoardController::BoardController() = default;
BoardController::~BoardController() = default;

void BoardController::Awake() {
    // The first board to wake keeps the slot while it lives; a second one does not replace it.
    if (!Current()) CurrentSlot() = engine::Handle<BoardController>(this);
    if (!itemTemplate)
        itemTemplate = PoolTemplate::Make("ItemView", [](engine::GameObject* parent) {
            return engine::Templates::Instantiate("ItemView", parent);
        });
}

void BoardController::OnDestroy() {
    // A board that never held the slot must not empty it for the one that does.
    if (Current() == this) CurrentSlot().Reset();
}

// ---- Bound lists ----

void BoardController::InitInGameData(int board) {
    if (isInit) return;
    // Any number other than 1 binds the first list.
    boardIndex_ = board == 1 ? 1 : 0;
    bound_ = true;
}

// The reference points into the live game data. Adding or erasing records can move the elements,
// so do not hold a record pointer or iterator across such a call.
std::vector<IngameItemData>& BoardController::IIDOnBoard() {
    return boardIndex_ == 1 ? Record().IIDOnBoard1 : Record().IIDOnBoard;
}
std::vector<IngameItemData>& BoardController::ListItemInQueue() { return Record().ListItemInQueue; }
std::vector<IngameItemData>& BoardController::IIDInInventory() { return Record().IIDInInventory; }
std::vector<KeyValue>& BoardController::CurrentUnlockItemLevel() { return Record().CurrentUnlockItemLevel; }
std::vector<InitItemIDs>& BoardController::ListInitItemIDs() { return Record().ListInitItemIDs; }

// The result points into the board's vector and goes stale once a record is added or removed, so
// look it up again after a change.
IngameItemData* BoardController::FindRecord(const std::string& instanceId) {
    if (!DataController::Instance()) return nullptr;
    for (auto& r : IIDOnBoard())
        if (r.InstanceID == instanceId) return &r;
    return nullptr;
}

void BoardController::SetGlobalMove(bool value) {
    globalMove_ = value;
    if (!value) StartRoutine(ReopenMoveLater());
}

engine::Routine BoardController::ReopenMoveLater() {
    co_await engine::WaitRealtime(0.5);
    globalMove_ = true;
}

// ---- Lookups ----

IHolder* BoardController::GetItemHolder(const Point& p) const {
    for (IHolder* h : ItemHolders)
        if (h->GetPoint() == p) return h;
    return nullptr;
}

IItem* BoardController::GetItemController(const std::string& instanceId) const {
    for (IItem* v : ItemControllers)
        if (const IngameItemData* r = v->GetIngameItemData(); r && r->InstanceID == instanceId) return v;
    return nullptr;
}

IItem* BoardController::GetItemControllerByItemID(const std::string& itemId, ITEM_STATUS status) const {
    for (IItem* v : ItemControllers)
        if (const IngameItemData* r = v->GetIngameItemData(); r && r->ID == itemId && r->ITEM_STATUS == status)
            return v;
    return nullptr;
}

// Empty cells are skipped before their child record is asked for; a cell whose item has no record
// is left out as well.
std::vector<IHolder*> BoardController::GetItemHoldersContainItem(const std::string& itemId) const {
    std::vector<IHolder*> out;
    for (IHolder* h : ItemHolders) {
        if (h->IsEmptyHolder()) continue;
        if (const IngameItemData* r = h->GetChildIngameItemData(); r && r->ID == itemId) out.push_back(h);
    }
    return out;
}

int BoardController::GetCurrentUnlockItemLevel(int itemTypeId) {
    return UnlockItemLevel(CurrentUnlockItemLevel(), itemTypeId);
}

int BoardController::CountBubbleItem() const {
    int n = 0;
    for (IItem* v : ItemControllers)
        if (const IngameItemData* r = v->GetIngameItemData(); r && r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) ++n;
    return n;
}

// Neighbour points without a cell on this board are dropped, so the result can be shorter at the
// edges.
std::vector<IHolder*> BoardController::GetNeighbor10Point(const Point& p) const {
    std::vector<IHolder*> out;
    for (const Point& q : Neighbor4(p))
        if (IHolder* h = GetItemHolder(q)) out.push_back(h);
    return out;
}

std::vector<IHolder*> BoardController::GetNeighborsPoint(const Point& p) const {
    std::vector<IHolder*> out;
    for (const Point& q : Neighbor8(p))
        if (IHolder* h = GetItemHolder(q)) out.push_back(h);
    return out;
}

// Returns null when the records leave no free point, and also when the chosen point has no
// collected cell.
IHolder* BoardController::GetRandomEmptyItemHolder() {
    const auto p = RandomEmptyPoint(EmptyCells(IIDOnBoard()));
    return p ? GetItemHolder(*p) : nullptr;
}

IHolder* BoardController::GetEmptyItemHolderNearest(const Point& p) {
    const auto q = NearestEmptyPoint(p, EmptyCells(IIDOnBoard()));
    return q ? GetItemHolder(*q) : nullptr;
}

bool BoardController::HasEmptyCell() { return EmptyCells(IIDOnBoard()).Count() > 0; }
bool BoardController::EmptyAt(const Point& p) { return EmptyCells(IIDOnBoard()).IsEmpty(p); }

// ---- Changes ----

void BoardController::AddIngameItemData(const IngameItemData& record) {
    auto& list = IIDOnBoard();
    // A known instance is left untouched, including its stored point, and does not count towards
    // the next save. This lets a view be spawned for a record that is already listed.
    for (const auto& r : list)
        if (r.InstanceID == record.InstanceID) return;
    list.push_back(record);
    // Items in another state, such as a bubble, do not raise the highest level on being added.
    if (record.ITEM_STATUS == ITEM_STATUS::NONE) SetCurrentUnlockItemLevel(record.ID);
    // The counter is raised before the test: additions one to five give 1 to 5 and pass, the sixth
    // gives 6, saves and starts again from 0.
    if (++countSave > 5) {
        countSave = 0;
        DataController::Instance()->SaveData(false);
    }
}

void BoardController::RemoveIngameItemData(const std::string& instanceId) {
    auto& list = IIDOnBoard();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.InstanceID == instanceId; }),
               list.end());
}

void BoardController::SetCurrentUnlockItemLevel(const std::string& id) {
    // Ids that are not item ids are dropped silently; an item id without a database record is
    // logged below.
    if (!itemid::IsItemID(id)) return;
    const ItemDataBase* idb = DataController::Instance()->GetItemDataBase(id);
    if (!idb) {
        engine::Log().warn("highest level: no item record for '{}'", id);
        return;
    }
    SetCurrentUnlockItemLevel(idb->ItemTypeID, idb->ItemLevel);
}

void BoardController::SetCurrentUnlockItemLevel(int itemTypeId, int level) {
    RaiseUnlockItemLevel(CurrentUnlockItemLevel(), itemTypeId, level);
}

IItem* BoardController::SpawnItemController(const std::string& id, IHolder* cell, engine::Vec2 worldFrom,
                                            ITEM_STATUS status) {
    if (id.empty() || !cell) return nullptr;
    IngameItemData record(id, cell->GetPoint());
    record.ITEM_STATUS = status;
    return SpawnItemController(record, cell, worldFrom);
}

// The caller's record is copied and moved to the cell's point, so the source stays unchanged. The
// record is added before the view is set up, because a view binds to the board list's record by
// instance.
IItem* BoardController::SpawnItemController(const IngameItemData& source, IHolder* cell, engine::Vec2 worldFrom) {
    if (!cell) return nullptr;
    IngameItemData record = source;
    record.Point = cell->GetPoint();
    AddIngameItemData(record);
    engine::GameObject* object = SmartPool::Spawn(itemTemplate, cell->GetTransform());
    if (!object) return nullptr;
    IItem* view = nullptr;
    // Takes the first component that implements IItem, so the spawner does not depend on the
    // concrete view class.
    for (const auto& c : object->components())
        if ((view = dynamic_cast<IItem*>(c.get()))) break;
    // Undoes both earlier steps, returning the object to the pool and taking the record out, so no
    // record stays behind without a view.
    if (!view) {
        engine::Log().error("item view template has no item view");
        SmartPool::Despawn(object);
        RemoveIngameItemData(record.InstanceID);
        return nullptr;
    }
    // The view is already a child of the cell, so the starting place is stored as an offset from
    // it, which DoMoveToCenter later brings back to zero.
    PlaceAtWorldAsOffset(*object, worldFrom);
    view->SetUpData(record);
    cell->SetIItem(view);
    object->name = record.ID;
    ItemControllers.push_back(view);
    view->DOSpawnAnimation();
    view->DoMoveToCenter(record.ITEM_STATUS == ITEM_STATUS::NONE);
    return view;
}

void BoardController::DestroyItem(const std::string& instanceId, bool sendMessage) {
    IItem* view = GetItemController(instanceId);
    if (!view) return;
    // The point is copied before OnRemove, since the view's record may be out of reach afterwards
    // and the cell still has to be found and emptied.
    const Point p = view->GetIngameItemData() ? view->GetIngameItemData()->Point : Point();
    RemoveItemController(view);
    view->OnRemove();
    if (IHolder* cell = GetItemHolder(p)) cell->SetIItem(nullptr);
    if (sendMessage) SendBoardChange();
}

void BoardController::RemoveItemController(IItem* item) {
    ItemControllers.erase(std::remove(ItemControllers.begin(), ItemControllers.end(), item), ItemControllers.end());
}

// Clears the board's raw pointers to the view, which would otherwise dangle. Losing one half of
// the hint drops the whole pair, but a wiggling partner stays in ItemDoCanMergeAnimation and can
// still be stopped from there.
void BoardController::ForgetItem(IItem* item) {
    RemoveItemController(item);
    ItemDoCanMergeAnimation.erase(std::remove(ItemDoCanMergeAnimation.begin(), ItemDoCanMergeAnimation.end(), item),
                                  ItemDoCanMergeAnimation.end());
    if (icCanMerge1 == item || icCanMerge2 == item) {
        icCanMerge1 = nullptr;
        icCanMerge2 = nullptr;
    }
    if (CurrentMoveItem == item) CurrentMoveItem = nullptr;
    if (CurrentSelectedItem == item) CurrentSelectedItem = nullptr;
    // Cells are matched by the view they hold rather than by the record's point, so this works
    // even when the record is gone.
    for (IHolder* h : ItemHolders)
        if (h->GetIItem() == item) h->SetIItem(nullptr);
}

void BoardController::OnDeselectCurrentItem() {
    if (CurrentSelectedItem) CurrentSelectedItem->OnDeselectItem();
}

void BoardController::CheckItemOnBoardTask() {
    // Iterates over a copy so that a view changing ItemControllers during its check does not
    // invalidate the loop.
    const auto views = ItemControllers;
    for (IItem* v : views) v->CheckTaskComplete();
}

void BoardController::CheckSubTypeDrop() { StartRoutine(SubTypeDropLater()); }

engine::Routine BoardController::SubTypeDropLater() {
    co_await engine::WaitSeconds(0.05);
    const auto views = ItemControllers;
    // A drop can add or remove views. Each pointer from the copy is compared with the live list
    // before it is used, so a view removed during the pass is not called; views added meanwhile
    // wait for the next pass.
    for (IItem* v : views)
        if (std::find(ItemControllers.begin(), ItemControllers.end(), v) != ItemControllers.end()) v->CheckSubTypeDrop();
}

void BoardController::OnUseItemSpeedUp(int seconds) {
    if (auto* clock = GlobalTimer::Instance()) clock->OnAddTime(seconds);
}

// ---- Merge hint ----

void BoardController::CheckCanMerge() {
    if (CurrentMoveItem) return;
    std::vector<HintCandidate> candidates;
    candidates.reserve(ItemControllers.size());
    for (IItem* v : ItemControllers) {
        const IngameItemData* r = v->GetIngameItemData();
        // Every view gets a candidate, even one without a record, because the returned pair holds
        // indexes that must match ItemControllers.
        HintCandidate c;
        c.id = r ? r->ID : std::string();
        c.status = r ? r->ITEM_STATUS : ITEM_STATUS::NONE;
        c.maxLevel = v->IsMaxLevel();
        // Views at the highest level keep the default priority and skip the order checks.
        if (!c.maxLevel) {
            v->CalculatePriority();
            c.requiredByOrder = v->TaskRequired() || v->DailyGameTaskRequired();
            c.priority = v->GetPriority();
        }
        candidates.push_back(std::move(c));
    }
    const auto pair = FindMergeHint(candidates);
    // Without a new pair, the previous one and its animation are left as they are.
    if (!pair) return;
    icCanMerge1 = ItemControllers[static_cast<size_t>(pair->first)];
    icCanMerge2 = ItemControllers[static_cast<size_t>(pair->second)];
    auto cellPosition = [this](IItem* v) {
        const IngameItemData* r = v->GetIngameItemData();
        IHolder* h = r ? GetItemHolder(r->Point) : nullptr;
        return h ? h->GetPosition() : engine::Vec2{};
    };
    const engine::Vec2 a = cellPosition(icCanMerge1), b = cellPosition(icCanMerge2);
    // Gives a unit vector: from (0,0) to (3,4) the length is 5 and the result is (0.6, 0.8, 0).
    // Points that coincide give a zero vector instead of a division by zero.
    auto direction = [](engine::Vec2 from, engine::Vec2 to) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len < 0.00001f) return engine::Vec3{0, 0, 0};
        return engine::Vec3{dx / len, dy / len, 0};
    };
    icCanMerge1->DOCanMergeAnimation(direction(a, b));
    icCanMerge2->DOCanMergeAnimation(direction(b, a));
}

bool BoardController::AddItemDoCanMergeAnimation(IItem* item) {
    if (std::find(ItemDoCanMergeAnimation.begin(), ItemDoCanMergeAnimation.end(), item) != ItemDoCanMergeAnimation.end())
        return false;
    ItemDoCanMergeAnimation.push_back(item);
    return true;
}

// Stops the wiggles that do not belong to the current pair. It walks a copy and replaces the list
// at the end, so changes made to it by the stopped views have no effect.
void BoardController::CheckItemDoCanMergeAnimation() {
    std::vector<IItem*> keep;
    const auto list = ItemDoCanMergeAnimation;
    for (IItem* v : list) {
        if (v == icCanMerge1 || v == icCanMerge2) {
            keep.push_back(v);
            continue;
        }
        v->KillCanMergeAnimation();
    }
    ItemDoCanMergeAnimation = std::move(keep);
}

void BoardController::KillCanMergeAnimation() {
    const auto list = ItemDoCanMergeAnimation;
    // Emptied before the views are told, so a view that touches the list while stopping cannot
    // disturb this loop.
    ItemDoCanMergeAnimation.clear();
    for (IItem* v : list) v->KillCanMergeAnimation();
}

void BoardController::HardKillCanMerge() {
    KillCanMergeAnimation();
    icCanMerge1 = nullptr;
    icCanMerge2 = nullptr;
}

// Stops all wiggles when the item is half of the pair, but keeps the pair itself; ReSetCanMerge
// also forgets it and sets CheckCanMergeTime back to 5.
void BoardController::CheckKillCanMergeAnimation(IItem* item) {
    if (item && (item == icCanMerge1 || item == icCanMerge2)) KillCanMergeAnimation();
}

void BoardController::ReSetCanMerge(IItem* item) {
    if (!item || (item != icCanMerge1 && item != icCanMerge2)) return;
    HardKillCanMerge();
    CheckCanMergeTime = CHECK_CAN_MERGE_TIME;
}

void BoardController::CollectHolders() {
    // Clearing first makes a repeated call safe from duplicates; without a root object the list
    // stays empty and cell lookups return null.
    ItemHolders.clear();
    engine::GameObject* root = itemHoldersContain.Get();
    if (!root) return;
    std::vector<ItemHolder*> found;
    root->GetComponentsInChildren(found);
    for (ItemHolder* h : found) ItemHolders.push_back(h);
}

}  // namespace game
