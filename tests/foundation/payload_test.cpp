/*
 * Checks the typed payload structs against Message, which carries a type and a list of values by
 * position. ToMessage lays the fields out in a fixed order, From reads them back and throws on
 * another message type, a missing value or a value of the wrong type, and TryFrom turns such
 * failures into an empty result. Some messages are built by hand, so that the positions themselves
 * are pinned.
 */
#include "foundation/MessagePayloads.h"

#include <gtest/gtest.h>

using namespace game;
using namespace game::payload;

TEST(PayloadTest, FurnitureSkinAndOtherSingleShapesKeepTheirPositions) {
    const Message m = FurnitureSkin{12, -1, false, true}.ToMessage();
    ASSERT_EQ(m.type, QelMessageType::OnChangeFurnitureSkin);
    ASSERT_EQ(m.Count(), 4u);
    EXPECT_EQ(m.Get<int>(0), 12);
    EXPECT_EQ(m.Get<int>(1), -1);
    EXPECT_FALSE(m.Get<bool>(2));
    EXPECT_TRUE(m.Get<bool>(3));
    // Built by hand rather than with ToMessage, so a swap made in both directions could not cancel
    // out; the two flags are also the reverse of the message above.
    const auto back = FurnitureSkin::From(Message(QelMessageType::OnChangeFurnitureSkin, {7, 2, true, false}));
    EXPECT_EQ(back.furnitureId, 7);
    EXPECT_EQ(back.skin, 2);
    EXPECT_TRUE(back.playAppear);
    EXPECT_FALSE(back.isTaskDecoration);

    const auto spawned = ItemSpawned::From(ItemSpawned{"204_4_3", ITEM_STATUS::COBWEBBED}.ToMessage());
    EXPECT_EQ(spawned.itemId, "204_4_3");
    EXPECT_EQ(spawned.status, ITEM_STATUS::COBWEBBED);
    EXPECT_EQ(ItemMerged::From(ItemMerged{"1_1_2"}.ToMessage()).itemId, "1_1_2");
    EXPECT_TRUE(BannerState::From(BannerState{true}.ToMessage()).shown);
    EXPECT_EQ(SelectSkin::From(SelectSkin{33}.ToMessage()).furnitureId, 33);
}

// The number of values tells the shapes apart: one hides, two give type and text, three add a
// picture, and six hold type and text followed by a number and a picture for each of two speakers.
TEST(PayloadTest, TutorialDialogHasFourShapes) {
    EXPECT_EQ(TutorialDialog::Hide(-2).ToMessage().Count(), 1u);
    EXPECT_EQ(TutorialDialog::Line(1, "hi").ToMessage().Count(), 2u);
    const Message withPicture = TutorialDialog::Line(1, "hi", "npc_chef").ToMessage();
    ASSERT_EQ(withPicture.Count(), 3u);
    EXPECT_EQ(withPicture.Get<std::string>(2), "npc_chef");
    const Message talk = TutorialDialog::Conversation(3, "hello", {1, "a"}, {0, "b"}).ToMessage();
    ASSERT_EQ(talk.Count(), 6u);
    EXPECT_EQ(talk.Get<int>(2), 1);
    EXPECT_EQ(talk.Get<std::string>(5), "b");

    const auto hide = TutorialDialog::From(Message(QelMessageType::TutorialDialog, {-1}));
    EXPECT_EQ(hide.dialogType, -1);
    EXPECT_FALSE(hide.text);
    const auto line = TutorialDialog::From(withPicture);
    EXPECT_EQ(line.text, "hi");
    EXPECT_EQ(line.picture, "npc_chef");
    const auto conv = TutorialDialog::From(talk);
    ASSERT_TRUE(conv.first && conv.second);
    EXPECT_EQ(conv.second->picture, "b");
    // The first speaker alone: the view updates it and hides the second.
    const auto one = TutorialDialog::From(Message(QelMessageType::TutorialDialog, {1, std::string("a"), 2, std::string("b")}));
    ASSERT_TRUE(one.first);
    EXPECT_FALSE(one.second);
    EXPECT_EQ(one.ToMessage().Count(), 4u);
}

TEST(PayloadTest, AWrongShapeFailsTheReader) {
    EXPECT_THROW(FurnitureSkin::From(Message(QelMessageType::OnChangeFurnitureSkin, {7, 2})), std::out_of_range);
    // The values 1 and 0 are ints, and an any cast needs the exact type, so they do not pass as
    // bools.
    EXPECT_THROW(FurnitureSkin::From(Message(QelMessageType::OnChangeFurnitureSkin, {7, 2, 1, 0})), std::bad_any_cast);
    // The single string would fit ItemMerged; the message type alone makes this fail.
    EXPECT_THROW(ItemMerged::From(Message(QelMessageType::OnItemSpawned, {std::string("1_1_1")})), std::invalid_argument);
    // Five values give the second speaker a number without a picture: a half pair throws instead
    // of being dropped.
    EXPECT_THROW(TutorialDialog::From(Message(QelMessageType::TutorialDialog, {1, std::string("a"), 2, std::string("b"), 1})),
                 std::out_of_range);
    EXPECT_THROW(BannerState::From(Message(QelMessageType::OnBannerStateChange)), std::out_of_range);
}

TEST(PayloadTest, TryFromGivesNothingForAnotherShape) {
    EXPECT_EQ(TryFrom<ItemSpawned>(ItemSpawned{"23_6_1", ITEM_STATUS::NONE}.ToMessage())->itemId, "23_6_1");
    EXPECT_TRUE(TryFrom<BannerState>(BannerState{true}.ToMessage())->shown);
    EXPECT_FALSE(TryFrom<BannerState>(Message(QelMessageType::OnBannerStateChange)));
    EXPECT_FALSE(TryFrom<BannerState>(Message(QelMessageType::OnBannerStateChange, {1})));
    EXPECT_FALSE(TryFrom<ItemSpawned>(Message(QelMessageType::OnItemSpawned, {std::string("23_6_1")})));
    EXPECT_FALSE(TryFrom<ItemSpawned>(ItemMerged{"23_6_1"}.ToMessage()));
}
