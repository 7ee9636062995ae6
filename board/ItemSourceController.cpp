/*
 * Turns elapsed time into charges on an item's record. The timestamps, stacks and charges live in
 * that record, which is fetched through the view on every call; the components keep only pointers,
 * so SetUpData has to run before the other methods do anything. Each OnTick compares the record's
 * timestamp with the present, refills when the recharge time has passed, and otherwise may show
 * the clock. SubTypeController also spends its charges by spawning items into neighbouring cells.
 */
#include "board/ItemSourceController.h"

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/DropRules.h"
#include "board/EffectItemController.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/services/LiveSeam.h"

namespace game {

namespace {
double Now() { return GlobalTimer::Instance() ? GlobalTimer::Instance()->GetUnixTimeStampNow(false) : 0; }
}  // namespace

void ItemSourceController::SetUpData(BaseItemController* view, EffectItemController* effects) {
    view_ = view;
    effects_ = effects;
}

bool ItemSourceController::SetCurrentItemCandrop() {
    IngameItemData* r = view_ ? view_->GetIngameItemData() : nullptr;
    const ItemDataBase* idb = view_ ? view_->GetItemDataBase() : nullptr;
    if (!r || !idb) return false;
    switch (idb->ItemType) {
        case 3:
        case 5:
        case 7:
            // A full load is given only at zero: 5 drops per stack and 2 stacks make 10. A partly
            // used item keeps its remainder.
            if (r->CurrentItemCandrop == 0) r->CurrentItemCandrop = idb->NumberDropPerStack * idb->MaxStack;
            return false;
        case 6:
        case 9: {
            // Only state 1 is waiting on the clock. State 2 is already opened and just asks for a
            // refresh; other states do nothing.
            if (r->UnlockStart != 1) return r->UnlockStart == 2;
            // The subtraction is done in double and only the small difference becomes a float.
            // Near 1.7 billion a float moves in steps of 128, too coarse for this clock.
            const float elapsed = static_cast<float>(Now() - r->DropItemTimeStamp);
            if (elapsed < static_cast<float>(idb->StackRecharge)) return false;
            r->CurrentItemCandrop = idb->NumberDropPerStack * idb->MaxStack;
            if (idb->ItemType == 6)
                if (auto* dc = DataController::Instance()) dc->SetCurrentUnlockChest("");
            r->UnlockStart = 2;
            if (effects_) effects_->HideClock();
            return true;
        }
        default: {
            const int before = r->CurrentItemCandrop;
            // The game:: prefix is needed: the member function of the same name would otherwise
            // hide the free one. The old count is saved first so that notifications are
            // rescheduled only when the charges go from zero to some.
            game::SetCurrentItemCandrop(*r, *idb, Now());
            if (before == 0 && r->CurrentItemCandrop > 0) Service<INotifications>::Get().RescheduleRecharged();
            return true;
        }
    }
}

bool ItemSourceController::OnTick() {
    IngameItemData* r = view_ ? view_->GetIngameItemData() : nullptr;
    const ItemDataBase* idb = view_ ? view_->GetItemDataBase() : nullptr;
    if (!r || !idb || idb->StackRecharge == 0) return false;
    const double now = Now();
    const float elapsed = static_cast<float>(now - r->DropItemTimeStamp);
    // A timestamp in the future, as after the device clock is set back, restarts the wait from now
    // with an empty stack.
    if (elapsed < 0) {
        r->DropItemTimeStamp = now;
        r->Stack = 0;
    }
    if (elapsed >= static_cast<float>(idb->StackRecharge)) return SetCurrentItemCandrop();
    // The clock takes the elapsed share, so 30 of 120 gives 0.25. A zero StackRecharge has already
    // returned above, which keeps this division valid.
    if (r->Stack <= 0 && effects_) effects_->ShowClock(elapsed / static_cast<float>(idb->StackRecharge), false);
    return false;
}

void SubTypeController::SetUpData(BaseItemController* view, EffectItemController* effects, BoardController* board) {
    view_ = view;
    effects_ = effects;
    board_ = board;
}

bool SubTypeController::OnTick() {
    IngameItemData* r = view_ ? view_->GetIngameItemData() : nullptr;
    const ItemDataBase* idb = view_ ? view_->GetItemDataBase() : nullptr;
    if (!r || !idb) return false;
    const double now = Now();
    const float elapsed = static_cast<float>(now - r->SubTypeDropTimeStamp);
    if (elapsed < 0) {
        r->SubTypeDropTimeStamp = now;
        r->StackSubType = 0;
    }
    if (idb->SubTypeRecharge > 0 && elapsed >= static_cast<float>(idb->SubTypeRecharge)) {
        SetCurrentSubTypeItemCandrop(*r, *idb, now);
        if (board_) board_->CheckSubTypeDrop();
        return true;
    }
    // The clock is shown only when both stack and charges are used up, and the recharge test
    // guards the division.
    if (r->StackSubType <= 0 && r->CurrentSubTypeItemCandrop <= 0 && effects_ && idb->SubTypeRecharge > 0)
        effects_->ShowClock(elapsed / static_cast<float>(idb->SubTypeRecharge), false);
    return false;
}

bool SubTypeController::DropItem() {
    IngameItemData* r = view_ ? view_->GetIngameItemData() : nullptr;
    const ItemDataBase* idb = view_ ? view_->GetItemDataBase() : nullptr;
    if (!r || !idb || !board_) return false;
    // r is captured by reference, so the lambda uses the record most recently looked up, which
    // must not be null when it is called.
    auto runOut = [&] {
        if (effects_) effects_->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
        board_->OnReShowInfo(*r);
        return true;
    };
    if (r->CurrentSubTypeItemCandrop == 0) {
        if (effects_) effects_->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
        return true;
    }
    const Point origin = r->Point;
    const std::string instance = r->InstanceID;
    for (IHolder* cell : board_->GetNeighborsPoint(origin)) {
        // Spawning can change the board's records, so r is looked up again by instance for each
        // cell instead of being kept across a spawn. A vanished record ends the dropping.
        r = board_->FindRecord(instance);
        if (!r) return true;
        if (!board_->EmptyAt(cell->GetPoint())) continue;
        if (r->CurrentSubTypeItemCandrop <= 0) {
            r->CurrentSubTypeItemCandrop = 0;
            return runOut();
        }
        // The charge is spent before the spawn, and left is saved because r is not relied on
        // afterwards. With 2 charges and 3 empty neighbours, the first spawn leaves 1 charge and
        // stack 1, the second leaves 0 and 0 and ends in runOut, and the third cell stays empty.
        r->CurrentSubTypeItemCandrop -= 1;
        r->StackSubType = r->CurrentSubTypeItemCandrop > 0 ? 1 : 0;
        const std::string drop = GetItemSubTypeCanDropID(*r, *idb);
        const int left = r->CurrentSubTypeItemCandrop;
        board_->SpawnItemController(drop, cell, view_->WorldPosition(), ITEM_STATUS::NONE);
        if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_spawn_auto");
        if (left == 0) {
            r = board_->FindRecord(instance);
            if (!r) return true;
            return runOut();
        }
    }
    return false;
}

}  // namespace game
