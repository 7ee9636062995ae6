#pragma once
// The rules of the end of a drag and of a merge, pure over the records: what the drag end does,
// how charges carry over into the merge result, and which after-merge bonuses appear.
#include "records/DoubleBubbleConfig.h"
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

enum class DragEnd { Nothing, Inventory, ReturnToStart, Move, RecipeSlot, Swap, Merge };

struct DragEndInput {
    bool lockOpenAndCanMove = true;  // the board's drag lock is open and the dragged item can move
    bool droppedOnInventory = false;
    bool hasDropCell = false;
    bool dropCellEmpty = false;
    int occupantRecipeSlot = -1;              // the occupant's slot that takes the dragged id, or -1
    ITEM_STATUS draggedStatus = ITEM_STATUS::NONE;
    bool draggedCanMergeOccupant = false;     // the dragged item's merge rule against the occupant's id
    ITEM_STATUS occupantStatus = ITEM_STATUS::NONE;
};

DragEnd DecideDragEnd(const DragEndInput& in);

// The merge rule seen from the item merged into: false for bubbles, sealed cartons and chain ends.
bool CanMergeInto(const IngameItemData& target, const ItemDataBase& targetKind, const std::string& draggedId);

// Charges of the merge result R (dragged D onto T). Sets Stack, CurrentItemCandrop and the
// auto-drop fields, the stamps (now) and fresh pity counters, as the result's kind asks.
void CarryCharges(IngameItemData& result, const ItemDataBase& R, const IngameItemData& dragged,
                  const ItemDataBase& D, const IngameItemData& target, double now);

// The sound of a merge of a dragged item of that level ("sfx_merge_01".."sfx_merge_08").
std::string MergeSound(int draggedLevel);

// What the after-merge bonuses need to know of the board and the player.
struct BonusContext {
    int collectMergePercent = 0;
    bool bubblesUnlocked = false;     // the player's level reached UnlockLevelID
    bool orderNeedsMergeID = false;   // a current order needs R's MergeID
    bool mainOrdersNeedFamily = false;  // main orders need R's family or a linked family
    bool orderNeedsResult = false;    // a current order needs R's ID
    int bubblesOnBoard = 0;
    bool hasEmptyCell = true;
    bool canAddBubble209_4_1 = true;
    bool canAddBubbleLuckyGift = true;
    bool bubbleTutorialDone = false;
    bool timeSkipOnABoard = false;    // either board holds 209_4_2..209_4_5
    int playerLevel = 1;
    int currentOrders = 0;
};

struct BonusPlan {
    bool coin = false;                    // a "204_4_3" beside the result
    bool collectItem = false;             // the live event's collect item
    std::optional<std::string> bubbleId;  // a double bubble of this id
    bool timeSkipBubble = false;          // the bubble is the time skip (its flag goes false)
    bool itemPackOffer = false;           // the shop's item-pack offer is asked for R
    bool luckyBubble = false;             // a lucky bubble after the double bubble
};

// The bubble chance in percent and whether the time-skip swap is allowed.
int MergeBubbleChance(const ItemDataBase& R, const DoubleBubbleConfig& config, const BonusContext& ctx,
                      bool& swapAllowed);

// Decides the bonuses with BoardRandom (uniform 0..99 per draw, in the order of the rules). The
// caller places each planned item in the nearest empty cell and skips it when there is none.
BonusPlan PlanAfterMergeBonuses(const ItemDataBase& R, const DoubleBubbleConfig& config, const BonusContext& ctx,
                                const std::vector<std::string>& bubbleList);

}  // namespace game
