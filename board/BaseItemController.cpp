/*
 * Runs one item on the board, from set-up to its replacement or removal. An item keeps the
 * InstanceID of its record and looks the record up in the board's list when needed, so a record
 * pointer must be fetched again after a call that may change that list. SetUpData binds the
 * record, draws the item by its status and attaches the clocks it needs. Ticks and added time then
 * lead to CheckCanDropItem, which sets the drop markers and can end the item through
 * Change2OtherItem or OnRemove. A replacement waits for the end of the frame and reuses the same
 * object.
 */
#include "board/BaseItemController.h"
#include "records/ContentIds.h"

#include "board/BoardController.h"
#include "board/BoardGeometry.h"
#include "board/BoardPools.h"
#include "board/BoardRandom.h"
#include "board/DropRules.h"
#include "board/ItemController.h"
#include "records/ItemId.h"
#include "board/MergeHint.h"
#include "board/ResourceHelper.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/ProgressionSeam.h"

#include <algorithm>

namespace game {

namespace {
// Seconds from BubbleTimeStamp until the bubble bursts: stamped at 1000, it still stands at 1058
// and bursts at 1059.
constexpr double kBubbleLife = 59;

void SendBoardChange() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
}
}  // namespace

// Falls back to the local time stamp when there is no GlobalTimer, so bubble ages can still be
// worked out.
double BaseItemController::Now() {
    return GlobalTimer::Instance() ? GlobalTimer::Instance()->GetUnixTimeStampNow(false) : LocalTimeStampNow();
}

// Fills just the references that are still empty, so one set beforehand is kept.
void BaseItemController::Awake() {
    engine::GameObject& go = gameObject();
    if (!hitGroup) hitGroup = engine::Handle<engine::ui::CanvasGroup>(go.GetComponent<engine::ui::CanvasGroup>());
    if (!EffectItemControllerRef)
        EffectItemControllerRef = engine::Handle<EffectItemController>(go.GetComponentInChildren<EffectItemController>());
    if (!Icon)
        if (engine::GameObject* icon = go.FindDeep("Icon"))
            Icon = engine::Handle<engine::ui::Image>(icon->GetComponent<engine::ui::Image>());
}

// Repeats two steps of OnRemove, for an item destroyed without having been removed first.
void BaseItemController::OnDestroy() {
    Unsubscribe();
    if (BoardController* b = Board()) b->ForgetItem(this);
}

// Prefers the board the resource helper names over the current one. The result can be null, which
// is why callers test it.
BoardController* BaseItemController::Board() const {
    if (auto* res = ResourceHelper::Instance(); res && res->Board()) return res->Board();
    return BoardController::Current();
}

// ---- The record ----

void BaseItemController::Bind(const IngameItemData& record) {
    // Keeps the id, not a pointer, because entries can move within the board's list. The old
    // detached copy is dropped before the lookup; otherwise the lookup could return it and a
    // record absent from the list would not be stored.
    instanceId_ = record.InstanceID;
    cacheIndex_ = 0;
    detached_.reset();
    if (!GetIngameItemData()) detached_ = record;
}

// Returns the entry in the board's list, or the detached copy when the list has no such id, or
// null. Changes made through the pointer reach the board's data in the first case and just the
// private copy in the second.
IngameItemData* BaseItemController::GetIngameItemData() {
    if (instanceId_.empty()) return nullptr;
    if (BoardController* b = Board(); b && DataController::Instance()) {
        auto& list = b->IIDOnBoard();
        // The remembered index is a shortcut and is checked by id. If the record was at 5 and
        // entry 2 is erased, it now sits at 4: the check at 5 fails, the scan finds 4 and
        // remembers it.
        if (cacheIndex_ < list.size() && list[cacheIndex_].InstanceID == instanceId_) return &list[cacheIndex_];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].InstanceID == instanceId_) {
                cacheIndex_ = i;
                return &list[i];
            }
    }
    return detached_ ? &*detached_ : nullptr;
}

// Gives (0, 0) when there is no record, the same answer as for a record that lies at (0, 0).
Point BaseItemController::GetPointOfRecord() {
    const IngameItemData* r = GetIngameItemData();
    return r ? r->Point : Point(0, 0);
}

// Changes the record alone; the object on screen stays where it is. Does nothing without a record.
void BaseItemController::SetPoint(const Point& p) {
    if (IngameItemData* r = GetIngameItemData()) r->Point = p;
}

// ---- Set-up ----

void BaseItemController::SetUpData(const IngameItemData& record) {
    // Flags left from the item this object showed before are cleared first. isSource matters most:
    // it is set again just for status NONE, and a stale true would have OnTick drive a source
    // clock for a bubble or a carton.
    WatchingAdsBubble = false;
    isSource = false;
    if (EffectItemController* fx = Effects()) fx->HideAllEffect();
    Bind(record);
    itemDataBase = LookUpItemDataBase(record.ID);
    ReSetUpData();
    IsDropInventory = false;
    IgnoreByTutorial = false;
    if (engine::ui::CanvasGroup* g = hitGroup.Get()) g->blocksRaycasts = true;
}

// Redraws the item from its bound record and can run again without a new Bind. Both the effects
// and a record are needed; if either is absent nothing is touched.
void BaseItemController::ReSetUpData() {
    EffectItemController* fx = Effects();
    IngameItemData* r = GetIngameItemData();
    if (!fx || !r) return;
    fx->SetActiveItemEff(ITEM_EFFECT::goCanOpen, false);
    fx->PlayAnimationDefault();
    fx->SetActiveItemEff(ITEM_EFFECT::goImgEffect, r->ITEM_STATUS != ITEM_STATUS::NONE);
    if (engine::ui::Image* icon = Icon.Get()) {
        // Undoes what an earlier status may have left behind: a carton hides the icon and a cobweb
        // turns it grey.
        icon->gameObject().SetActive(true);
        icon->grey = false;
    }
    const ResourceHelper* res = ResourceHelper::Instance();
    auto statusPicture = [res](int i) {
        // A picture index past the end of the list, or no resource helper, gives an empty name
        // instead of a read out of range.
        return res && i < static_cast<int>(res->itemStaus.size()) ? res->itemStaus[static_cast<size_t>(i)] : std::string();
    };
    switch (r->ITEM_STATUS) {
        case ITEM_STATUS::NONE: SetUpItemStatusNone(); break;
        case ITEM_STATUS::DOUBLE_BUBBLE:
            SetIcon();
            fx->SetImgEffect(statusPicture(1));
            // A bubble whose time ran out before this set-up, for example while the game was
            // closed, bursts here. One with time left gets its animation and the ticks that will
            // burst it later.
            if (!BubbleBurst(true)) {
                fx->PlayAnimationItemBubble();
                Subscribe();
            }
            break;
        case ITEM_STATUS::COBWEBBED:
            SetIcon();
            if (engine::ui::Image* icon = Icon.Get()) icon->grey = true;
            fx->SetImgEffect(statusPicture(2));
            break;
        case ITEM_STATUS::SEAL_CARTON:
        case ITEM_STATUS::SEAL_TO_NONE:
            // The carton picture is drawn at random from index 3 on, so each set-up may show
            // another one. The icon is hidden, which keeps the content unseen.
            fx->SetImgEffect(statusPicture(3 + BoardRandom::Range(0, 3)));
            if (engine::ui::Image* icon = Icon.Get()) icon->gameObject().SetActive(false);
            break;
    }
    if (engine::ui::Image* icon = Icon.Get()) icon->gameObject().transform.localScale = {1, 1, 1};
    // The status branch above can remove the record from the list, through CheckCanDropItem and
    // OnRemove, so the earlier pointer may no longer be valid.
    r = GetIngameItemData();
    if (!r) return;
    // Tells the cell this object hangs under that it now holds this item. The cell is found as
    // whichever component of the parent is an IHolder.
    if (engine::GameObject* parent = gameObject().parent())
        for (const auto& c : parent->components())
            if (auto* cell = dynamic_cast<IHolder*>(c.get())) cell->SetIItem(this);
    if (isSource) CheckCanDropItem();
    CheckTaskComplete();
    r = GetIngameItemData();
    // A chest is marked as openable when no chest is being unlocked and its own unlock has not
    // begun (UnlockStart 0). The goOpenMe hint also needs IsDoneTask0_1_12 to be false.
    if (r && itemDataBase && itemDataBase->ItemType == 6 && r->ITEM_STATUS == ITEM_STATUS::NONE) {
        const DataController* dc = DataController::Instance();
        const bool canOpen = dc && const_cast<DataController*>(dc)->GetGameData().CurrentUnlockChest.empty() &&
                             r->UnlockStart == 0;
        fx->SetActiveItemEff(ITEM_EFFECT::goCanOpen, canOpen);
        const bool done0_1_12 = res && res->IsDoneTask0_1_12;
        fx->SetActiveItemEff(ITEM_EFFECT::goOpenMe, canOpen && !done0_1_12);
    }
}

void BaseItemController::SetUpItemStatusNone() {
    EffectItemController* fx = Effects();
    IngameItemData* r = GetIngameItemData();
    if (!r || !itemDataBase) return;
    SetIcon();
    isSource = itemDataBase->CanDropItem();
    // An item that is no source but has begun to unlock needs the source clock too, hence the
    // second condition.
    if (isSource || r->UnlockStart > 0) {
        AttachSourceClock();
        if (ItemSourceController* src = ItemSourceControllerRef.Get(); src && src->SetCurrentItemCandrop())
            CheckCanDropItem();
    }
    if (itemDataBase->SubType == 1) {
        // The record is fetched again because CheckCanDropItem above may have removed it. The
        // sub-type count is brought up to the present time before the controller is attached and
        // the markers are drawn from it.
        if ((r = GetIngameItemData())) SetCurrentSubTypeItemCandrop(*r, *itemDataBase, Now());
        AttachSubType();
        CheckCanDropItem();
    }
    r = GetIngameItemData();
    if (!r) return;
    // Ticks are asked for just where something may be counting. An UnlockStart of 2 does not by
    // itself subscribe the item, though it did attach the clock above.
    if (itemDataBase->SubType == 1 || isSource || r->UnlockStart == 1) Subscribe();
    const ResourceHelper* res = ResourceHelper::Instance();
    if (fx) {
        fx->SetActiveItemEff(ITEM_EFFECT::effItemType4, res && res->CanEffectItemHightLightBlue(r->ID));
        fx->SetActiveItemEff(ITEM_EFFECT::goMax, itemDataBase->MergeID == "0");
    }
}

// Takes a clock object from the pool once and keeps it for later calls. SetUpData runs on each
// call, as the same clock may have to serve a changed record.
void BaseItemController::AttachSourceClock() {
    if (!ItemSourceControllerRef) {
        const ResourceHelper* res = ResourceHelper::Instance();
        engine::GameObject* go =
            SpawnFromBoardPool(res ? res->itemSourceControllerTemplate : "ItemSourceController", &gameObject());
        if (go) ItemSourceControllerRef = engine::Handle<ItemSourceController>(go->GetComponent<ItemSourceController>());
    }
    if (ItemSourceController* src = ItemSourceControllerRef.Get()) src->SetUpData(this, Effects());
}

// Works like AttachSourceClock, for sub-type drops; this controller also gets the board.
void BaseItemController::AttachSubType() {
    if (!SubTypeControllerRef) {
        const ResourceHelper* res = ResourceHelper::Instance();
        engine::GameObject* go =
            SpawnFromBoardPool(res ? res->subTypeControllerTemplate : "SubTypeController", &gameObject());
        if (go) SubTypeControllerRef = engine::Handle<SubTypeController>(go->GetComponent<SubTypeController>());
    }
    if (SubTypeController* sub = SubTypeControllerRef.Get()) sub->SetUpData(this, Effects(), Board());
}

// The references are reset after the despawn. A pooled object may be handed to another item, and a
// kept handle would let this one go on driving it.
void BaseItemController::ReleaseComponents() {
    if (ItemSourceController* src = ItemSourceControllerRef.Get()) SmartPool::Despawn(&src->gameObject());
    if (SubTypeController* sub = SubTypeControllerRef.Get()) SmartPool::Despawn(&sub->gameObject());
    ItemSourceControllerRef.Reset();
    SubTypeControllerRef.Reset();
}

void BaseItemController::SetIcon() {
    engine::ui::Image* icon = Icon.Get();
    const IngameItemData* r = GetIngameItemData();
    if (!icon || !r) return;
    // Back to opaque white first, because an animated icon leaves the image with alpha 0.
    icon->color = {1, 1, 1, 1};
    const std::string iconId = itemDataBase ? itemDataBase->IconID : std::string();
    // Three cases: no IconID uses the record's id, so "2_1_3" shows "icon_2_1_3"; an IconID with
    // the animated marker spawns a figure and makes the flat image empty and transparent; any
    // other IconID names the sprite.
    if (iconId.empty()) {
        icon->sprite = "icon_" + r->ID;
    } else if (iconId.find(EffectItemController::kAnimatedIconMarker) != std::string::npos) {
        if (EffectItemController* fx = Effects()) fx->SpawnIconFigure(iconId);
        icon->sprite.clear();
        icon->color.a = 0;
    } else {
        icon->sprite = "icon_" + iconId;
    }
}

// Keeps to one subscription however often set-up asks. Without a GlobalTimer the item gets no
// ticks.
void BaseItemController::Subscribe() {
    if (clock_.active()) return;
    if (GlobalTimer* t = GlobalTimer::Instance()) clock_ = t->Subscribe(this);
}

void BaseItemController::Unsubscribe() { clock_.Reset(); }

// Not a pointer test: an item that is inactive, itself or through a parent, counts as null as
// well.
bool BaseItemController::IsNull() { return IsDestroying() || !gameObject().activeInHierarchy(); }

// ---- Bubbles and replacement ----

bool BaseItemController::BubbleBurst(bool atSetUp) {
    IngameItemData* r = GetIngameItemData();
    if (!r || r->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE) return false;
    if (Now() - r->BubbleTimeStamp < kBubbleLife) return false;
    // While an advert is being watched for the bubble, a tick may not burst it. Set-up ignores the
    // flag.
    if (!atSetUp && WatchingAdsBubble) return false;
    const std::string id = r->ID;
    if (auto* dc = DataController::Instance()) dc->RemoveListBubbleID(id);
    Change2OtherItem(itemid::kBurstBubble, false);
    if (!atSetUp) {
        BoardController* b = Board();
        if (b && b->IsInGamePlay())
            if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_bubble_break");
    }
    ItemController::BubbleGone(id);
    return true;
}

void BaseItemController::Change2OtherItem(const std::string& id, bool save) {
    BoardController* b = Board();
    // One replacement at a time: a second request before the first has finished is dropped, and so
    // is one made outside game play. OnTick also rests while the flag is set.
    if (isChange2OtherItem || !b || !b->IsInGamePlay()) return;
    isChange2OtherItem = true;
    OnReplacing();
    if (EffectItemController* fx = Effects()) {
        fx->PlayAnimationDefault();
        b->CheckKillCanMergeAnimation(this);
        fx->HideAllEffect();
    }
    // The old record stays in place until the end of the frame, so the caller can finish its work
    // on it. The routine's id is kept so that OnRemove can stop it.
    replace_ = StartRoutine(ReplaceAtEndOfFrame(id, save));
}

// The id is taken by value: the routine goes on after the caller has returned, when a reference to
// the caller's string could be dead.
engine::Routine BaseItemController::ReplaceAtEndOfFrame(std::string id, bool save) {
    co_await engine::EndOfFrame();
    ReplaceNow(id, save);
}

void BaseItemController::ReplaceNow(const std::string& id, bool save) {
    replace_ = 0;
    BoardController* b = Board();
    IngameItemData* old = GetIngameItemData();
    if (!b || !old) {
        // Nothing left to replace. The flag must still be cleared, or the item would refuse later
        // replacements and ignore its ticks.
        isChange2OtherItem = false;
        return;
    }
    // Copied before the removal, which ends the life of the entry old points to.
    const Point p = old->Point;
    b->RemoveIngameItemData(old->InstanceID);
    IngameItemData fresh(id, p);
    b->AddIngameItemData(fresh);
    // The old subscription and clocks go before SetUpData, which attaches what the new item needs.
    // Left subscribed, an item without a clock would go on ticking; releasing the components
    // afterwards would take away the new ones.
    Unsubscribe();
    b->ReSetCanMerge(this);
    ReleaseComponents();
    SetUpData(fresh);
    gameObject().name = id;
    if (!itemDataBase || itemDataBase->ItemType != 3) DOSpawnAnimation();
    // A selected item stays selected through the change, and the info panel moves on to the new
    // record.
    if (b->CurrentSelectedItem == this) {
        if (EffectItemController* fx = Effects()) fx->SetActiveSelecting(true);
        if (IngameItemData* r = GetIngameItemData()) b->OnShowInfo(*r);
    }
    if (save)
        if (auto* dc = DataController::Instance()) dc->SaveData(false);
    SendBoardChange();
    // Cleared last, so a replacement requested during the new item's own set-up is ignored.
    isChange2OtherItem = false;
}

// ---- Removal ----

void BaseItemController::OnRemove() {
    Unsubscribe();
    BoardController* b = Board();
    IngameItemData* r = GetIngameItemData();
    std::optional<IngameItemData> last;
    // A copy, because the list entry goes in the next step while its id and point are still needed
    // below.
    if (r) last = *r;
    if (b && last) b->RemoveIngameItemData(last->InstanceID);
    if (b) {
        b->RemoveItemController(this);
        b->ReSetCanMerge(this);
    }
    if (last)
        if (auto* dc = DataController::Instance()) dc->CheckCurrentUnlockChest(last->InstanceID);
    // The cell is emptied just if it still holds this item; another one may have taken the place
    // already.
    if (b && last)
        if (IHolder* cell = b->GetItemHolder(last->Point); cell && cell->GetIItem() == this) cell->SetIItem(nullptr);
    if (b) b->ForgetItem(this);
    ReleaseComponents();
    SendBoardChange();
    engine::Tweens::Kill(&gameObject());
    // A replacement still waiting for the end of the frame would find the detached copy set below
    // and put a new item on the cell just emptied.
    if (replace_) StopRoutine(replace_);
    replace_ = 0;
    isChange2OtherItem = false;
    // Keeps the record readable after removal. Set after the removal steps, it is what
    // GetIngameItemData returns from here on.
    detached_ = last;
}

// ---- Moves and the hint ----

void BaseItemController::PlaceAtWorld(engine::Vec2 world) { PlaceAtWorldAsOffset(gameObject(), world); }

void BaseItemController::DoMoveToCenter(bool showEffect) {
    // CanMove answers no until the slide is over.
    canTap = false;
    engine::GameObject& go = gameObject();
    engine::GameObject* cell = go.parent();
    if (cell) {
        // The cell becomes the last of its siblings during the slide and goes back afterwards:
        // cell 12 of 63 moves to index 62, then returns to 12.
        cellSibling_ = cell->SiblingIndex();
        if (cell->parent()) cell->SetSiblingIndex(static_cast<int>(cell->parent()->children().size()) - 1);
    }
    if (EffectItemController* fx = Effects()) fx->SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
    engine::Handle<BaseItemController> self(this);
    engine::Handle<engine::GameObject> cellHandle(cell);
    // A local copy for the callback, since another move may overwrite the member before this one
    // ends.
    const int sibling = cellSibling_;
    auto t = engine::Tweens::LocalMove(&go, {0, 0, 0}, 0.5);
    // Item and cell may each be destroyed within the half second, so both are held by handles. The
    // cell's order is restored even when the item is gone.
    t->OnComplete([self, cellHandle, sibling, showEffect] {
        BaseItemController* me = self.Get();
        if (engine::GameObject* c = cellHandle.Get(); c && sibling >= 0) c->SetSiblingIndex(sibling);
        if (!me) return;
        me->canTap = true;
        if (showEffect) me->DoEffSpawn(true);
    });
}

void BaseItemController::DoEffSpawn(bool on) {
    EffectItemController* fx = Effects();
    if (!fx) return;
    fx->SetActiveItemEff(ITEM_EFFECT::effSpawn, on);
    if (on) fx->SetDelayActiveItemEff(ITEM_EFFECT::effSpawn, false, 0.5f);
}

void BaseItemController::DoResetLocalPosition() {
    if (!parentToReturnTo) return;
    engine::GameObject& go = gameObject();
    // Read before the parent changes. Putting the item back at this world position afterwards
    // makes it slide home from where it was let go instead of jumping.
    const engine::Vec2 world = WorldPosition();
    go.SetParent(parentToReturnTo->GetTransform());
    PlaceAtWorld(world);
    if (BoardController* b = Board()) b->CurrentMoveItem = nullptr;
    if (engine::ui::CanvasGroup* g = hitGroup.Get()) g->blocksRaycasts = true;
    DoMoveToCenter(false);
}

void BaseItemController::CalculatePriority() {
    const IngameItemData* r = GetIngameItemData();
    BoardController* b = Board();
    if (!r || !b) {
        Priority = 0;
        return;
    }
    // One sealed carton among the neighbouring cells is enough to set the flag, which HintPriority
    // weighs together with the item's own status.
    bool carton = false;
    for (IHolder* cell : b->GetNeighbor10Point(r->Point)) {
        if (cell->IsEmptyHolder()) continue;
        if (const IngameItemData* n = cell->GetChildIngameItemData(); n && n->ITEM_STATUS == ITEM_STATUS::SEAL_CARTON)
            carton = true;
    }
    Priority = HintPriority(r->ITEM_STATUS, carton);
}

void BaseItemController::CheckTaskComplete() {
    const IngameItemData* r = GetIngameItemData();
    EffectItemController* fx = Effects();
    if (!r || !fx || r->ITEM_STATUS != ITEM_STATUS::NONE) return;
    const DataController* dc = DataController::Instance();
    const bool main = dc && dc->TaskConditionContainItem(r->ID);
    fx->SetActiveTaskComplete(main);
    // The main task's mark wins: the daily mark is shown just when no main task wants the item.
    fx->SetActiveDailyTaskComplete(!main && Service<IDailyTasksManager>::Get().IsItemRequired(r->ID));
}

// Missing item data counts as the end of the chain.
bool BaseItemController::IsMaxLevel() const { return !itemDataBase || itemDataBase->IsChainEnd(); }

bool BaseItemController::TaskRequired() const { return Effects() && Effects()->TaskRequired(); }
bool BaseItemController::DailyGameTaskRequired() const { return Effects() && Effects()->DailyGameTaskRequired(); }

bool BaseItemController::CanSwap() const {
    // The cast is needed because GetIngameItemData is not const: it updates the remembered index.
    // Cobwebbed and carton items cannot be swapped, bubbles can.
    const auto* self = const_cast<BaseItemController*>(this);
    const IngameItemData* r = const_cast<BaseItemController*>(self)->GetIngameItemData();
    return r && (r->ITEM_STATUS == ITEM_STATUS::NONE || r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE);
}

bool BaseItemController::CanMove() {
    const IngameItemData* r = GetIngameItemData();
    return r && r->CanMove() && canTap;
}

void BaseItemController::DOCanMergeAnimation(engine::Vec3 direction) {
    BoardController* b = Board();
    // The board may refuse to register the item, and then no animation starts.
    if (!b || !b->AddItemDoCanMergeAnimation(this)) return;
    const float len2 = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    // Compares the squared length, so the limit is a length of 0.00001. Without a direction to
    // lean in, the item plays its animation on the spot.
    if (len2 < 1e-10f) {
        if (EffectItemController* fx = Effects()) fx->PlayAnimationItemMergeOn();
        return;
    }
    wiggle_ = StartRoutine(Wiggle(direction));
}

engine::Routine BaseItemController::Wiggle(engine::Vec3 direction) {
    // One round takes 1.8 seconds: 0.3 out, 0.3 held, 0.2 back and 1.0 at rest. A direction of (1,
    // 0) moves the icon 18 units along x. The loop runs until the icon is gone or
    // KillCanMergeAnimation stops it.
    for (;;) {
        engine::ui::Image* icon = Icon.Get();
        if (!icon) co_return;
        engine::GameObject* iconObject = &icon->gameObject();
        engine::Tweens::LocalMove(iconObject, {direction.x * 18, direction.y * 18, 0}, 0.3);
        co_await engine::WaitSeconds(0.3);
        co_await engine::WaitSeconds(0.3);
        // The icon may have been destroyed during the waits, which would leave iconObject
        // dangling.
        if (!Icon) co_return;
        engine::Tweens::LocalMove(iconObject, {0, 0, 0}, 0.2);
        co_await engine::WaitSeconds(0.2);
        co_await engine::WaitSeconds(1.0);
    }
}

void BaseItemController::KillCanMergeAnimation() {
    if (wiggle_) StopRoutine(wiggle_);
    wiggle_ = 0;
    if (engine::ui::Image* icon = Icon.Get()) {
        // The routine may be stopped halfway through a move, so the icon's tween is ended too and
        // the icon put back to its centre and full size.
        engine::Tweens::Kill(&icon->gameObject());
        icon->gameObject().transform.localPosition = {0, 0, 0};
        icon->gameObject().transform.localScale = {1, 1, 1};
    }
    const IngameItemData* r = GetIngameItemData();
    // Items with something to drop, and bubbles, have an animation of their own that must go on
    // after the merge hint ends.
    const bool keep = r && (r->CurrentItemCandrop > 0 || r->CurrentSubTypeItemCandrop > 0 ||
                            r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE);
    if (!keep)
        if (EffectItemController* fx = Effects()) fx->PlayAnimationDefault();
}

void BaseItemController::DOSpawnAnimation() {
    if (EffectItemController* fx = Effects()) fx->DOSpawnAnimation();
    engine::GameObject& go = gameObject();
    if (engine::ui::Image* icon = Icon.Get()) {
        engine::GameObject* iconObject = &icon->gameObject();
        // Grows from nothing to 1.2 in 0.3 seconds, then settles at 1.0 in 0.15.
        iconObject->transform.localScale = {0, 0, 1};
        auto seq = engine::Tweens::NewSequence();
        seq->Append(engine::Tweens::Scale(iconObject, 1.2f, 0.3));
        seq->Append(engine::Tweens::Scale(iconObject, 1.0f, 0.15));
        // Makes the item itself the target, so the kill in OnRemove reaches this sequence.
        seq->SetTarget(&go);
        engine::Tweens::Play(seq);
    }
}

void BaseItemController::OnDeselectItem() {
    if (EffectItemController* fx = Effects()) fx->SetActiveSelecting(false);
}

void BaseItemController::OnReSelectItem() {
    BoardController* b = Board();
    if (EffectItemController* fx = Effects()) fx->SetActiveSelecting(true);
    if (b) {
        if (IngameItemData* r = GetIngameItemData()) b->OnShowInfo(*r);
        b->CurrentSelectedItem = this;
    }
}

void BaseItemController::SetActiveItemEff(ITEM_EFFECT effect, bool on) {
    if (EffectItemController* fx = Effects()) fx->SetActiveItemEff(effect, on);
}

void BaseItemController::SetEnableCanOpenChest(bool active) {
    EffectItemController* fx = Effects();
    const IngameItemData* r = GetIngameItemData();
    if (!fx || !r) return;
    const ResourceHelper* res = ResourceHelper::Instance();
    fx->SetEnableCanOpenChest(active, r->UnlockStart, res && res->IsDoneTask0_1_12);
}

// ---- Drop markers ----

void BaseItemController::CheckCanDropItem() {
    // The order of the checks decides: the item's own drops come first, then sub-type drops, and
    // with neither left the question is whether the item is spent.
    BoardController* b = Board();
    IngameItemData* r = GetIngameItemData();
    EffectItemController* fx = Effects();
    if (!r || !itemDataBase || !fx) return;
    if (b) b->OnReShowInfo(*r);
    if (r->CurrentItemCandrop > 0 || r->CurrentSubTypeItemCandrop > 0) fx->HideClock();
    const int type = itemDataBase->ItemType;
    if (r->CurrentItemCandrop > 0) {
        fx->SetActiveItemEff(ITEM_EFFECT::effChestCanDrop, type != 2 && type != 4);
        DOCanDropItemAnimation();
        const DataController* dc = DataController::Instance();
        // The tap hint is for players up to level 5.
        fx->SetActiveItemEff(ITEM_EFFECT::goTapMe, dc && dc->Level() <= 5);
        return;
    }
    fx->SetActiveItemEff(ITEM_EFFECT::goTapMe, false);
    fx->SetActiveItemEff(ITEM_EFFECT::effCanDrop, false);
    if (r->CurrentSubTypeItemCandrop > 0) {
        fx->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, true);
        fx->PlayAnimationItemMergeOn();
        return;
    }
    fx->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
    // Only sources and opened chests and ovens end through their last id.
    const bool spent = itemDataBase->CanDropItem() || ((type == 6 || type == 9) && r->UnlockStart == 2);
    const std::string& last = itemDataBase->DropItemLastID;
    // With the checks above, a count of exactly 0 is what ends an item here. A negative count, an
    // empty last id or an item that is not spent leaves it idle on the board.
    if (!spent || last.empty() || r->CurrentItemCandrop < 0) {
        fx->PlayAnimationDefault();
        return;
    }
    if (last == itemid::kVanish) {
        if (b) {
            // Deselected before removal, so the board does not keep an item that has left as its
            // selection.
            if (b->CurrentSelectedItem == this) b->CurrentSelectedItem = nullptr;
            OnRemove();
            b->OnClearInfo();
            b->CheckSubTypeDrop();
        }
        return;
    }
    // The change waits for the end of the frame, so OnReSelectItem still shows the old record. It
    // also makes this the selected item, which is why ReplaceNow then shows the new one.
    Change2OtherItem(last, false);
    OnReSelectItem();
}

void BaseItemController::DOCanDropItemAnimation() {
    EffectItemController* fx = Effects();
    if (!fx || !itemDataBase) return;
    const int type = itemDataBase->ItemType;
    // Types 6 and 7 go without this effect but still get the idle animation.
    fx->SetActiveItemEff(ITEM_EFFECT::effCanDrop, type != 6 && type != 7);
    fx->PlayAnimationItemTouchIdle();
}

void BaseItemController::CheckSubTypeDrop() {
    if (!itemDataBase || itemDataBase->SubType == 0) return;
    SubTypeController* sub = SubTypeControllerRef.Get();
    if (!sub) return;
    // After a drop the ready animation and any merge hint on this item are stopped.
    if (sub->DropItem()) {
        if (EffectItemController* fx = Effects()) fx->PlayAnimationDefault();
        if (BoardController* b = Board()) b->CheckKillCanMergeAnimation(this);
    }
}

// ---- Clock ----

void BaseItemController::OnTick() {
    IngameItemData* r = GetIngameItemData();
    // A bubble has no other clock, so the burst check is all its tick does. For the rest, a true
    // from a clock's OnTick redraws the markers.
    if (!r || isChange2OtherItem) return;
    if (r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
        BubbleBurst(false);
        return;
    }
    if (isSource)
        if (ItemSourceController* src = ItemSourceControllerRef.Get(); src && src->OnTick()) CheckCanDropItem();
    // The check above may have removed the item and released its clocks; the handle is read afresh
    // and is then empty.
    if (itemDataBase && itemDataBase->SubType == 1)
        if (SubTypeController* sub = SubTypeControllerRef.Get(); sub && sub->OnTick()) CheckCanDropItem();
}

void BaseItemController::OnAddTime(int seconds) {
    IngameItemData* r = GetIngameItemData();
    if (!r || !itemDataBase) return;
    bool applied = false;
    if (itemDataBase->SubType == 1) {
        // Moving the stamp back makes more time seem to have passed: with a stamp of 1000 at time
        // 1100, adding 60 gives 940, so 160 seconds have gone instead of 100.
        r->SubTypeDropTimeStamp -= seconds;
        applied = true;
    }
    // Sources and items being unlocked count from the same stamp. The else keeps an item that is
    // both from being moved twice.
    if (isSource) {
        r->DropItemTimeStamp -= seconds;
        applied = true;
    } else if ((itemDataBase->ItemType == 6 || itemDataBase->ItemType == 9) && r->UnlockStart == 1) {
        r->DropItemTimeStamp -= seconds;
        applied = true;
    }
    if (applied)
        if (EffectItemController* fx = Effects()) {
            fx->SetActiveItemEff(ITEM_EFFECT::effUseTimeSkip, true);
            fx->SetDelayActiveItemEff(ITEM_EFFECT::effUseTimeSkip, false, 0.5f);
        }
    // Ticks at once, so the added time shows without waiting for the next tick.
    OnTick();
}

void BaseItemController::DoAddTimeAnimation(float percent) {
    EffectItemController* fx = Effects();
    if (!fx) return;
    // The callback runs when the clock animation is over, by which time the item may be gone,
    // hence the handle.
    engine::Handle<BaseItemController> self(this);
    fx->ShowClock(percent, true, [self] {
        BaseItemController* me = self.Get();
        if (me && (me->isSource || (me->itemDataBase && me->itemDataBase->SubType == 1))) me->CheckCanDropItem();
    });
}

void BaseItemController::OnEndEventCollect() {
    // Items of families 2001 to 2004 turn into the 204_4 item of the same level: level 3 becomes
    // "204_4_3". The limits of Change2OtherItem apply, so nothing changes outside game play.
    if (itemDataBase && itemDataBase->ItemTypeID >= 2001 && itemDataBase->ItemTypeID <= 2004)
        Change2OtherItem("204_4_" + std::to_string(itemDataBase->ItemLevel), false);
}

void BaseItemController::OnEndEventRanking() {
    // The same exchange by level, for the trophy token family.
    if (itemDataBase && itemDataBase->ItemTypeID == content::kTrophyTokenFamily)
        Change2OtherItem("204_4_" + std::to_string(itemDataBase->ItemLevel), false);
}

}  // namespace game
