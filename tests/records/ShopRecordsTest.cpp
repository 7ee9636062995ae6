/*
 * Checks the shop and player classification records as read from JSON: lookups by id or currency,
 * and the defaults of omitted members. Lookups that find nothing give no value or a price of 0
 * instead of failing, and a found cost can be changed without touching the record it came from.
 */
#include "records/JsonCodec.h"
#include "records/Pack.h"
#include "records/PlayerClassifyData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(PacksTest, FirstPackWinsAndUnknownPriceIsZero) {
    const auto packs = FromJsonText<Packs>(
        R"({"packs":[{"PackID":"a","Price":0.99,"Items":[{"Key":"Gem","Value":"60"}]},{"PackID":"a","Price":5}],"ItemOfferCooldown":1800})",
        "IAP_Config");
    ASSERT_TRUE(packs.GetPackById("a").has_value());
    // Both packs have the id "a"; the first one's 0.99 is returned, not the later 5.
    EXPECT_FLOAT_EQ(packs.GetPackPrice("a"), 0.99f);
    // Ids are compared case-sensitively, so "A" is unknown and costs 0. A caller cannot tell that
    // from a pack priced at 0 by the price alone.
    EXPECT_EQ(packs.GetPackPrice("A"), 0.0f);
    EXPECT_FALSE(packs.GetPackById("b").has_value());
    EXPECT_EQ(packs.ItemOfferCooldown, 1800);
    // Prices are 32-bit floats written as their shortest text.
    EXPECT_NE(ToJsonText(packs).find("\"Price\":0.99,"), std::string::npos) << ToJsonText(packs);
}

TEST(ShopItemConfigTest, CostPerKindIsACopy) {
    auto item = FromJsonText<ShopItemConfig>(R"({"ID":"2_1_1","Cost":[{"Key":"Coin","Value":"20"},{"Key":"Gem","Value":"1"}]})", "s");
    auto coin = item.GetCost("Coin");
    ASSERT_TRUE(coin.has_value());
    EXPECT_EQ(coin->Value, "20");
    EXPECT_EQ(item.GetCost("Gem")->Value, "1");
    // Writing through the returned value must not reach the item, or one caller's change would
    // alter the price for the next.
    coin->Value = "999";
    EXPECT_EQ(item.GetCost("Coin")->Value, "20");
    EXPECT_FALSE(FromJsonText<ShopItemConfig>("{}", "s").GetCost("Coin").has_value());
}

TEST(PlayerClassifyDataTest, OmittedMembersKeepDefaults) {
    // The inner {} is still one setting, filled with defaults; an empty list would make the at(0)
    // below throw.
    const auto data = FromJsonText<PlayerClassifyData>(R"({"LevelBannerAds":8,"adsSettingsCollection":[{"adsSettings":[{}]}]})", "p");
    EXPECT_EQ(data.moneyThreshold, (std::vector<float>{0.99f, 9.99f, 19.99f}));
    EXPECT_EQ(data.LevelThresholds, (std::vector<int>{7, 15, 21}));
    EXPECT_EQ(data.LevelBannerAds, 8);
    const AdsSetting& s = data.adsSettingsCollection.at(0).adsSettings.at(0);
    EXPECT_EQ(s.adsName, "default");
    EXPECT_EQ(s.adsQuota, 1);
    EXPECT_EQ(s.adsCooldown, 1800);
    // A condition row as the shipped text writes it, every member away from its default: each name is read.
    const std::string row = R"({"Task_ID":"2_3_1","ToMapCount":4,"DoneTaskCount":5,"DoneLevelCount":3,"DecorCount":2,"TimeCheck":240})";
    const auto c = FromJsonText<AdsFullCondition>(row, "c");
    EXPECT_EQ(c.Task_ID, "2_3_1");
    EXPECT_EQ(c.ToMapCount, 4);
    EXPECT_EQ(c.DoneTaskCount, 5);
    EXPECT_EQ(c.DoneLevelCount, 3);
    EXPECT_EQ(c.DecorCount, 2);
    EXPECT_EQ(c.TimeCheck, 240);
    // Comparing with the input text works because the row lists its members in the order the
    // writer uses.
    EXPECT_EQ(ToJsonText(c), row) << "written back with the same names, in the same order";
}

}  // namespace
}  // namespace game
