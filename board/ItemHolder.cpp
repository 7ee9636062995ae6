/*
 * Turns pointer events over a board cell into placement and merge hints. Enter and exit both go
 * through PlaceDraggedItem, which may make this cell the dragged view's placeholder parent and
 * reports whether the two items could merge; the handlers then start or stop the merge animation
 * and effect. OnDrop takes its item from the event's object, not from the board's current move
 * item. All three paths rely on ItemController, a cached pointer that IsEmptyHolder first brings
 * into line with the live children of the cell's object.
 */
#include "board/ItemHolder.h"

#include "board/BoardController.h"
#include "engine/ui/Canvas.h"

#include <stdexcept>

namespace game {

namespace {
// The first active item view in an object's tree (the object itself excluded).
IItem* FindItemView(engine::GameObject& go) {
    // Depth first: a child's own components are tried before its subtree, and an inactive or dying
    // child is skipped with everything below it.
    for (const auto& child : go.children()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        for (const auto& c : child->components())
            if (auto* item = dynamic_cast<IItem*>(c.get()); item && !c->IsDestroying()) return item;
        if (IItem* deeper = FindItemView(*child)) return deeper;
    }
    return nullptr;
}

bool HasLiveChildren(engine::GameObject& go) {
    for (const auto& child : go.children())
        if (child->activeSelf() && !child->IsDestroying()) return true;
    return false;
}
}  // namespace

void ItemHolder::Awake() {
    try {
        Point = game::Point(gameObject().name);
    } catch (const std::invalid_argument&) {
        // A cell whose name is no "X_Y" keeps (0, 0); the board is our own data.
    }
}

bool ItemHolder::IsEmptyHolder() {
    // The cache is corrected in both directions: no live child drops the pointer, and a live child
    // without a pointer starts a search. A cell whose live children hold no item view therefore
    // still counts as empty.
    if (ItemController && !HasLiveChildren(gameObject())) ItemController = nullptr;
    if (!ItemController && HasLiveChildren(gameObject())) ItemController = FindItemView(gameObject());
    return ItemController == nullptr;
}

IngameItemData* ItemHolder::GetChildIngameItemData() {
    return ItemController ? ItemController->GetIngameItemData() : nullptr;
}

engine::Vec2 ItemHolder::GetPosition() { return engine::ui::WorldPosition(gameObject()); }

bool ItemHolder::PairMayMerge(IItem* dragged) const {
    if (!ItemController || !dragged) return false;
    const IngameItemData* d = dragged->GetIngameItemData();
    // The item in the cell judges the dragged ID, while the status tests below look only at the
    // dragged record.
    if (!d || !ItemController->CanMerge(d->ID)) return false;
    return d->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE && d->ITEM_STATUS != ITEM_STATUS::SEAL_CARTON &&
           d->ITEM_STATUS != ITEM_STATUS::SEAL_TO_NONE;
}

// The item being dragged over this cell takes it as its place; returns it when it lies over another
// item it may merge with.
IItem* ItemHolder::PlaceDraggedItem() {
    BoardController* board = BoardController::Current();
    IItem* dragged = board ? board->CurrentMoveItem : nullptr;
    if (!dragged) return nullptr;
    // This call has to come first: it refreshes ItemController, so the lines below may dereference
    // it without a null check.
    if (IsEmptyHolder()) {
        dragged->SetPlaceHolderParent(this);
        return nullptr;
    }
    if (ItemController == dragged) return nullptr;
    // Swapping and merging are decided separately. An occupant that cannot swap leaves the
    // placeholder alone, yet the dragged item can still be returned as a merge partner.
    if (ItemController->CanSwap()) dragged->SetPlaceHolderParent(this);
    return PairMayMerge(dragged) ? dragged : nullptr;
}

void ItemHolder::OnPointerEnter(engine::ui::PointerEventData&) {
    if (IItem* dragged = PlaceDraggedItem()) {
        ItemController->DOCanMergeAnimation({0, 0, 0});
        dragged->SetActiveItemEff(ITEM_EFFECT::effCanMerge, true);
    }
}

void ItemHolder::OnPointerExit(engine::ui::PointerEventData&) {
    if (IItem* dragged = PlaceDraggedItem()) {
        // Not null here, because PlaceDraggedItem returns an item only when there is a current
        // board.
        BoardController* board = BoardController::Current();
        ItemController->KillCanMergeAnimation();
        dragged->SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
        const bool hinted = ItemController == board->icCanMerge1 || ItemController == board->icCanMerge2 ||
                            dragged == board->icCanMerge1 || dragged == board->icCanMerge2;
        if (hinted) board->KillCanMergeAnimation();
    }
}

void ItemHolder::OnDrop(engine::ui::PointerEventData& e) {
    BoardController* board = BoardController::Current();
    engine::GameObject* droppedObject = e.pointerDrag.Get();
    if (!board || !droppedObject) return;
    IItem* dropped = nullptr;
    for (const auto& c : droppedObject->components())
        if ((dropped = dynamic_cast<IItem*>(c.get()))) break;
    if (!dropped) return;
    // An occupied cell is the only case handled on release; empty cells take the item in
    // PlaceDraggedItem.
    if (IsEmptyHolder() || ItemController == dropped) return;
    if (PairMayMerge(dropped)) dropped->SetPlaceHolderParent(this);
}

}  // namespace game
