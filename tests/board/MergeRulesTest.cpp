// The drag end's decision, the merge rule, the charge carry-over and the after-merge bonuses with a
// scripted random source.
#include "board/BoardRandom.h"
#include "board/MergeRules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using S = ITEM_STATUS;

// DecideDragEnd takes the first rule that applies: closed lock, inventory, missing cell, empty
// cell, recipe slot, and last the choice between merge and swap. Several rows satisfy more than
// one rule, so moving a check in the function changes their result.
TEST(DragEndTest, DecisionTable) {
    struct Case {
        const char* name;
        DragEndInput in;
        DragEnd expected;
    };
    // Sets the six fields that vary. The lock and the inventory flag keep their defaults, an open
    // lock and no inventory drop, and the two special cases below change just those. A slot of -1
    // means the occupant is not in a recipe.
    auto in = [](bool hasCell, bool empty, int slot, S dragged, bool canMerge, S occupant) {
        DragEndInput i;
        i.hasDropCell = hasCell;
        i.dropCellEmpty = empty;
        i.occupantRecipeSlot = slot;
        i.draggedStatus = dragged;
        i.draggedCanMergeOccupant = canMerge;
        i.occupantStatus = occupant;
        return i;
    };
    // The same input as the empty cell row, which gives Move. The closed lock alone turns it into
    // Nothing.
    DragEndInput locked = in(true, true, -1, S::NONE, false, S::NONE);
    locked.lockOpenAndCanMove = false;
    // Without the inventory flag this would be a plain pair and would merge, so the row proves
    // that the inventory is asked first.
    DragEndInput inventory = in(true, false, -1, S::NONE, true, S::NONE);
    inventory.droppedOnInventory = true;
    // The recipe slot row could also merge, and the recipe wins. In the bubble and SEAL_TO_NONE
    // rows canMerge is true as well, but the occupant's status still forces a swap. A cobweb on
    // the occupant does not.
    const Case cases[] = {
        {"drag lock closed", locked, DragEnd::Nothing},
        {"inventory first", inventory, DragEnd::Inventory},
        {"no drop cell", in(false, false, -1, S::NONE, true, S::NONE), DragEnd::ReturnToStart},
        {"empty cell", in(true, true, -1, S::NONE, false, S::NONE), DragEnd::Move},
        {"recipe slot", in(true, false, 0, S::NONE, true, S::NONE), DragEnd::RecipeSlot},
        {"a bubble never feeds a recipe", in(true, false, 0, S::DOUBLE_BUBBLE, false, S::NONE), DragEnd::Swap},
        {"different ids swap", in(true, false, -1, S::NONE, false, S::NONE), DragEnd::Swap},
        {"onto a bubble swaps", in(true, false, -1, S::NONE, true, S::DOUBLE_BUBBLE), DragEnd::Swap},
        {"onto SEAL_TO_NONE swaps", in(true, false, -1, S::NONE, true, S::SEAL_TO_NONE), DragEnd::Swap},
        {"onto a cobweb merges", in(true, false, -1, S::NONE, true, S::COBWEBBED), DragEnd::Merge},
        {"plain pair merges", in(true, false, -1, S::NONE, true, S::NONE), DragEnd::Merge},
    };
    for (const auto& c : cases) EXPECT_EQ(DecideDragEnd(c.in), c.expected) << c.name;
}

// A merge needs three things: the dragged id equals the target's id, the target has a next item,
// and its status allows it. A MergeID of "0" marks the top of a chain.
TEST(MergeRuleTest, WhatCanBeMergedInto) {
    ItemDataBase kind;
    kind.MergeID = "2_1_2";
    ItemDataBase top;
    top.MergeID = "0";
    IngameItemData t("2_1_1", Point(0, 0));
    EXPECT_TRUE(CanMergeInto(t, kind, "2_1_1"));
    EXPECT_FALSE(CanMergeInto(t, kind, "2_1_2"));
    EXPECT_FALSE(CanMergeInto(t, top, "2_1_1"));
    for (S s : {S::DOUBLE_BUBBLE, S::SEAL_CARTON}) {
        t.ITEM_STATUS = s;
        EXPECT_FALSE(CanMergeInto(t, kind, "2_1_1"));
    }
    // A cobwebbed target may be merged into, unlike a bubble or a carton, so the rule cannot
    // simply demand a plain status.
    t.ITEM_STATUS = S::COBWEBBED;
    EXPECT_TRUE(CanMergeInto(t, kind, "2_1_1"));
    EXPECT_EQ(MergeSound(3), "sfx_merge_03");
    // The number is padded to two digits and capped at 8, so level 12 uses the last sound instead
    // of asking for one beyond it.
    EXPECT_EQ(MergeSound(12), "sfx_merge_08");
}

// Builds an item kind from the fields the carry-over reads. The drop table is filled in so that
// the test can check that the result received one.
ItemDataBase Kind(int type, int ndps, int maxStack, int subType = 0, int perStackSub = 0) {
    ItemDataBase k;
    k.ItemType = type;
    k.NumberDropPerStack = ndps;
    k.MaxStack = maxStack;
    k.SubType = subType;
    k.DropPerStackSubType = perStackSub;
    k.DropItemPoint = {{"2_1_1", "10"}};
    return k;
}

TEST(MergeRuleTest, ChargesCarryOver) {
    struct Case {
        const char* name;
        ItemDataBase R, D;
        int chargesD, chargesT;
        int stack, charges;
    };
    // The charges of both items are added and divided by the dragged kind's charges per stack,
    // rounding down, with at least one stack; each stack is then worth the result kind's charges.
    // 8 + 8 = 16, 16 / 4 = 4 stacks, 4 x 5 = 20. Dividing by the result's 5 would give 3 stacks.
    // The 4 stacks also exceed MaxStack 2, so the sum is not capped. A plain item into the limited
    // dropper gives the full MaxStack instead: 2 stacks, 10 charges.
    const Case cases[] = {
        {"3 + 2 with 4 per stack", Kind(2, 5, 2), Kind(2, 4, 2), 3, 2, 1, 5},
        {"0 + 0 still one stack", Kind(2, 5, 2), Kind(2, 4, 2), 0, 0, 1, 5},
        {"8 + 8 with 4 per stack", Kind(2, 5, 2), Kind(2, 4, 2), 8, 8, 4, 20},
        {"plain into a generator", Kind(2, 4, 2), Kind(1, 0, 0), 0, 0, 1, 4},
        {"plain into a limited dropper", Kind(3, 5, 2), Kind(1, 0, 0), 0, 0, 2, 10},
        {"per-stack 0 divides to 0", Kind(2, 5, 2), Kind(2, 0, 2), 3, 3, 1, 5},
    };
    for (const auto& c : cases) {
        IngameItemData d("D", Point(0, 0)), t("T", Point(1, 0)), r("R", Point(1, 0));
        d.CurrentItemCandrop = c.chargesD;
        t.CurrentItemCandrop = c.chargesT;
        CarryCharges(r, c.R, d, c.D, t, 5000);
        EXPECT_EQ(r.Stack, c.stack) << c.name;
        EXPECT_EQ(r.CurrentItemCandrop, c.charges) << c.name;
        // The result's drop clock starts at the merge time, whatever the two source items had.
        EXPECT_DOUBLE_EQ(r.DropItemTimeStamp, 5000) << c.name;
        ASSERT_TRUE(r.DropItemPoint) << c.name;
    }
    // Auto-droppers: no minimum of one.
    IngameItemData d("D", Point(0, 0)), t("T", Point(1, 0)), r("R", Point(1, 0));
    CarryCharges(r, Kind(1, 0, 0, 1, 3), d, Kind(1, 0, 0, 1, 3), t, 5000);
    EXPECT_EQ(r.StackSubType, 1);  // a plain dragged item gives one stack
    IngameItemData r2("R", Point(1, 0));
    // The dragged kind is no longer plain, and neither item has sub-type charges: 0 / 3 is 0
    // stacks and stays 0. A fresh record is used so that the stack from the call above cannot show
    // through.
    CarryCharges(r2, Kind(5, 1, 1, 1, 3), d, Kind(5, 1, 1, 1, 3), t, 5000);
    EXPECT_EQ(r2.StackSubType, 0);
    EXPECT_EQ(r2.CurrentSubTypeItemCandrop, 0);
}

// Numbers chosen apart from each other, so a result shows which rule produced it: 15 is added for
// an order, 7 for a family, and 20 and 50 are the limits of the time-skip and lucky rolls.
DoubleBubbleConfig Config() {
    DoubleBubbleConfig c;
    c.UnlockLevelID = 5;
    c.BasePercent = {10, 0, 30, 20};
    c.PerLevel = {5, 3, 0, 0};
    c.Max = {40, 30, 0, 0};
    c.Change209_4_1_Percent = 20;
    c.LuckyGiftPercent = 50;
    c.MainTaskRequiredPercent = 15;
    c.MainTaskRequiredItemTypeIDPercent = 7;
    c.MaxDoubleBubble = 3;
    c.NoneDropBubble = {"2_1_8"};
    return c;
}

ItemDataBase Result(std::string id, int type, int level, int family) {
    ItemDataBase r;
    r.ID = std::move(id);
    r.ItemType = type;
    r.ItemLevel = level;
    r.ItemTypeID = family;
    r.MergeID = "next";
    return r;
}

// The context starts with bubbles allowed, and each test changes what it examines. The script of
// draws is shared by the whole program, so TearDown clears it; leftover draws would otherwise
// reach the next test.
struct BonusTest : ::testing::Test {
    BonusContext ctx;
    void SetUp() override {
        ctx.bubblesUnlocked = true;
        ctx.bubbleTutorialDone = true;
        ctx.playerLevel = 10;
    }
    void TearDown() override { BoardRandom::ClearScript(); }
    // Draws are used up in the order the rules roll: the collect item when it has a chance, then
    // the bubble, then the time skip, then the lucky bubble. A new roll placed between these
    // shifts the meaning of every script below.
    BonusPlan Plan(const ItemDataBase& r, std::deque<int> draws, const std::vector<std::string>& listed = {}) {
        BoardRandom::Script(std::move(draws));
        return PlanAfterMergeBonuses(r, Config(), ctx, listed);
    }
};

TEST_F(BonusTest, BubbleChances) {
    bool swap = true;
    EXPECT_EQ(MergeBubbleChance(Result("2_1_3", 1, 3, 2), Config(), ctx, swap), 15);
    EXPECT_EQ(MergeBubbleChance(Result("2_1_9", 1, 9, 2), Config(), ctx, swap), 40);  // capped
    ctx.orderNeedsMergeID = true;
    // An order that needs the next item adds 15, so 15 becomes 30, and swap is cleared. The family
    // bonus gives 15 + 7 = 22 and sets swap again, so the function writes this output both ways
    // and callers cannot rely on the value they passed in.
    EXPECT_EQ(MergeBubbleChance(Result("2_1_3", 1, 3, 2), Config(), ctx, swap), 30);
    EXPECT_FALSE(swap);
    ctx.orderNeedsMergeID = false;
    ctx.mainOrdersNeedFamily = true;
    EXPECT_EQ(MergeBubbleChance(Result("2_1_3", 1, 3, 2), Config(), ctx, swap), 22);
    EXPECT_TRUE(swap);
    // Type 2 at level 5 gets 3 x 5 = 15. The family flag is still set, but its 7 is not added
    // here.
    EXPECT_EQ(MergeBubbleChance(Result("1_2_5", 2, 5, 1), Config(), ctx, swap), 15);
    EXPECT_EQ(MergeBubbleChance(Result("60_3_1", 3, 1, 60), Config(), ctx, swap), 0);
    ctx.orderNeedsResult = true;
    // Type 3 has no chance of its own; an order for the result itself gives it the base 30. That
    // flag does not help the type 4 item of family 36, while family 204 gets the base 20.
    EXPECT_EQ(MergeBubbleChance(Result("60_3_1", 3, 1, 60), Config(), ctx, swap), 30);
    EXPECT_EQ(MergeBubbleChance(Result("36_4_2", 4, 2, 36), Config(), ctx, swap), 0);
    EXPECT_EQ(MergeBubbleChance(Result("204_4_2", 4, 2, 204), Config(), ctx, swap), 20);
    EXPECT_EQ(MergeBubbleChance(Result("107_6_1", 6, 1, 107), Config(), ctx, swap), 0);
}

TEST_F(BonusTest, CoinForHighLevelsButNotForCoins) {
    // Level 7 is the first that brings a coin, and family 204 is excluded at the same level. The
    // draws of 99 miss the bubble roll, which has no part in the coin.
    EXPECT_TRUE(Plan(Result("2_1_7", 1, 7, 2), {99, 99}).coin);
    EXPECT_FALSE(Plan(Result("204_4_7", 4, 7, 204), {99, 99}).coin);
    EXPECT_FALSE(Plan(Result("2_1_6", 1, 6, 2), {99, 99}).coin);
}

TEST_F(BonusTest, BubbleOfTheResultOrATimeSkip) {
    const auto r = Result("2_1_3", 1, 3, 2);  // chance 15
    auto plan = Plan(r, {14, 50, 99});        // bubble; c 50 >= 20; no lucky
    EXPECT_EQ(plan.bubbleId, "2_1_3");
    EXPECT_FALSE(plan.luckyBubble);
    plan = Plan(r, {14, 10, 99});  // c 10 < 20: the time skip
    EXPECT_EQ(plan.bubbleId, "209_4_1");
    EXPECT_TRUE(plan.timeSkipBubble);
    // A roll wins when it is below the chance: with 15, a 14 wins and a 15 does not. The time-skip
    // and lucky rolls compare the same way.
    EXPECT_EQ(Plan(r, {15, 50}).bubbleId, std::nullopt);  // the roll missed
    EXPECT_EQ(Plan(r, {14, 50}, {"2_1_3"}).bubbleId, std::nullopt);  // already bubbling
    EXPECT_TRUE(Plan(r, {14, 50, 49}).luckyBubble);
}

TEST_F(BonusTest, BeforeTheBubbleTutorial) {
    ctx.bubbleTutorialDone = false;
    const auto r = Result("2_1_3", 1, 3, 2);
    // The second draw of 99 would miss the 20 percent time-skip roll, yet the time skip comes:
    // before the tutorial is done it is given outright, unless one already stands on a board.
    EXPECT_EQ(Plan(r, {0, 99}).bubbleId, "209_4_1");
    ctx.timeSkipOnABoard = true;
    EXPECT_EQ(Plan(r, {0, 99}).bubbleId, "2_1_3");
    ctx.timeSkipOnABoard = false;
    // While the first time-skip bubble stands, its id is listed and no second one comes.
    EXPECT_EQ(Plan(r, {0, 99}, {"209_4_1"}).bubbleId, std::nullopt);
    EXPECT_FALSE(Plan(r, {0, 99, 0}).luckyBubble);  // no lucky bubble before the tutorial
}

TEST_F(BonusTest, NoBubblesWhereTheRulesSayNone) {
    // Every script here begins with 0, which would win the bubble roll, so each refusal comes from
    // the condition just set. Each condition is restored before the next is tried. Three bubbles
    // equal the configured maximum and already block a fourth.
    ctx.bubblesUnlocked = false;
    EXPECT_EQ(Plan(Result("2_1_3", 1, 3, 2), {0, 99}).bubbleId, std::nullopt);
    ctx.bubblesUnlocked = true;
    EXPECT_EQ(Plan(Result("2_1_8", 1, 8, 2), {0, 99}).bubbleId, std::nullopt);  // NoneDropBubble
    ctx.bubblesOnBoard = 3;
    EXPECT_EQ(Plan(Result("2_1_3", 1, 3, 2), {0, 99}).bubbleId, std::nullopt);
    ctx.bubblesOnBoard = 0;
    ctx.hasEmptyCell = false;
    EXPECT_EQ(Plan(Result("2_1_3", 1, 3, 2), {0, 99}).bubbleId, std::nullopt);
}

TEST_F(BonusTest, ItemPackOfferWhenNoBubble) {
    const auto r = Result("2_1_3", 1, 3, 2);
    // The offer takes the place of a bubble that was missed. Three current orders, player level 3
    // or an unfinished tutorial each withhold it, and the other values are put back between the
    // checks.
    EXPECT_TRUE(Plan(r, {99}).itemPackOffer);
    ctx.currentOrders = 3;
    EXPECT_FALSE(Plan(r, {99}).itemPackOffer);
    ctx.currentOrders = 1;
    ctx.playerLevel = 3;
    EXPECT_FALSE(Plan(r, {99}).itemPackOffer);
    ctx.playerLevel = 10;
    ctx.bubbleTutorialDone = false;
    EXPECT_FALSE(Plan(r, {99}).itemPackOffer);
}

TEST_F(BonusTest, CollectItemForNonTokens) {
    ctx.collectMergePercent = 30;
    EXPECT_TRUE(Plan(Result("2_1_3", 1, 3, 2), {29, 99}).collectItem);
    EXPECT_FALSE(Plan(Result("2_1_3", 1, 3, 2), {30, 99}).collectItem);
    // Family 2001 gets nothing even with a draw of 0, so the exclusion does not depend on the
    // roll.
    EXPECT_FALSE(Plan(Result("2001_4_2", 4, 2, 2001), {0, 99}).collectItem);
}

}  // namespace
}  // namespace game
