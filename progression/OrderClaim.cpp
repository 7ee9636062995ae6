/*
 * Proposes board items for an order and carries out the claim that uses them up. PickOrderItems
 * only reads the record and draws a random set, while ClaimOrder checks the instance ids it
 * receives against the needs afresh, wherever they came from. Its checks work on counts per item
 * id and finish before the first removal. The save comes after all other changes, so one write
 * covers them.
 */
#include "progression/OrderClaim.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/DataController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "records/ContentIds.h"

#include <algorithm>
#include <map>

namespace game {

namespace {
bool Taken(const std::vector<OrderClaimItem>& picks, const std::string& instanceId) {
    return std::any_of(picks.begin(), picks.end(), [&](const OrderClaimItem& p) { return p.instanceId == instanceId; });
}

const IngameItemData* Find(DataController& dc, const std::string& instanceId) {
    GameData& data = dc.GetGameData();
    for (const auto* list : {&data.IIDOnBoard, &data.IIDOnBoard1})
        for (const IngameItemData& item : *list)
            if (item.InstanceID == instanceId) return &item;
    return nullptr;
}

OrderClaimResult Refuse(const GameTask& order, std::string why) {
    engine::Log().warn("order {}: not claimed: {}", order.TaskID, why);
    OrderClaimResult r;
    r.refusal = std::move(why);
    return r;
}
}  // namespace

std::optional<std::vector<OrderClaimItem>> PickOrderItems(DataController& dc, const GameTask& order) {
    std::vector<OrderClaimItem> picks;
    const auto& needs = order.CompleteCondition;
    for (size_t i = 0; i < needs.size(); ++i) {
        const int units = DataController::SafeInt(needs[i].Value, "CompleteCondition");
        for (int u = 0; u < units; ++u) {
            // The list is rebuilt for each unit because the last pick has left the pool. With
            // three free items of an id and a need of 2, the draws choose from 3 and then from 2.
            std::vector<const IngameItemData*> candidates;
            for (const IngameItemData* item : dc.GetAllItemsByItemID({needs[i].Key}))
                if (item->ITEM_STATUS == ITEM_STATUS::NONE && !Taken(picks, item->InstanceID)) candidates.push_back(item);
            // One missing unit drops the whole draw, earlier picks included. An order without
            // needs gives an empty list instead, which is not the same as nullopt.
            if (candidates.empty()) return std::nullopt;
            const auto at = engine::Random::Instance().Range(0, static_cast<int>(candidates.size()));
            const IngameItemData* chosen = candidates[static_cast<size_t>(at)];
            picks.push_back({chosen->InstanceID, chosen->ID, i});
        }
    }
    return picks;
}

OrderClaimResult ClaimOrder(DataController& dc, const OrderClaimRequest& request) {
    // With no order there is nothing to name in the log, so the result is unclaimed with an empty
    // refusal.
    if (!request.order) return {};
    const GameTask& order = *request.order;

    // Every check comes before the first change: a claim happens whole or not at all.
    std::map<std::string, int> wanted;
    for (const auto& need : order.CompleteCondition) {
        const int units = DataController::SafeInt(need.Value, "CompleteCondition");
        if (units < 0) return Refuse(order, "a negative need");
        // Entries of the same id are added up: needs of 2 and 1 for one id make 3 wanted,
        // whichever entry each item later fills.
        wanted[need.Key] += units;
    }
    std::map<std::string, int> given;
    std::vector<OrderClaimItem> items;
    for (const std::string& instanceId : request.instanceIds) {
        if (Taken(items, instanceId)) return Refuse(order, "an item chosen twice");
        const IngameItemData* item = Find(dc, instanceId);
        if (!item) return Refuse(order, "an item is no longer there");
        if (item->ITEM_STATUS != ITEM_STATUS::NONE) return Refuse(order, "an item is not free to take");
        const auto want = wanted.find(item->ID);
        // Refusing the item that would pass the wanted amount keeps given at or below wanted, so
        // the comparison after this loop can only find a shortage.
        if (want == wanted.end() || given[item->ID] >= want->second) return Refuse(order, "an item the order does not need");
        ++given[item->ID];
        items.push_back({instanceId, item->ID, 0});
    }
    // An id with no item chosen reads as 0 here, because the map's operator[] creates the entry.
    for (const auto& [id, units] : wanted)
        if (given[id] != units) return Refuse(order, "too few items for its needs");

    // Each taken item answers the first need entry of its id that still lacks units.
    std::vector<int> filled(order.CompleteCondition.size(), 0);
    for (auto& item : items)
        for (size_t i = 0; i < order.CompleteCondition.size(); ++i) {
            const auto& need = order.CompleteCondition[i];
            // With entries of 2 and 1 for the same id, the first two items get need 0; filled[0]
            // is then 2, so the third moves on to need 1.
            if (need.Key != item.itemId || filled[i] >= DataController::SafeInt(need.Value, "CompleteCondition")) continue;
            ++filled[i];
            item.need = i;
            break;
        }

    OrderClaimResult result;
    for (const auto& item : items) {
        if (request.removeFromBoard && request.removeFromBoard(item.instanceId)) continue;
        // The record is looked up again by id, so no pointer from the checks is used after earlier
        // removals; one already gone is passed over.
        if (const IngameItemData* record = Find(dc, item.instanceId)) dc.RemoveIngameItemData(record);
    }
    result.items = std::move(items);

    // order still refers to the caller's GameTask, and its rewards and TaskID are read below, so
    // it must outlive whatever book does.
    if (request.book) request.book(dc);
    else dc.OnFinishTask(order);

    RewardGranter granter(dc);
    result.rewards = request.feature == GrantFeature::OrderCard ? granter.CreditTaskRewards(order)
                                                                : granter.Grant(request.feature, order.Rewards);
    if (request.tokenAmount > 0 && !request.tokenId.empty()) {
        if (request.tokenId == content::kTrophyToken) {
            // Units are credited singly so each can fail alone: of 3 tokens with one not credited,
            // units holds 2 and skipped is 1.
            for (int t = 0; t < request.tokenAmount; ++t)
                if (auto unit = granter.CreditRewardUnit(request.tokenId)) result.tokens.units.push_back(*unit);
                else ++result.tokens.skipped;
        } else {
            Service<IAPIController>::Get().PostScore(request.tokenAmount);
            result.scorePosted = request.tokenAmount;
        }
    }
    if (request.countMission) Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(5, 1);
    result.claimed = true;
    result.saved = dc.SaveData(false);
    // A failed save undoes nothing: claimed stays true and only saved tells the caller.
    if (!result.saved) engine::Log().warn("order {}: claimed, the save failed; the next save carries it", order.TaskID);
    return result;
}

}  // namespace game
