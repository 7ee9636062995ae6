#include "board/ItemIcons.h"

#include <gtest/gtest.h>

#include <set>

using engine::Sprites;
using game::ItemIcons;

namespace {
struct ItemIconsTest : ::testing::Test {
    void SetUp() override { ItemIcons::Register(); }
    void TearDown() override {
        Sprites::SetDrawer(ItemIcons::kPrefix, nullptr);
        Sprites::SetDrawer(ItemIcons::kUnknown, nullptr);
    }
};
}  // namespace

TEST_F(ItemIconsTest, ItemIdsSplitIntoChainAndLevel) {
    struct Case {
        const char* id;
        bool ok;
        const char* chain;
        int level;
    };
    for (const Case& c : std::vector<Case>{{"204_4_3", true, "204_4", 3},
                                           {"1_1_12", true, "1_1", 12},
                                           {"204_4", false, "", 0},
                                           {"a_4_3", false, "", 0},
                                           {"204__3", false, "", 0},
                                           {"204_4_", false, "", 0},
                                           {"204_4_3_1", false, "", 0}}) {
        std::string chain;
        int level = 0;
        EXPECT_EQ(ItemIcons::SplitItemId(c.id, chain, level), c.ok) << c.id;
        if (c.ok) {
            EXPECT_EQ(chain, c.chain);
            EXPECT_EQ(level, c.level);
        }
    }
}

TEST_F(ItemIconsTest, IconsTellChainsApartAndLevelsChangeThePicture) {
    const auto a1 = Sprites::Get("icon_1_1_1"), a2 = Sprites::Get("icon_1_1_2"), b1 = Sprites::Get("icon_4_2_1");
    ASSERT_TRUE(a1 && a2 && b1);
    EXPECT_EQ(a1->width, 128);
    EXPECT_NE(a1->rgba, a2->rgba) << "the level number is drawn";
    EXPECT_EQ(ItemIcons::ChainColor("1_1"), ItemIcons::ChainColor("1_1"));
    // Twenty chains get at least a dozen different looks (colour and shape together).
    std::set<std::pair<uint32_t, int>> looks;
    for (int t = 1; t <= 20; ++t) {
        const std::string chain = std::to_string(t) + "_1";
        looks.insert({ItemIcons::ChainColor(chain), ItemIcons::ChainShape(chain)});
    }
    EXPECT_GE(looks.size(), 12u);
    // The centre of a coin icon carries the coin colour or the number; its corner is empty.
    const auto coin = Sprites::Get("icon_204_4_3");
    EXPECT_EQ(coin->rgba[3], 0);
}

TEST_F(ItemIconsTest, CurrenciesHaveTheirOwnPictures) {
    for (const char* currency : {"icon_gold", "icon_Gem", "icon_Energy", "icon_Exp"}) EXPECT_TRUE(Sprites::Get(currency)) << currency;
}

// A level not reached yet shows a question mark, not a blank; the mark is drawn, unlike a character
// without a glyph, which is left blank.
TEST_F(ItemIconsTest, LevelsNotReachedShowAQuestionMark) {
    const auto mark = Sprites::Draw(ItemIcons::kUnknown);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(Sprites::Draw(std::string(ItemIcons::kUnknown) + "2"));
    const engine::Picture plain = Sprites::ShapeIcon(0xB5AA9C, 1, "");
    EXPECT_NE(mark->rgba, plain.rgba);
    EXPECT_EQ(Sprites::ShapeIcon(0xB5AA9C, 1, "x#").rgba, plain.rgba);
}
