/*
 * Decides how a drag ends, what charges a merged item starts with and which extras a merge yields.
 * The functions work on the records passed in and leave the board alone: DecideDragEnd names the
 * action, CarryCharges fills the result record, and PlanAfterMergeBonuses returns a plan for the
 * caller to carry out. The bonus plan takes its bubble odds from MergeBubbleChance and draws from
 * BoardRandom, so the order of its checks also fixes the order of the draws.
 */
#include "board/MergeRules.h"
#include "records/ContentIds.h"

#include "board/BoardRandom.h"
#include "records/ItemId.h"

#include <algorithm>

namespace game {

DragEnd DecideDragEnd(const DragEndInput& in) {
    if (!in.lockOpenAndCanMove) return DragEnd::Nothing;
    if (in.droppedOnInventory) return DragEnd::Inventory;
    if (!in.hasDropCell) return DragEnd::ReturnToStart;
    if (in.dropCellEmpty) return DragEnd::Move;
    // Comes before swap and merge, so an occupant with a slot for the dragged id takes it first,
    // provided the dragged item is plain.
    if (in.occupantRecipeSlot != -1 && in.draggedStatus == ITEM_STATUS::NONE) return DragEnd::RecipeSlot;
    // A locked occupant is swapped even if the merge rule agrees. This matters for SEAL_TO_NONE,
    // which CanMergeInto does not refuse.
    const bool occupantLocked = in.occupantStatus == ITEM_STATUS::DOUBLE_BUBBLE ||
                                in.occupantStatus == ITEM_STATUS::SEAL_CARTON ||
                                in.occupantStatus == ITEM_STATUS::SEAL_TO_NONE;
    if (!in.draggedCanMergeOccupant || occupantLocked) return DragEnd::Swap;
    return DragEnd::Merge;
}

bool CanMergeInto(const IngameItemData& target, const ItemDataBase& targetKind, const std::string& draggedId) {
    if (target.ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE || target.ITEM_STATUS == ITEM_STATUS::SEAL_CARTON) return false;
    if (targetKind.IsChainEnd()) return false;
    return draggedId == target.ID;
}

void CarryCharges(IngameItemData& result, const ItemDataBase& R, const IngameItemData& dragged,
                  const ItemDataBase& D, const IngameItemData& target, double now) {
    if (R.CanDropItem()) {
        // A dragged item of type 1 brings no charges to carry, so the result starts with fresh
        // ones: one stack for type 2, otherwise MaxStack full stacks.
        if (D.ItemType == 1) {
            if (R.ItemType == 2) {
                result.Stack = 1;
                result.CurrentItemCandrop = R.NumberDropPerStack;
            } else {
                result.Stack = R.MaxStack;
                result.CurrentItemCandrop = R.NumberDropPerStack * R.MaxStack;
            }
        } else {
            const int sum = target.CurrentItemCandrop + dragged.CurrentItemCandrop;
            // Leftover drops of both items are turned into whole stacks of the old kind, then
            // refilled at the new size. With 7 + 6 left and 5 per stack, 13 / 5 gives 2 stacks; at
            // 8 per stack for R that is 16 drops. Less than one stack still yields one.
            const int q = D.NumberDropPerStack == 0 ? 0 : sum / D.NumberDropPerStack;
            result.Stack = q == 0 ? 1 : q;
            result.CurrentItemCandrop = result.Stack * R.NumberDropPerStack;
        }
        result.DropItemTimeStamp = now;
        result.DropItemPoint = R.DropItemPoint;
    }
    if (R.SubType == 1) {
        if (D.ItemType == 1) {
            result.StackSubType = 1;
            result.CurrentSubTypeItemCandrop = R.DropPerStackSubType;
        } else {
            const int sum = target.CurrentSubTypeItemCandrop + dragged.CurrentSubTypeItemCandrop;
            // Unlike the main charges, this has no minimum: a sum below one stack leaves the
            // result with 0.
            result.StackSubType = D.DropPerStackSubType == 0 ? 0 : sum / D.DropPerStackSubType;
            result.CurrentSubTypeItemCandrop = result.StackSubType * R.DropPerStackSubType;
        }
        result.SubTypeDropPoint = R.SubTypeDropPoint;
        result.SubTypeDropTimeStamp = now;
    }
}

// The clamp keeps the number to one digit, which the fixed "0" prefix relies on; level 12 gives
// "sfx_merge_08".
std::string MergeSound(int draggedLevel) { return "sfx_merge_0" + std::to_string(std::clamp(draggedLevel, 1, 8)); }

namespace {
// An entry absent from a short config list reads as 0, which makes the chance built from it 0 as
// well.
int At(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }
}  // namespace

int MergeBubbleChance(const ItemDataBase& R, const DoubleBubbleConfig& config, const BonusContext& ctx,
                      bool& swapAllowed) {
    swapAllowed = true;
    switch (R.ItemType) {
        case 1: {
            // The cap applies before the order bonus, so the total may exceed it: with a cap of
            // 20, 3 per level and level 8, min(20, 24) is 20, and a bonus of 10 makes 30.
            int a = std::min(At(config.Max, 0), R.ItemLevel * At(config.PerLevel, 0));
            if (ctx.orderNeedsMergeID) {
                a += config.MainTaskRequiredPercent;
                swapAllowed = false;
            } else if (ctx.mainOrdersNeedFamily) {
                a += config.MainTaskRequiredItemTypeIDPercent;
            }
            return a;
        }
        case 2: return std::min(At(config.Max, 1), R.ItemLevel * At(config.PerLevel, 1));
        case 3: return ctx.orderNeedsResult ? At(config.BasePercent, 2) : 0;
        case 4: return R.ItemTypeID == itemid::kNeverInBubbleFamily ? 0 : At(config.BasePercent, 3);
        default: return 0;
    }
}

BonusPlan PlanAfterMergeBonuses(const ItemDataBase& R, const DoubleBubbleConfig& config, const BonusContext& ctx,
                                const std::vector<std::string>& bubbleList) {
    BonusPlan plan;
    if (R.ItemLevel >= 7 && R.ItemTypeID != itemid::kCoinFamily) plan.coin = true;
    const bool token = (R.ItemTypeID >= content::kCollectTokenFamily1 && R.ItemTypeID <= content::kCollectTokenFamily4) ||
                       R.ItemTypeID == content::kTrophyTokenFamily;
    // Draws only when the percentage is positive and R is no token. At 30, draws 0 to 29 succeed.
    if (ctx.collectMergePercent > 0 && !token && ctx.collectMergePercent > BoardRandom::Range(0, 100))
        plan.collectItem = true;
    const auto& none = config.NoneDropBubble;
    if (!ctx.bubblesUnlocked || std::find(none.begin(), none.end(), R.ID) != none.end()) return plan;
    bool swapAllowed = true;
    const int a = MergeBubbleChance(R, config, ctx, swapAllowed);
    // A failed bubble roll can still lead to the item-pack offer, from level 4 on with at most 2
    // current orders. A chance of 0 fails for every draw.
    if (BoardRandom::Range(0, 100) >= a) {
        if (ctx.playerLevel < 4 || ctx.currentOrders > 2) return plan;
        plan.itemPackOffer = ctx.bubbleTutorialDone;
        return plan;
    }
    if (ctx.bubblesOnBoard >= config.MaxDoubleBubble || !ctx.hasEmptyCell) return plan;
    int c = BoardRandom::Range(0, 100);
    // The draw above is made even when overridden here. 99 is the highest possible draw, so it
    // favours R's own bubble over the time skip.
    if (!swapAllowed || !ctx.canAddBubble209_4_1) c = 99;
    std::string id;
    bool timeSkip = false;
    if (c >= config.Change209_4_1_Percent && ctx.bubbleTutorialDone) {
        id = R.ID;
    } else if (ctx.timeSkipOnABoard) {
        id = R.ID;
    } else {
        id = itemid::kTimeSkip;
        timeSkip = true;
    }
    plan.timeSkipBubble = timeSkip;  // the flag goes false even when the id is already bubbling
    // A duplicate id gives no bubble, but a coin or collect item already planned stays in the
    // plan.
    if (std::find(bubbleList.begin(), bubbleList.end(), id) != bubbleList.end()) return plan;
    plan.bubbleId = id;
    // The + 1 counts the bubble just planned, so at most one may be on the board beforehand.
    if (ctx.bubbleTutorialDone && ctx.bubblesOnBoard + 1 < 3 && ctx.canAddBubbleLuckyGift &&
        BoardRandom::Range(0, 100) < config.LuckyGiftPercent)
        plan.luckyBubble = true;
    return plan;
}

}  // namespace game
