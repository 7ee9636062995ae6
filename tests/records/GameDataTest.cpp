/*
 * Checks the saved player record as JSON text, from a new record through reading, writing and
 * malformed input. Writing is held to a fixed member list and order, and reading back must
 * reproduce the same text byte for byte. Reading is lenient about missing members, unknown members
 * and member order, but a wrong type or an out-of-range number raises an error that carries the
 * member's path. The later tests cover the number readers of key/value pairs and the trimming of
 * the list of granted transactions, which treats store ids and account marks differently.
 */
#include "records/GameData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// The sequence matters as well as the names: the keys of a written record are compared with this
// list as whole vectors, so a moved member fails just like a missing one.
const std::vector<std::string> kMembers = {
    "ListFreeGift", "piggyID", "Total_IAP", "FreeType", "IIDOnBoard", "IIDOnBoard1", "IIDInInventory",
    "IIDInInventory1", "ListInitItemIDs", "ListInitItemIDs1", "ListItemInQueue", "CurrentTasks", "DoneTasks",
    "CheckFADoneTasks", "CurrentUnlockItemLevel", "Tutorials", "decorationStates", "collectibles", "ListDiscoveryID",
    "ListCurrentDailyTasks", "ListDailyMission", "ListTimeStamp", "EnergyTimeStamp", "Level", "Day", "InventorySlot",
    "InventorySlotBought", "InventorySlotBoughtNewActive", "SaveTime", "userID", "CurrentUnlockChest", "PlayerTier",
    "AdsSpeedUpTimeStamp", "user_iap_value", "BuyEnergyByGem", "DailyMissionMilstone", "InfinityEnergyTimeStamp",
    "InfinityEnergyDuration", "CurrentProgressPack", "ProgressPackTimeStamp", "ListIAP", "ListIAPDaily", "iapNum",
    "PlayerName", "PlayerAvatar", "FacebookID", "UseFBAvatar", "GrantedTransactions", "LiveopsData"};

TEST(GameDataJson, NewRecordWritesAll49MembersInOrderWithEmptyValues) {
    const Json j = Json::parse(GameData().ToJsonText());
    ASSERT_EQ(j.size(), 49u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, kMembers);
    // MAX_ENERGY may stand in text that is read, as a later test does, but it is not written.
    EXPECT_FALSE(j.contains("MAX_ENERGY"));
    EXPECT_EQ(j["IIDInInventory1"], Json::array());
    EXPECT_EQ(j["ListInitItemIDs1"], Json::array());
    EXPECT_EQ(j["userID"], "");
    EXPECT_EQ(j["LiveopsData"]["ListAchievement"], Json::array());
    EXPECT_EQ(j["LiveopsData"].size(), 19u);  // with the ranking claim in flight (id, reward, rank)
    EXPECT_EQ(j["piggyID"], 1);
    EXPECT_EQ(j["InfinityEnergyTimeStamp"], -1.0);
}

TEST(GameDataJson, RoundTripIsByteIdentical) {
    GameData g({{Collectible::kGold, 110}, {Collectible::kGem, 25}});
    // As a double, 5.99f is about 5.98999977, so the writer has to format it as a 32-bit float to
    // get the short text 5.99 expected below.
    g.Total_IAP = 5.99f;
    g.user_iap_value = 0.1f;
    g.EnergyTimeStamp = 851234567.125;
    g.SaveTime = 851234999.3333;
    g.PlayerName = "Zoë \"the\" merger";
    // The two constructors differ on purpose here: the one with an id and a point leaves
    // DropItemPoint without a value, written as null, while the default one holds an empty list,
    // written as []. Both forms have to survive the trip.
    g.IIDOnBoard.emplace_back("1_2_4", Point(3, 4));          // counter lists absent
    g.IIDOnBoard.emplace_back();                               // counter lists empty
    // Empty strings inside the list are entries of their own; dropping them would shift the slots
    // and change the text.
    g.IIDOnBoard.back().Type8SlotIDs = std::vector<std::string>{"2_1_3", "", ""};
    g.IIDInInventory.emplace_back("2_1_1", Point::Inventory());
    g.ListInitItemIDs.push_back({"1_2", {"2_1_1", "2_1_2"}});
    g.IIDInInventory1.emplace_back("204_4_2", Point::Inventory());
    g.ListInitItemIDs1.push_back({"4_2", {}});
    g.decorationStates.push_back({});
    g.decorationStates.back().id = 112;
    g.decorationStates.back().skins = {0, 1, -1};
    g.ListFreeGift.emplace_back(2, 1, 0);
    g.ListTimeStamp.emplace_back("pack_timestamp", "851234567.5");
    g.LiveopsData.ListAchievement.emplace_back("1", "-1");
    g.LiveopsData.LBEndTime = 1e9 + 0.5;
    g.UseFBAvatar = true;

    const std::string text = g.ToJsonText();
    EXPECT_NE(text.find("\"Total_IAP\":5.99,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"DropItemPoint\":null"), std::string::npos);
    EXPECT_NE(text.find("\"DropItemPoint\":[]"), std::string::npos);
    const GameData back = GameData::FromJsonText(text);
    // Comparing text rather than fields covers each written member at once, including its
    // formatting and order.
    EXPECT_EQ(back.ToJsonText(), text);
    EXPECT_FALSE(back.IIDOnBoard[0].DropItemPoint.has_value());
    ASSERT_TRUE(back.IIDOnBoard[1].DropItemPoint.has_value());
    // InstanceID is generated on construction, so it matches only if the reader replaces the new
    // value with the saved one.
    EXPECT_EQ(back.IIDOnBoard[0].InstanceID, g.IIDOnBoard[0].InstanceID);
}

TEST(GameDataJson, MissingMembersGetNewRecordDefaultsAndUnknownAreIgnored) {
    // The default of EnergyTimeStamp is the current time, so the test takes the clock before and
    // after reading and expects a value between the two.
    const double before = LocalTimeStampNow();
    const GameData g = GameData::FromJsonText(R"({"MAX_ENERGY":100,"Tutorials":["t1"],"Unknown":{"x":1}})");
    EXPECT_EQ(g.Level, 1);
    EXPECT_EQ(g.Day, 1);
    EXPECT_EQ(g.InventorySlot, 3);
    EXPECT_EQ(g.FreeType, -1);
    EXPECT_EQ(g.piggyID, 1);
    EXPECT_EQ(g.InfinityEnergyTimeStamp, -1);
    EXPECT_EQ(g.InfinityEnergyDuration, -1);
    EXPECT_EQ(g.CurrentProgressPack, -1);
    EXPECT_EQ(g.ProgressPackTimeStamp, -1);
    EXPECT_GE(g.EnergyTimeStamp, before);
    EXPECT_LE(g.EnergyTimeStamp, LocalTimeStampNow());
    EXPECT_EQ(g.Tutorials, std::vector<std::string>{"t1"});
}

TEST(GameDataJson, MemberOrderInTextDoesNotMatterAndNumbersAreLenient) {
    // Day comes before Level and Value before Key, the reverse of the written order. The whole
    // number 7.0 is accepted for an int, and the number 12 becomes the string "12".
    const GameData g = GameData::FromJsonText(R"({"Day":4,"Level":7.0,"userID":12,"ListIAP":[{"Value":"2","Key":"p"}]})");
    EXPECT_EQ(g.Level, 7);
    EXPECT_EQ(g.Day, 4);
    EXPECT_EQ(g.userID, "12");
    ASSERT_EQ(g.ListIAP.size(), 1u);
    EXPECT_EQ(g.ListIAP[0], KeyValue("p", "2"));
}

TEST(GameDataJson, WrongShapesAreErrorsNamingTheMember) {
    // Each pair holds a text and the path its error must mention. The path includes the list
    // index, as in IIDOnBoard[0].Point, where an array stands in place of an object. 9999999999 is
    // beyond a 32-bit int and 1e300 beyond a float, so both are range errors rather than wrong
    // types.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "GameData"},
        {R"({"Level":"seven"})", "GameData.Level"},
        {R"({"IIDOnBoard":{}})", "GameData.IIDOnBoard"},
        {R"({"IIDOnBoard":[{"Point":[1,2]}]})", "GameData.IIDOnBoard[0].Point"},
        {R"({"Level":9999999999})", "GameData.Level"},
        {R"({"UseFBAvatar":1})", "GameData.UseFBAvatar"},
        {R"({"Total_IAP":1e300})", "GameData.Total_IAP"},
    };
    for (const auto& [text, where] : cases) {
        try {
            GameData::FromJsonText(text);
            // Reached only when nothing was thrown. ADD_FAILURE records the case and lets the loop
            // go on to the next one.
            ADD_FAILURE() << text;
        } catch (const JsonFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}

TEST(KeyValueReaders, ParseNumbersAndFailClearlyOnText) {
    const KeyValue kv("12", "851234567.25");
    EXPECT_EQ(kv.GetKeyToInt(), 12);
    EXPECT_FLOAT_EQ(kv.GetKeyToFloat(), 12.0f);
    EXPECT_DOUBLE_EQ(kv.GetValueToDouble(), 851234567.25);
    EXPECT_EQ(KeyValue("a", "-3").GetValueToInt(), -3);
    EXPECT_EQ(KeyValue("a", "+3").GetValueToInt(), 3);
    // The whole text has to be an int in range: "12abc" and "1.5" start with digits but leave
    // characters over, and "99999999999" overflows.
    for (const char* bad : {"abc", "", "12abc", "1.5", "99999999999"}) {
        try {
            (void)KeyValue("Coin", bad).GetValueToInt();
            ADD_FAILURE() << bad;
        } catch (const KeyValueFormatError& e) {
            // The message quotes the rejected text after the field name, so even an empty value
            // shows up as Value "".
            EXPECT_NE(std::string(e.what()).find(std::string("Value \"") + bad + "\""), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW((void)KeyValue("x", "").GetKeyToInt(), KeyValueFormatError);
    EXPECT_THROW((void)KeyValueMaxLevel("one", "").GetKeyToInt(), KeyValueFormatError);
}

TEST(GrantedTransactions, TrimmingDropsTheOldestStoreIdsAndNeverAnAccountMark) {
    GameData r;
    r.GrantedTransactions = {"login_gems:u1", "tx-old"};
    // Together with "tx-old" this makes one store id more than the limit, so exactly one has to
    // go.
    for (size_t i = 0; i < GameData::kGrantedTransactionsKept; ++i) r.GrantedTransactions.push_back("tx-" + std::to_string(i));
    r.GrantedTransactions.push_back("login_gems_owed:u2");
    r.TrimGrantedTransactions();
    const auto& list = r.GrantedTransactions;
    // The two login_gems marks come on top of the limit: they neither use up its places nor get
    // removed, wherever they stand in the list.
    ASSERT_EQ(list.size(), GameData::kGrantedTransactionsKept + 2);
    EXPECT_EQ(list.front(), "login_gems:u1");
    EXPECT_EQ(list[1], "tx-0") << "the oldest store id went";
    EXPECT_EQ(list.back(), "login_gems_owed:u2");

    GameData few;
    few.GrantedTransactions = {"a", "login_gems:u", "b"};
    few.TrimGrantedTransactions();
    // Below the limit the list keeps its content and its order.
    EXPECT_EQ(few.GrantedTransactions, (std::vector<std::string>{"a", "login_gems:u", "b"}));
}

}  // namespace
}  // namespace game
