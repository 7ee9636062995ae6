/*
 * Builds a decoration state from price data, then applies skins to it and checks that at most one
 * entry is 1 and that refused indices change nothing.
 */
#include "records/DecorationState.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(DecorationStateTest, BuiltFromPricesAndSkinRules) {
    DecorationData data;
    data.id = 112;
    data.skinPrices = {0, 0, 300, 600};
    DecorationState s(data);
    EXPECT_EQ(s.id, 112);
    // A price of 0 gives 0, owned but not applied; 300 and 600 give -1, locked.
    EXPECT_EQ(s.skins, (std::vector<int>{0, 0, -1, -1}));
    EXPECT_EQ(s.GetSkin(), 0);
    EXPECT_FALSE(s.CanApplySkin(0));
    EXPECT_TRUE(s.CanApplySkin(1));
    EXPECT_FALSE(s.CanApplySkin(2));
    EXPECT_FALSE(s.CanApplySkin(9));
    s.SetSkin(1);
    EXPECT_EQ(s.skins, (std::vector<int>{0, 1, -1, -1}));
    // Writing 0 over -1 unlocks skin 2; applying it then turns skin 1 from 1 back to 0.
    s.skins[2] = 0;
    s.SetSkin(2);
    EXPECT_EQ(s.skins, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(s.GetSkin(), 2);
    EXPECT_FALSE(s.SetSkin(7));  // beyond the row: the state stays as it was
    EXPECT_FALSE(s.SetSkin(-1));
    EXPECT_EQ(s.GetSkin(), 2);
    EXPECT_EQ(ToJsonText(s), R"({"id":112,"skins":[0,0,1,-1]})");
}

}  // namespace
}  // namespace game
