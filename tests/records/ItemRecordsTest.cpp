/*
 * Covers the board item records: grid points, item instances, item ids, and the configuration that
 * decides what an item can drop. An item's status alone settles whether it moves, merges or can be
 * tapped, while its type, level and type id feed the drop rules. Ids are texts of three numbers
 * joined by underscores, and reading them yields no value when the form is off. Several cases pin
 * down what happens with omitted lists, overflowing products and texts without an instance id.
 */
#include "records/DoubleBubbleConfig.h"
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"
#include "records/ItemId.h"
#include "records/ItemType8Config.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

TEST(PointTest, ConstructorsIndexAndEquality) {
    EXPECT_EQ(Point("3_4"), Point(3, 4));
    // A row is nine cells wide and the index is x + 9 * y, so 62 = 8 + 9 * 6 gives (8, 6) and
    // converts back to 62.
    EXPECT_EQ(Point(62), Point(8, 6));
    EXPECT_EQ(Point(8, 6).ToArrayIndex(), 62);
    EXPECT_EQ(Point(2, 5).ToString(), "Point(2,5)");
    EXPECT_NE(Point(1, 2), Point(2, 1));
    // Text without an underscore cannot be split into two coordinates and throws.
    EXPECT_THROW(Point(std::string("34")), std::invalid_argument);
}

TEST(IngameItemDataTest, StatusTestsAndConstructors) {
    IngameItemData cob("1_1_1", Point(0, 0));
    cob.ITEM_STATUS = ITEM_STATUS::COBWEBBED;
    EXPECT_FALSE(cob.CanMove());
    EXPECT_TRUE(cob.CanMerge());
    EXPECT_TRUE(cob.CanTap());
    IngameItemData bubble;
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    EXPECT_TRUE(bubble.CanMove());
    EXPECT_FALSE(bubble.CanMerge());
    for (auto s : {ITEM_STATUS::SEAL_CARTON, ITEM_STATUS::SEAL_TO_NONE}) {
        // Reusing the cobwebbed item shows that the answers follow the current status, not the one
        // it had earlier.
        cob.ITEM_STATUS = s;
        EXPECT_FALSE(cob.CanMove() || cob.CanMerge() || cob.CanTap());
    }
    // No value and an empty list are different states: the constructor with id and point leaves
    // the lists unset, the default one creates them empty.
    EXPECT_FALSE(cob.DropItemPoint.has_value());
    EXPECT_FALSE(cob.SubTypeDropPoint.has_value());
    ASSERT_TRUE(bubble.DropItemPoint.has_value());
    EXPECT_TRUE(bubble.DropItemPoint->empty());
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        const std::string id = IngameItemData().InstanceID;
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 200u);
}

TEST(IngameItemDataTest, StartLayoutWithoutInstanceIdGetsFreshOnes) {
    // The text carries no InstanceID, so the one generated on construction stays. Reading the same
    // layout twice therefore gives items that can be told apart.
    const auto a = FromJsonText<std::vector<IngameItemData>>(R"([{"ID":"1_2_4","Point":{"X":1,"Y":2},"ITEM_STATUS":3}])", "b");
    const auto b = FromJsonText<std::vector<IngameItemData>>(R"([{"ID":"1_2_4","Point":{"X":1,"Y":2},"ITEM_STATUS":3}])", "b");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].ITEM_STATUS, ITEM_STATUS::SEAL_CARTON);
    EXPECT_EQ(a[0].Point, Point(1, 2));
    EXPECT_NE(a[0].InstanceID, b[0].InstanceID);
}

TEST(ItemDataBaseTest, DropOperationsAndBubbleChance) {
    DoubleBubbleConfig cfg;
    cfg.BasePercent = {5, 6, 7, 8};
    cfg.PerLevel = {2, 3};
    cfg.Max = {12, 9};
    ItemDataBase item;
    item.NumberDropPerStack = 4;
    item.MaxStack = 2;
    item.ItemLevel = 4;
    EXPECT_EQ(item.MaxItemCanDrop(), 8);
    // Content numbers whose product leaves the int range are held at its ends.
    ItemDataBase huge;
    huge.NumberDropPerStack = 2147483647;
    huge.MaxStack = 3;
    huge.MaxStackSubType = -2147483647;
    huge.DropPerStackSubType = 2;
    EXPECT_EQ(huge.MaxItemCanDrop(), 2147483647);
    // -2147483647 * 2 is held at the lowest int, written as a subtraction because 2147483648
    // itself does not fit an int literal.
    EXPECT_EQ(huge.MaxSubTypeCanDrop(), -2147483647 - 1);
    const std::vector<std::pair<int, bool>> canDrop = {{1, false}, {2, true}, {3, true}, {4, false}, {5, true},
                                                       {6, false}, {7, true}, {8, false}, {9, false}, {10, false}};
    for (auto [type, expected] : canDrop) {
        item.ItemType = type;
        EXPECT_EQ(item.CanDropItem(), expected) << type;
    }
    item.ItemType = 1;
    // Type 1 at level 4 gets PerLevel[0] * 4 = 8; with the flag set, BasePercent[0] = 5 is added
    // and 13 is held at Max[0] = 12.
    EXPECT_EQ(item.GetDropDoubleBubblePercent(false, cfg), 8);
    EXPECT_EQ(item.GetDropDoubleBubblePercent(true, cfg), 12);  // 5 + 8 capped
    item.ItemType = 2;
    // 3 * 4 = 12 is held at Max[1] = 9.
    EXPECT_EQ(item.GetDropDoubleBubblePercent(false, cfg), 9);
    item.ItemType = 3;
    // Type 3 has no level part: it takes BasePercent[2] with the flag and nothing without it.
    EXPECT_EQ(item.GetDropDoubleBubblePercent(true, cfg), 7);
    EXPECT_EQ(item.GetDropDoubleBubblePercent(false, cfg), 0);
    item.ItemType = 4;
    // Type 4 takes BasePercent[3] even without the flag, except for type id 36 below.
    EXPECT_EQ(item.GetDropDoubleBubblePercent(false, cfg), 8);
    item.ItemTypeID = 36;
    EXPECT_EQ(item.GetDropDoubleBubblePercent(false, cfg), 0);
    EXPECT_EQ(item.GetDropDoubleBubblePercent(true, DoubleBubbleConfig{}), 0);  // short lists are not a crash
}

TEST(ItemIdTest, PartsRootAndTypeText) {
    const auto p = itemid::Parse("204_4_3");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->ItemTypeID, 204);
    EXPECT_EQ(p->ItemType, 4);
    EXPECT_EQ(p->ItemLevel, 3);
    EXPECT_EQ(itemid::Root("1_2_4"), "1_2");
    EXPECT_EQ(itemid::TypePart("901_10_1"), "10");
    EXPECT_EQ(itemid::Make(2, 1, 8), "2_1_8");
    // Parsing needs exactly three numeric parts, so a missing, empty, extra or non-numeric part
    // gives no value.
    for (const char* bad : {"", "1_2", "1_2_x", "1__3", "1_2_3_4", "Coin"}) EXPECT_FALSE(itemid::Parse(bad).has_value()) << bad;
    EXPECT_FALSE(itemid::IsItemID("Coin"));
    EXPECT_TRUE(itemid::IsItemID("999_999_999"));
}

TEST(ItemType8ConfigTest, SlotCountWithoutSlotsIsZero) {
    EXPECT_EQ(FromJsonText<ItemType8Config>(R"({"ItemID":"40_8_1"})", "c").GetSlotCount(), 0);
    EXPECT_EQ(FromJsonText<ItemType8Config>(R"({"ItemID":"40_8_1","Slot1":["a","b"]})", "c").GetSlotCount(), 2);
}

}  // namespace
}  // namespace game
