/*
 * Checks what becomes of event items when a ranking or collect event ends: they turn into 204_4
 * coins of the same level. The first test runs OnEndEventRanking or OnEndEventCollect over one
 * item in one of five lists and checks its ID, position and per-instance state. The second goes
 * through the two conversion tables themselves. Both matter together, since the first samples the
 * behaviour in the lists and the second shows that no level of an event family is left out.
 */
#include "DataFixture.h"

using datatest::DataFixture;
using game::GameData;
using game::IngameItemData;
using game::ITEM_STATUS;
using game::Point;

namespace {
enum class List { Board0, Board1, Inventory, Inventory1, Queue };
enum class Event { Ranking, Collect };

// Returns the list by reference, so the test fills and inspects the game's own data and not a
// copy.
std::vector<IngameItemData>& Of(GameData& d, List l) {
    switch (l) {
        case List::Board0: return d.IIDOnBoard;
        case List::Board1: return d.IIDOnBoard1;
        case List::Inventory: return d.IIDInInventory;
        case List::Inventory1: return d.IIDInInventory1;
        case List::Queue: return d.ListItemInQueue;
    }
    // Every enumerator has already returned above; this line only gives the function a result for
    // any other value.
    return d.IIDOnBoard;
}

// An event item with every per-instance field set, so a conversion that copies instead of
// renewing shows.
IngameItemData Worn(const std::string& id, Point p) {
    IngameItemData item(id, p);
    item.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    item.Stack = 3;
    item.CurrentItemCandrop = 2;
    item.DropItemTimeStamp = 100;
    item.DropItemPoint = std::vector<game::KeyValue>{{"1_1_1", "2"}};
    item.BubbleTimeStamp = 50;
    item.InInventoryTimeStamp = 60;
    return item;
}
}  // namespace

TEST_F(DataFixture, EventEndConversionTable) {
    struct Case {
        Event event;
        List list;
        // Passed to the end-of-event call. It decides whether items on the boards change; the
        // inventories and the queue change either way.
        bool reset;
        const char* id;
        const char* expected;  // the id found at the same position afterwards
        Point expectedPoint;
    };
    const Point cell(3, 2);
    const Point inv = Point::Inventory();
    // In the rows that stay unchanged the item belongs to the other event, is a coin already, or
    // has an ID outside the tables, such as level 6 of a family whose levels end at 5.
    const Case cases[] = {
        // Boards change only with the reset flag, keeping the cell.
        {Event::Collect, List::Board0, false, "2003_4_2", "2003_4_2", cell},
        {Event::Collect, List::Board0, true, "2003_4_2", "204_4_2", cell},
        {Event::Ranking, List::Board1, true, "5001_4_5", "204_4_5", cell},
        {Event::Ranking, List::Board1, false, "5001_4_5", "5001_4_5", cell},
        {Event::Collect, List::Board1, true, "2001_4_1", "204_4_1", cell},
        // Inventories always change, to the inventory mark.
        {Event::Collect, List::Inventory, false, "2003_4_2", "204_4_2", inv},
        {Event::Collect, List::Inventory1, true, "2004_4_3", "204_4_3", inv},
        {Event::Ranking, List::Inventory, false, "5001_4_4", "204_4_4", inv},
        {Event::Ranking, List::Inventory1, false, "5001_4_1", "204_4_1", inv},
        // The queue always changes.
        {Event::Collect, List::Queue, false, "2004_4_1", "204_4_1", Point()},
        {Event::Ranking, List::Queue, true, "5001_4_3", "204_4_3", Point()},
        // Each event touches only its own items; other ids stay.
        {Event::Ranking, List::Inventory, true, "2002_4_2", "2002_4_2", inv},
        {Event::Collect, List::Inventory, true, "5001_4_2", "5001_4_2", inv},
        {Event::Collect, List::Board0, true, "204_4_2", "204_4_2", cell},
        {Event::Collect, List::Inventory, true, "2001_4_6", "2001_4_6", inv},
        {Event::Ranking, List::Queue, true, "5001_5_1", "5001_5_1", Point()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.event == Event::Ranking ? " ranking" : " collect") + " list " +
                     std::to_string(static_cast<int>(c.list)) + (c.reset ? " reset" : ""));
        dc->SetGameData(GameData());
        // Looked up again for each row, after SetGameData has put a new record in place.
        auto& list = Of(data(), c.list);
        const Point start = c.list == List::Inventory || c.list == List::Inventory1 ? inv : c.list == List::Queue ? Point() : cell;
        // The event item sits between two untouched neighbours, so the position is checked too.
        list.push_back(IngameItemData("1_1_1", start));
        list.push_back(Worn(c.id, start));
        list.push_back(IngameItemData("1_1_2", start));
        // A copy, because the conversion changes the list and the old InstanceID is needed
        // afterwards.
        const IngameItemData before = list[1];

        if (c.event == Event::Ranking) dc->OnEndEventRanking(c.reset);
        else dc->OnEndEventCollect(c.reset);

        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].ID, "1_1_1");
        EXPECT_EQ(list[2].ID, "1_1_2");
        const IngameItemData& after = list[1];
        EXPECT_EQ(after.ID, c.expected);
        EXPECT_EQ(after.Point, c.expectedPoint);
        // An item that isn't converted must remain the very same instance, with its stack of 3
        // untouched.
        if (std::string(c.expected) == c.id) {
            EXPECT_EQ(after.InstanceID, before.InstanceID);
            EXPECT_EQ(after.Stack, 3);
            continue;
        }
        // A converted item is a new one: it gets its own InstanceID, and the status, stack, drop
        // count and stamps set by Worn are back at their defaults.
        EXPECT_NE(after.InstanceID, before.InstanceID);
        EXPECT_EQ(after.ITEM_STATUS, ITEM_STATUS::NONE);
        EXPECT_EQ(after.Stack, 0);
        EXPECT_EQ(after.CurrentItemCandrop, 0);
        EXPECT_EQ(after.DropItemTimeStamp, 0);
        EXPECT_EQ(after.BubbleTimeStamp, 0);
        EXPECT_EQ(after.InInventoryTimeStamp, 0);
        // A coin in the queue carries drop lists that are present but empty, while in the other
        // lists DropItemPoint has no value at all. The assertion comes first because reading an
        // empty optional would be undefined.
        if (c.list == List::Queue) {
            ASSERT_TRUE(after.DropItemPoint && after.SubTypeDropPoint);
            EXPECT_TRUE(after.DropItemPoint->empty());
            EXPECT_TRUE(after.SubTypeDropPoint->empty());
        } else {
            EXPECT_FALSE(after.DropItemPoint.has_value());
        }
    }
}

TEST_F(DataFixture, EventEndConversionCoversEveryLevelOfEveryEventChain) {
    // Every event item id of both tables, each becoming the coin of its own level.
    const struct {
        const std::vector<game::DataController::ItemConversion>& table;
        std::vector<int> families;
    } events[] = {{game::DataController::RankingEventConversions(), {5001}},
                  {game::DataController::CollectEventConversions(), {2001, 2002, 2003, 2004}}};
    for (const auto& e : events) {
        // Five entries per family make 5 for ranking and 20 for collect. With the size fixed and
        // each expected ID found below, the tables can hold nothing else.
        ASSERT_EQ(e.table.size(), e.families.size() * 5);
        for (int family : e.families)
            for (int level = 1; level <= 5; ++level) {
                const std::string from = std::to_string(family) + "_4_" + std::to_string(level);
                auto it = std::find_if(e.table.begin(), e.table.end(), [&](const auto& c) { return c.from == from; });
                // Stops the test here if the ID is missing, because the next line would otherwise
                // read past the end of the table.
                ASSERT_NE(it, e.table.end()) << from;
                // The level carries over and the family is dropped, so 2003_4_2 becomes 204_4_2.
                EXPECT_EQ(it->to, "204_4_" + std::to_string(level));
            }
    }
}
