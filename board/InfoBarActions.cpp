/*
 * Carries out the info bar's actions on a board's records and the player's balances. The actions
 * share a shape: test the preconditions and return with nothing changed if they fail, then alter
 * balances and records in memory, then save, so that payment and result reach the same save. A
 * Sale returned by SellItem or RemoveItem is what UndoSale later needs. A lucky bubble paid with
 * gems takes two calls, OpenBubbleWithGems and then GrantLuckyGift.
 */
#include "board/InfoBarActions.h"

#include "board/BoardGeometry.h"
#include "board/BoardRandom.h"
#include "board/ItemController.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"

#include <algorithm>

namespace game {

using namespace infobar;

// The pointer leads into the vector from List(), so a later Remove or Place can leave it dangling.
// An unknown id gives null.
IngameItemData* BoardEdit::Find(const std::string& instanceId) {
    for (auto& r : List())
        if (r.InstanceID == instanceId) return &r;
    return nullptr;
}

// The list is chosen anew on each call, so the same object follows a change of CurrentBoard.
std::vector<IngameItemData>& RecordBoardEdit::List() {
    auto& data = dc_.GetGameData();
    return dc_.CurrentBoard == 1 ? data.IIDOnBoard1 : data.IIDOnBoard;
}

// An unknown id changes nothing. The argument must not refer to a string inside the list itself,
// because remove_if moves records while still comparing with it.
void RecordBoardEdit::Remove(const std::string& instanceId) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.InstanceID == instanceId; }),
               list.end());
}

// Does not test whether the cell is free; UndoSale picks an empty point before calling it.
void RecordBoardEdit::Place(const IngameItemData& record) { List().push_back(record); }

namespace {

// Tells listeners that a balance has changed; GamePlayState, for one, recounts its order badge.
// Without a bus it does nothing.
void DataChanged() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
}

}  // namespace

std::optional<Sale> SellItem(DataController& dc, BoardEdit& board, const std::string& instanceId) {
    const IngameItemData* r = board.Find(instanceId);
    const ItemDataBase* idb = r ? dc.GetItemDataBase(r->ID) : nullptr;
    // An unknown record, an unknown kind and a price of zero or less all end here, before anything
    // is touched.
    if (!r || !idb || idb->SellPrice <= 0) return std::nullopt;
    // The record is copied before Remove, since r points into the list and is no longer valid
    // afterwards.
    Sale sale{*r, idb->SellPrice};
    board.Remove(instanceId);
    dc.SetGold(dc.Gold() + sale.coins);
    FirebaseServiceController::LogEarn("coin", sale.coins, "coin_earn_item_sell");
    dc.SaveData(false);
    return sale;
}

std::optional<Sale> RemoveItem(DataController& dc, BoardEdit& board, const std::string& instanceId) {
    const IngameItemData* r = board.Find(instanceId);
    const ItemDataBase* idb = r ? dc.GetItemDataBase(r->ID) : nullptr;
    // SellItem needs a price above zero and this needs exactly zero, so no kind is accepted by
    // both.
    if (!r || !idb || idb->SellPrice != 0) return std::nullopt;
    // Zero coins make UndoSale skip the refund, its log and the change message.
    Sale removal{*r, 0};
    board.Remove(instanceId);
    dc.SaveData(false);
    return removal;
}

UndoResult UndoSale(DataController& dc, BoardEdit& board, const Sale& sale) {
    UndoResult out;
    out.record = sale.record;
    // Returns with place still Refused: a sale of 5 coins cannot be undone by a player holding 3.
    if (sale.coins < 0 || dc.Gold() < sale.coins) return out;  // never below zero coins
    if (sale.coins > 0) {
        dc.SetGold(dc.Gold() - sale.coins);
        FirebaseServiceController::LogSpend("coin", sale.coins, "coin_spend_undo_sell");
        DataChanged();
    }
    // Built from the board as it is now, since the old cell may have been filled after the sale.
    const EmptyCells empty(board.List());
    std::optional<Point> at;
    if (empty.IsEmpty(sale.record.Point)) at = sale.record.Point;
    else at = RandomEmptyPoint(empty);
    if (at) {
        out.record.Point = *at;
        out.place = UndoPlace::Cell;
        board.Place(out.record);
    } else {
        // On a full board the record goes to the queue still carrying its old point.
        out.place = UndoPlace::Queue;
        dc.AddItemInQueue(out.record, true);
    }
    dc.SaveData(false);
    return out;
}

bool OpenChest(DataController& dc, IngameItemData& record, const ItemDataBase& idb, double now) {
    // UnlockStart goes from 0 (locked) to 1 (unlocking) to 2 (open), so a chest already started is
    // refused and its clock is not restarted.
    if (idb.ItemType != 6 || record.UnlockStart != 0) return false;
    record.UnlockStart = 1;
    record.DropItemTimeStamp = now;
    dc.SetCurrentUnlockChest(record.InstanceID);
    dc.SaveData(false);
    return true;
}

PayResult SpeedUpWithGems(DataController& dc, IngameItemData& record, const ItemDataBase& idb, int cost, double now) {
    // Decided before any payment, so a record without a running clock costs nothing, and before
    // the record changes, since the kind is worked out from it.
    const SpeedUpKind kind = SpeedUpKindOf(record, idb);
    if (kind == SpeedUpKind::None) return PayResult::Nothing;
    if (dc.Gem() < cost) return PayResult::NotEnoughGems;
    dc.SetGem(dc.Gem() - cost);
    // A free speed-up takes 0 gems but is logged as 1.
    FirebaseServiceController::LogSpend("gem", std::max(1, cost), "gem_spend_speedUp");
    DataChanged();
    switch (kind) {
        case SpeedUpKind::UnlockingChest:
            // An unlocked chest gets its full load: 4 drops per stack and 3 stacks give 12. An
            // empty generator below gets a single stack, 4.
            record.CurrentItemCandrop = idb.NumberDropPerStack * idb.MaxStack;
            dc.CheckCurrentUnlockChest(record.InstanceID);
            record.UnlockStart = 2;
            break;
        case SpeedUpKind::UnlockingOven:
            record.CurrentItemCandrop = idb.NumberDropPerStack * idb.MaxStack;
            record.UnlockStart = 2;
            break;
        case SpeedUpKind::EmptyGenerator:
            record.CurrentItemCandrop = idb.NumberDropPerStack;
            // The next recharge counts from now, not from the clock that was just paid off.
            record.DropItemTimeStamp = now;
            record.Stack = 1;
            break;
        case SpeedUpKind::EmptyAutoDropper:
            record.CurrentSubTypeItemCandrop = idb.DropPerStackSubType;
            record.SubTypeDropTimeStamp = now;
            record.StackSubType = 1;
            break;
        // Already returned above; the case keeps the switch complete for every kind.
        case SpeedUpKind::None: break;
    }
    dc.SaveData(false);
    return PayResult::Done;
}

std::optional<double> RechargeByVideo(DataController& dc, IngameItemData& record, const ItemDataBase& idb,
                                      double now) {
    std::optional<double> fraction;
    if (record.ITEM_STATUS == ITEM_STATUS::NONE && idb.ItemType == 2 && record.CurrentItemCandrop <= 0 &&
        idb.StackRecharge > 0) {
        const double old = record.DropItemTimeStamp;
        record.DropItemTimeStamp -= idb.StackRecharge;
        // Periods elapsed after the shift: with a 60 second recharge and 15 seconds gone, 15 / 60
        // + 1 = 1.25. A timestamp ahead of now would give less than 1 and is raised to 1. The test
        // for a positive recharge keeps the division valid.
        fraction = std::max(1.0, (now - old) / idb.StackRecharge + 1);
    }
    if (record.ITEM_STATUS == ITEM_STATUS::NONE && idb.SubType == 1 && record.CurrentSubTypeItemCandrop <= 0 &&
        idb.SubTypeRecharge > 0) {
        const double old = record.SubTypeDropTimeStamp;
        record.SubTypeDropTimeStamp -= idb.SubTypeRecharge;
        // An item with both clocks empty has both moved back, and this second fraction is the one
        // returned.
        fraction = std::max(1.0, (now - old) / idb.SubTypeRecharge + 1);
    }
    if (!fraction) return std::nullopt;
    dc.GetGameData().AdsSpeedUpTimeStamp = now;
    Service<IAds>::Get().OnWatchAdsCompleted(kAdRecharge);
    dc.SaveData(false);
    return fraction;
}

namespace {

// The shared end of both ways to open an ordinary bubble. Its save also covers gems the caller has
// just taken, so callers do not save again.
void FreeBubble(DataController& dc, IngameItemData& record, BubbleOpened& out) {
    out.timeSkipBubble = record.ID == itemid::kTimeSkip;
    ItemController::BubbleGone(record.ID);
    dc.RemoveListBubbleID(record.ID);
    record.ITEM_STATUS = ITEM_STATUS::NONE;
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kMissionOpenBubble, 1);
    dc.SaveData(false);
}

}  // namespace

BubbleOpened OpenBubbleWithGems(DataController& dc, IngameItemData& record, int unlockCost) {
    BubbleOpened out;
    if (record.ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE) return out;
    // A negative cost is treated as free, so opening a bubble can never add gems.
    const int price = std::max(0, unlockCost);
    if (dc.Gem() < price) {
        out.result = PayResult::NotEnoughGems;
        return out;
    }
    dc.SetGem(dc.Gem() - price);
    DataChanged();
    FirebaseServiceController::LogSpend("gem", std::max(1, unlockCost), "gem_spend_bubble_break");
    out.result = PayResult::Done;
    // The record keeps its bubble status and no opening is counted here; GrantLuckyGift does the
    // counting, which avoids counting it twice.
    if (record.ID == itemid::kLuckyBubble) {
        out.luckyGiftFollows = true;
        ItemController::BubbleGone(record.ID);
        dc.SaveData(false);
        return out;
    }
    FreeBubble(dc, record, out);
    return out;
}

// Has no branch for the lucky bubble; GrantLuckyGift with byVideo set reports that one under its
// own placement.
BubbleOpened OpenBubbleByVideo(DataController& dc, IngameItemData& record) {
    BubbleOpened out;
    if (record.ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE) return out;
    Service<IAds>::Get().OnWatchAdsCompleted(kAdBubble);
    out.result = PayResult::Done;
    FreeBubble(dc, record, out);
    return out;
}

LuckyReward PickLuckyReward(int r, bool byVideo) {
    struct Row {
        int video, gems;
        const char* key;
        int low, high;  // amount range, both ends included
    };
    // Thresholds are cumulative. By video, draws 0 to 14 give gems, 15 to 54 coins, 55 to 94
    // energy and 95 to 99 the time skip. With gems paid, the first threshold of 0 can never be
    // met, so 0 to 44 give coins, 45 to 89 energy and 90 to 99 the time skip.
    static constexpr Row rows[] = {
        {15, 0, "Gem", 3, 5},
        {55, 45, "Coin", 80, 119},
        {95, 90, "Energy", 18, 21},
        {100, 100, itemid::kTimeSkip, 1, 1},
    };
    // The first threshold above r; a draw past every threshold (the forced first one) takes the last.
    const Row* pick = &rows[3];
    for (const Row& row : rows)
        if ((byVideo ? row.video : row.gems) > r) {
            pick = &row;
            break;
        }
    // Range leaves out its upper end, hence high + 1. A fixed amount makes no random draw.
    return LuckyReward{pick->key, pick->low == pick->high ? pick->low : BoardRandom::Range(pick->low, pick->high + 1)};
}

LuckyReward GrantLuckyGift(DataController& dc, bool byVideo) {
    ItemController::BubbleGone(itemid::kLuckyBubble);  // its gift taken, however it was opened
    auto& settings = engine::Settings::Instance();
    int r = 0;
    if (settings.GetInt(kFirstLuckyKey, 0) == 0) {
        settings.SetInt(kFirstLuckyKey, 1);
        // 100 is above no row's reach but equal to the last threshold, so no row matches and the
        // default last row stands, by video or by gems.
        r = 100;
    } else {
        r = BoardRandom::Range(0, 100);
    }
    const LuckyReward reward = PickLuckyReward(r, byVideo);
    if (reward.key == "Gem") {
        dc.SetGem(dc.Gem() + reward.amount);
        FirebaseServiceController::LogEarn("gem", reward.amount, kAdLuckyBubble);
    } else if (reward.key == "Coin") {
        dc.SetGold(dc.Gold() + reward.amount);
        FirebaseServiceController::LogEarn("coin", reward.amount, kAdLuckyBubble);
    } else if (reward.key == "Energy") {
        dc.AddEnergy(reward.amount, false);
        FirebaseServiceController::LogEarn("energy", reward.amount, kAdLuckyBubble);
    } else {
        // The time skip has no cell yet, so it gets a default point and waits in the queue.
        IngameItemData skip(itemid::kTimeSkip, Point());
        dc.AddItemInQueue(std::move(skip), false);
    }
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kMissionOpenBubble, 1);
    dc.SaveData(false);
    // The advert is reported after the save, when the reward is already stored.
    if (byVideo) {
        Service<IAds>::Get().OnWatchAdsCompleted(kAdLuckyBubble);
        FirebaseServiceController::LogAdsView(kAdLuckyBubble);
    }
    return reward;
}

}  // namespace game
