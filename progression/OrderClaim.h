#pragma once
// Claiming an order is one step of the player record: the chosen items leave the boards, the order is
// booked, its rewards and event tokens are credited, the "order done" mission counts, and the record is
// saved, all before anything is shown. The card's flights and animations only show the result, so a
// claim cut short by a scene change or a kill never leaves items taken without the order paid.
// The board card, the daily card and the detail panel all claim through ClaimOrder.
#include "progression/RewardGranter.h"
#include "records/GameTask.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

// One item a claim takes, with the need entry it answers (for the flight to that need's slot).
struct OrderClaimItem {
    std::string instanceId;
    std::string itemId;
    size_t need = 0;
};

struct OrderClaimRequest {
    const GameTask* order = nullptr;
    std::vector<std::string> instanceIds;  // one plain item per unit of need
    GrantFeature feature = GrantFeature::OrderCard;
    // How the order is booked; empty books a main order as done. A daily order replaces its set here.
    std::function<void(DataController&)> book;
    std::string tokenId;  // the running event's token for this order, with its amount (0: none)
    int tokenAmount = 0;
    bool countMission = true;  // daily mission 5, "an order done"
    // Removes one item of the board being played (view and record); false when it is not there, and
    // the record is then removed directly. Empty: records only.
    std::function<bool(const std::string& instanceId)> removeFromBoard;
};

struct OrderClaimResult {
    bool claimed = false;
    std::string refusal;                // why nothing happened, when not claimed
    std::vector<OrderClaimItem> items;  // what left the boards, in need order
    GrantReport rewards;                // the order's rewards as credited
    GrantReport tokens;                 // event-token units credited to the record
    int scorePosted = 0;                // event score sent instead of token units
    bool saved = false;
};

// Draws the items a claim takes: for each need entry and each unit, a plain item of that id from
// either board not already drawn. Nothing when too few are left.
std::optional<std::vector<OrderClaimItem>> PickOrderItems(DataController& dc, const GameTask& order);

// Checks the chosen items against the order's needs (distinct, present, plain, of the needed ids in
// the needed amounts) and then does the whole claim; on any mismatch nothing changes.
OrderClaimResult ClaimOrder(DataController& dc, const OrderClaimRequest& request);

}  // namespace game
