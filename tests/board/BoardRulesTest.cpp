// The pure board rules: empty-cell searches, drop tables with pity counters, recharges, first drops,
// the highest level per family and the merge hint.
#include "board/BoardGeometry.h"
#include "board/BoardRandom.h"
#include "board/DropRules.h"
#include "board/MergeHint.h"
#include "board/UnlockLevels.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

// A board list with every cell taken except the given ones.
std::vector<IngameItemData> FullExcept(std::initializer_list<Point> empty) {
    // The cells are listed by rising array index, 0 to 62. With no exceptions the list holds all
    // 63 cells.
    std::vector<IngameItemData> list;
    for (int i = 0; i < 63; ++i) {
        const Point p(i);
        bool skip = false;
        for (const Point& e : empty) skip |= e == p;
        if (!skip) list.emplace_back("1_1_1", p);
    }
    return list;
}

// Each case leaves two cells free and expects the one that the walk around (4, 3) meets first.
// Cells in the same ring are not equal: the fixed step order decides, so (5, 3) beats (3, 3) and
// (5, 4) beats (3, 2).
TEST(NearestEmptyTest, CasesFromTheMiddle) {
    struct Case {
        std::initializer_list<Point> empty;
        Point expected;
    };
    const Case cases[] = {
        {{Point(5, 3), Point(3, 3)}, Point(5, 3)},
        {{Point(4, 4), Point(3, 3)}, Point(4, 4)},  // ring 1 step 2 comes before step 3
        {{Point(3, 4), Point(5, 2)}, Point(3, 4)},
        {{Point(3, 2), Point(5, 4)}, Point(5, 4)},
        {{Point(4, 3), Point(0, 0)}, Point(0, 0)},  // the origin itself is never tested
    };
    for (const auto& c : cases) {
        const auto got = NearestEmptyPoint(Point(4, 3), EmptyCells(FullExcept(c.empty)));
        // The result is checked before it is dereferenced below; a failure here ends the test, so
        // later cases do not run.
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected) << c.expected.ToString();
    }
}

TEST(NearestEmptyTest, WalkFromTheCornerCoversTheBoard) {
    std::vector<Point> walk;
    RingWalk(Point(8, 6), walk);
    std::set<int> seen;
    int rings = 0;
    for (const Point& p : walk) {
        // The ring number is the larger of the column and row distances. From column 8 the far
        // side is column 0, so the walk must reach ring 8.
        rings = std::max({rings, std::abs(p.X - 8), std::abs(p.Y - 6)});
        // Only points on the board are turned into an index, and the set drops repeats, so its
        // size is the number of different cells reached.
        if (EmptyCells::OnBoard(p)) seen.insert(p.ToArrayIndex());
    }
    EXPECT_EQ(rings, 8);
    EXPECT_EQ(seen.size(), 62u);  // every cell but the origin
    EXPECT_EQ(seen.count(Point(8, 6).ToArrayIndex()), 0u);
    // The farthest cell is still found.
    EXPECT_EQ(*NearestEmptyPoint(Point(8, 6), EmptyCells(FullExcept({Point(0, 0)}))), Point(0, 0));
}

TEST(NearestEmptyTest, FullBoardAndOnlyTheOrigin) {
    EXPECT_FALSE(NearestEmptyPoint(Point(4, 3), EmptyCells(FullExcept({}))));
    EXPECT_FALSE(RandomEmptyPoint(EmptyCells(FullExcept({}))));
    // The walk skips its origin, yet the origin is still the answer when no other cell is free.
    EXPECT_EQ(*NearestEmptyPoint(Point(4, 3), EmptyCells(FullExcept({Point(4, 3)}))), Point(4, 3));
    // Inventory points in the list take no cell.
    std::vector<IngameItemData> list = FullExcept({Point(2, 2)});
    list.emplace_back("1_1_1", Point::Inventory());
    // With a single free cell the random choice has only one possible result, so no scripted roll
    // is needed.
    EXPECT_EQ(*RandomEmptyPoint(EmptyCells(list)), Point(2, 2));
}

TEST(NearestEmptyTest, RecordsABuildCannotPlace) {
    std::vector<IngameItemData> list;
    list.emplace_back("a", Point(1, 1));
    list.emplace_back("b", Point(1, 1));   // the cell is taken
    list.emplace_back("c", Point(9, 0));   // no cell
    list.emplace_back("d", Point(2, -1));  // no cell
    list.emplace_back("e", Point(8, 6));
    // The result holds positions in the list, not records. Of two records in one cell the earlier
    // keeps it, so index 0 is absent and index 1 is reported; (8, 6) is the last valid cell.
    EXPECT_EQ(RecordsWithoutPlace(list), (std::vector<size_t>{1, 2, 3}));
}

TEST(NeighbourOrderTest, FourAndEight) {
    // The order is part of the rule: by X first, then by Y. Neighbours off the board are left out,
    // so a corner has two here and three in the eight-way form.
    EXPECT_EQ(Neighbor4(Point(3, 3)), (std::vector<Point>{{2, 3}, {3, 2}, {3, 4}, {4, 3}}));
    EXPECT_EQ(Neighbor4(Point(0, 0)), (std::vector<Point>{{0, 1}, {1, 0}}));
    EXPECT_EQ(Neighbor8(Point(3, 3)),
              (std::vector<Point>{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(Neighbor8(Point(8, 6)).size(), 3u);
}

// Gives the tap table and the auto-drop table the same weights and start counters, so one table
// can test both paths.
ItemDataBase Table(std::vector<KeyValue> weights, std::vector<KeyValue> starts) {
    ItemDataBase idb;
    idb.DropItem = weights;
    idb.DropItemPoint = starts;
    // The moves come after the copies above; moving first would leave nothing reliable to copy.
    idb.SubTypeDrop = std::move(weights);
    idb.SubTypeDropPoint = std::move(starts);
    return idb;
}

// Dereferences without a check, so call it only once the counters are set, as they are after a
// drop.
std::vector<std::string> Values(const std::optional<std::vector<KeyValue>>& counters) {
    std::vector<std::string> out;
    for (const auto& kv : *counters) out.push_back(kv.Value);
    return out;
}

struct DropTableTest : ::testing::Test {
    // The script is shared static state; clearing it keeps unused rolls of one test out of the
    // next.
    void TearDown() override { BoardRandom::ClearScript(); }
};

// A drop sets its own counter back to the start value and lowers the other by one. With fresh
// counters 3 and 10, roll 30 falls in A's first 50, giving 3 and 9; roll 51 falls to B, giving 2
// and 10. A counter at 0 forces its entry whatever the roll. With both at 0, B wins, but A is also
// reset to 3 before being lowered, hence 2.
TEST_F(DropTableTest, PityCountersOfTheTapTable) {
    const ItemDataBase ab = Table({{"A", "50"}, {"B", "50"}}, {{"A", "3"}, {"B", "10"}});
    struct Case {
        const char* name;
        std::vector<std::string> counters;  // empty: fresh
        int roll;
        std::string drop;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"roll of A", {}, 30, "A", {"3", "9"}},
        {"roll of B", {}, 51, "B", {"2", "10"}},
        {"A forced at 0", {"0", "5"}, 99, "A", {"3", "4"}},
        {"two at 0: the later wins", {"0", "0"}, 1, "B", {"2", "10"}},
        {"counters below 0 stay", {"-2", "5"}, 1, "A", {"3", "4"}},
    };
    for (const auto& c : cases) {
        IngameItemData item("G", Point(0, 0));
        // Fresh cases leave the counters unset, so that they start from the table's own values.
        if (!c.counters.empty()) item.DropItemPoint = std::vector<KeyValue>{{"A", c.counters[0]}, {"B", c.counters[1]}};
        // In the forced cases the roll points at the other entry: 99 would give B and 1 would give
        // A by weight, so the expected drop can only come from the counters.
        BoardRandom::Script({c.roll});
        EXPECT_EQ(GetItemCanDropID(item, ab), c.drop) << c.name;
        EXPECT_EQ(Values(item.DropItemPoint), c.after) << c.name;
    }
}

// The weights add up to 90, so roll 95 matches no entry. The tap path falls back to the first
// entry and the auto-drop path gives an empty id, but both lower every counter: 3 and 10 become 2
// and 9.
TEST_F(DropTableTest, WeightsShortOfTheRoll) {
    const ItemDataBase t = Table({{"A", "45"}, {"B", "45"}}, {{"A", "3"}, {"B", "10"}});
    IngameItemData item("G", Point(0, 0));
    // One roll for each of the two calls below.
    BoardRandom::Script({95, 95});
    EXPECT_EQ(GetItemCanDropID(item, t), "A");  // the first entry, no counter reset
    EXPECT_EQ(Values(item.DropItemPoint), (std::vector<std::string>{"2", "9"}));
    EXPECT_EQ(GetItemSubTypeCanDropID(item, t), "");
    EXPECT_EQ(Values(item.SubTypeDropPoint), (std::vector<std::string>{"2", "9"}));
}

TEST_F(DropTableTest, AutoDropForcedPickResetsNothingFirst) {
    const ItemDataBase t = Table({{"A", "50"}, {"B", "50"}}, {{"A", "3"}, {"B", "10"}});
    IngameItemData item("G", Point(0, 0));
    item.SubTypeDropPoint = std::vector<KeyValue>{{"A", "0"}, {"B", "0"}};
    EXPECT_EQ(GetItemSubTypeCanDropID(item, t), "B");
    // B is forced and goes back to 10. A was at 0 too but is not reset first, so it drops to -1,
    // where the tap path would leave 2.
    EXPECT_EQ(Values(item.SubTypeDropPoint), (std::vector<std::string>{"-1", "10"}));
}

TEST_F(DropTableTest, ChangedTableGivesFreshCounters) {
    const ItemDataBase t = Table({{"A", "50"}, {"B", "50"}}, {{"A", "3"}, {"B", "10"}});
    IngameItemData item("G", Point(0, 0));
    // One saved counter against two table entries: the saved list is discarded and both start
    // again at 3 and 10 before the drop of A lowers B to 9.
    item.DropItemPoint = std::vector<KeyValue>{{"A", "0"}};  // saved under an older configuration
    BoardRandom::Script({10});
    EXPECT_EQ(GetItemCanDropID(item, t), "A");
    EXPECT_EQ(Values(item.DropItemPoint), (std::vector<std::string>{"3", "9"}));
}

// Every whole 600 s adds 4 charges, up to 4 * 2 = 8. After 1900 s three periods have passed: 1 +
// 12 is cut to 8. The stamp moves by 1800, not 1900, so the remaining 100 s count towards the next
// period. Below one period, or with the clock set back, charges and stamp stay as they are.
TEST(RechargeTest, TapChargesByWholePeriods) {
    ItemDataBase g;
    g.StackRecharge = 600;
    g.NumberDropPerStack = 4;
    g.MaxStack = 2;
    struct Case {
        const char* name;
        int charges;
        double elapsed;
        int expected;
        double stampMove;
    };
    const Case cases[] = {
        {"1900 s", 1, 1900, 8, 1800},
        {"3 periods past the cap", 0, 1800, 8, 1800},
        {"one period", 0, 700, 4, 600},
        {"less than a period", 3, 599, 3, 0},
        {"clock set back", 2, -5000, 2, 0},
    };
    for (const auto& c : cases) {
        IngameItemData item("G", Point(0, 0));
        item.CurrentItemCandrop = c.charges;
        item.DropItemTimeStamp = 10000;
        SetCurrentItemCandrop(item, g, 10000 + c.elapsed);
        EXPECT_EQ(item.CurrentItemCandrop, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(item.DropItemTimeStamp, 10000 + c.stampMove) << c.name;
        // Stack is 1 even with 8 charges, so it does not count full stacks.
        EXPECT_EQ(item.Stack, c.expected ? 1 : 0) << c.name;
    }
}

TEST(RechargeTest, AutoDropCharges) {
    ItemDataBase a;
    a.SubTypeRecharge = 900;
    a.DropPerStackSubType = 3;
    a.MaxStackSubType = 1;
    IngameItemData item("A", Point(0, 0));
    item.SubTypeDropTimeStamp = 100;
    // 2000 s hold two whole periods of 900, worth 6 charges but capped at 3 * 1. StackSubType
    // still becomes 2, above the one-stack cap, and the stamp moves by 1800 from 100 to 1900.
    SetCurrentSubTypeItemCandrop(item, a, 100 + 2000);
    EXPECT_EQ(item.CurrentSubTypeItemCandrop, 3);
    EXPECT_EQ(item.StackSubType, 2);
    EXPECT_DOUBLE_EQ(item.SubTypeDropTimeStamp, 1900);
    // A zero period must not be used as a divisor: the stamp stays at 1900 however late the time,
    // and StackSubType falls to 0.
    a.SubTypeRecharge = 0;  // never recharges by time
    SetCurrentSubTypeItemCandrop(item, a, 1e9);
    EXPECT_EQ(item.StackSubType, 0);
    EXPECT_DOUBLE_EQ(item.SubTypeDropTimeStamp, 1900);
}

TEST(RechargeTest, InventoryFreezesClocks) {
    ItemDataBase g;
    g.StackRecharge = 600;
    g.NumberDropPerStack = 4;
    g.MaxStack = 2;
    IngameItemData item("G", Point(0, 0));
    item.DropItemTimeStamp = 1000;  // 500 s of the period passed when it was stored
    item.InInventoryTimeStamp = 1500;
    // The stamp moves forward by the stored time, 1800 - 1500 = 300, so the 500 s that had passed
    // before storing still count.
    ShiftClocksAfterInventory(item, 1800);  // 300 s stored
    EXPECT_DOUBLE_EQ(item.DropItemTimeStamp, 1300);
    EXPECT_DOUBLE_EQ(item.SubTypeDropTimeStamp, 0);  // an unset stamp stays unset
    // 1899 - 1300 is 599 s, one short of a period; one second later the 600 s are full and 4
    // charges arrive.
    SetCurrentItemCandrop(item, g, 1800 + 99);
    EXPECT_EQ(item.CurrentItemCandrop, 0);  // still 100 s left
    SetCurrentItemCandrop(item, g, 1800 + 100);
    EXPECT_EQ(item.CurrentItemCandrop, 4);
}

// Each call takes the first id off the family's list. An entry that is used up, one that was empty
// from the start and an unknown family all give an empty id, and the used-up entry itself stays in
// the list.
TEST(FirstDropsTest, ConsumedFromTheFront) {
    std::vector<InitItemIDs> list{{"1_2", {"2_1_1", "2_1_2"}}, {"4_2", {}}};
    EXPECT_EQ(GetInitItemID(list, "1_2"), "2_1_1");
    EXPECT_EQ(GetInitItemID(list, "1_2"), "2_1_2");
    EXPECT_EQ(GetInitItemID(list, "1_2"), "");
    EXPECT_EQ(GetInitItemID(list, "4_2"), "");
    EXPECT_EQ(GetInitItemID(list, "9_2"), "");
    EXPECT_TRUE(list[0].DropIDs.empty());
}

TEST(UnlockLevelTest, OnlyRises) {
    std::vector<KeyValue> levels;
    RaiseUnlockItemLevel(levels, 7, 5);
    RaiseUnlockItemLevel(levels, 7, 3);
    RaiseUnlockItemLevel(levels, 2, 1);
    EXPECT_EQ(UnlockItemLevel(levels, 7), 5);
    EXPECT_EQ(UnlockItemLevel(levels, 2), 1);
    EXPECT_EQ(UnlockItemLevel(levels, 9), 0);
    RaiseUnlockItemLevel(levels, 7, 6);
    // Raising 7 from 5 to 6 changes its entry in place: no second entry appears and the order of
    // first insertion stays. Levels are stored as text.
    EXPECT_EQ(levels, (std::vector<KeyValue>{{"7", "6"}, {"2", "1"}}));
}

// The priority is passed by hand and not worked out from the status, so a cobwebbed candidate
// needs its score given as well.
HintCandidate C(std::string id, ITEM_STATUS s = ITEM_STATUS::NONE, int priority = 0) {
    HintCandidate c;
    c.id = std::move(id);
    c.status = s;
    c.priority = priority;
    return c;
}

// A hint is a pair of indexes into the candidate list. In the first tie the b pair is complete
// earlier, at index 2, but a was seen first, at index 0, so a wins.
TEST(MergeHintTest, PairsScoresAndTies) {
    using S = ITEM_STATUS;
    EXPECT_EQ(HintPriority(S::COBWEBBED, true), 2000);
    EXPECT_EQ(HintPriority(S::SEAL_TO_NONE, false), 1000);
    EXPECT_EQ(HintPriority(S::NONE, false), 0);

    // Equal scores: the group formed first wins.
    EXPECT_EQ(FindMergeHint({C("a"), C("b"), C("b"), C("a")}), (std::pair{0, 3}));
    // Two cobwebs alone give no hint; with a plain one the plain item comes first.
    EXPECT_FALSE(FindMergeHint({C("a", S::COBWEBBED, 1000), C("a", S::COBWEBBED, 1000)}));
    // The plain item at index 2 leads, and its partner is the cobwebbed one with the higher score,
    // 2000 at index 1 rather than 1000 at index 0.
    EXPECT_EQ(FindMergeHint({C("a", S::COBWEBBED, 1000), C("a", S::COBWEBBED, 2000), C("a")}), (std::pair{2, 1}));
    // The higher score wins over an earlier group.
    EXPECT_EQ(FindMergeHint({C("a"), C("a"), C("b"), C("b", S::COBWEBBED, 1000)}), (std::pair{2, 3}));
    // Items an order needs, bubbles and top levels join no group.
    auto needed = C("a");
    needed.requiredByOrder = true;
    auto top = C("a");
    top.maxLevel = true;
    // Four candidates share the id, but only the first may join a group, and one item makes no
    // pair.
    EXPECT_FALSE(FindMergeHint({C("a"), needed, top, C("a", S::DOUBLE_BUBBLE)}));
    EXPECT_FALSE(FindMergeHint({}));
}

}  // namespace
}  // namespace game
