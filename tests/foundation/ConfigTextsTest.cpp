/*
 * Checks how the game picks each configuration text, from the remote service or from a file in the
 * data folder, and what its readers do with the result. A text is first chosen by key, then
 * parsed, and a remote one that fails parsing or the content check gives way to the built-in one.
 * DataController lookups are run on top of the same two sources. The data path and the active
 * remote values are shared by the whole process, so a test sets them before it loads and puts them
 * back afterwards.
 */
#include "merge/SourcePaths.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ShopItemConfigs.h"
#include "platform/RemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace game {
namespace {

namespace fs = std::filesystem;

// A data folder of our own with a few built-in texts, and a clean remote service.
class ConfigTexts : public ::testing::Test {
protected:
    // The old data path is read before it is overridden, since TearDown needs it. The folders have
    // to exist before the first Write, because opening an output file does not create its
    // directory. The test's name in the folder name keeps tests of one run apart.
    void SetUp() override {
        savedData_ = engine::Files::DataPath();
        dir_ = fs::temp_directory_path() / ("config_texts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "config" / "Liveops");
        engine::Files::SetDataPath(dir_);
        Write("task_data", R"([{"TaskID":"builtin"}])");
        Write("free_gift_data", R"({"LevelThresholds":[1]})");
        Write("test_ids", R"({"ids":["builtin"]})");
        Write("Item_Type_8_Data", "[]");
        Write("Liveops/liveops_config", R"({"Rush":false})");
        platform::RemoteConfig::Instance().Reset();
    }
    // The data path goes back before the folder is deleted, so it never points at a directory that
    // is gone.
    void TearDown() override {
        platform::RemoteConfig::Instance().Reset();
        engine::Files::SetDataPath(savedData_);
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // next load runs. Writing the same name again replaces the whole text, which later tests use
    // to break or repair a file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "config" / name) << text; }
    static void SetRemote(std::map<std::string, std::string> values) {
        platform::RemoteConfig::Instance().SetActiveValues(std::move(values));
    }

    fs::path savedData_;
    fs::path dir_;
};

// Crosses two keys, both test modes and four remote states, 16 rows in all. Test mode shuts out
// the remote text for task_data but not for free_gift_data. An empty remote value counts the same
// as an absent one.
TEST_F(ConfigTexts, ChoiceRuleTable) {
    enum class Remote { Present, Empty, Absent, Unparsable };
    struct Case {
        const char* key;
        bool testMode;
        Remote remote;
        // What ChooseText decides, before any parsing. It can differ from the parsed outcome: an
        // unparsable remote text for task_data outside test mode is chosen (true), yet the value
        // that comes out is "builtin".
        bool expectRemoteChosen;
        const char* expectParsed;  // TaskID or first LevelThreshold as text
    };
    const Case cases[] = {
        {"task_data", false, Remote::Present, true, "remote"},
        {"task_data", false, Remote::Empty, false, "builtin"},
        {"task_data", false, Remote::Absent, false, "builtin"},
        {"task_data", false, Remote::Unparsable, true, "builtin"},
        {"task_data", true, Remote::Present, false, "builtin"},
        {"task_data", true, Remote::Empty, false, "builtin"},
        {"task_data", true, Remote::Absent, false, "builtin"},
        {"task_data", true, Remote::Unparsable, false, "builtin"},
        {"free_gift_data", false, Remote::Present, true, "5"},
        {"free_gift_data", false, Remote::Empty, false, "1"},
        {"free_gift_data", false, Remote::Absent, false, "1"},
        {"free_gift_data", false, Remote::Unparsable, true, "1"},
        {"free_gift_data", true, Remote::Present, true, "5"},
        {"free_gift_data", true, Remote::Empty, false, "1"},
        {"free_gift_data", true, Remote::Absent, false, "1"},
        {"free_gift_data", true, Remote::Unparsable, true, "1"},
    };
    for (const auto& c : cases) {
        const std::string key = c.key;
        const bool isTask = key == "task_data";
        // Built anew for each row; for Absent none of the conditions below adds an entry, so the
        // service gets an empty map.
        std::map<std::string, std::string> values;
        if (c.remote == Remote::Present) values[key] = isTask ? R"([{"TaskID":"remote"}])" : R"({"LevelThresholds":[5]})";
        if (c.remote == Remote::Empty) values[key] = "";
        // The two keys fail in different ways: the task text is cut off and is not valid JSON,
        // while the gift text is valid JSON with a string where a list of numbers belongs. Both
        // must lead to the fallback.
        if (c.remote == Remote::Unparsable) values[key] = isTask ? R"([{"TaskID":)" : R"({"LevelThresholds":"x"})";
        SetRemote(values);
        // Declared inside the loop and ahead of the parsing, so the fallback check below sees the
        // messages of this row alone.
        engine::LogCapture log;
        const ConfigText chosen = FirebaseServiceController::ChooseText(key, c.testMode);
        // The remote state prints as its position in the enum, so "task_data testMode=0 remote=3"
        // is the Unparsable row.
        const std::string label = key + " testMode=" + std::to_string(c.testMode) + " remote=" + std::to_string(int(c.remote));
        EXPECT_EQ(chosen.fromRemote, c.expectRemoteChosen) << label;
        std::string parsed;
        if (isTask) {
            parsed = ParseConfig<std::vector<GameTask>>(chosen).at(0).TaskID;
        } else {
            parsed = std::to_string(ParseConfig<FreeGiftConfig>(chosen).LevelThresholds.at(0));
        }
        EXPECT_EQ(parsed, c.expectParsed) << label;
        const bool loggedFallback = log.Contains("remote text does not parse");
        // The fallback line is due only if the bad text was chosen. With task_data in test mode
        // the built-in text is picked at once, the bad remote one is never parsed, and nothing may
        // be logged.
        EXPECT_EQ(loggedFallback, c.remote == Remote::Unparsable && c.expectRemoteChosen) << label;
    }
}

// The length limit applies when the text is chosen, not when it is parsed: nine characters give
// the built-in text, ten give the remote one. The second call passes test mode as true, which
// shows that this key stays remote there too.
TEST_F(ConfigTexts, TestIdsNeedMoreThanNineCharactersRemotely) {
    SetRemote({{"test_ids", "123456789"}});
    EXPECT_EQ(FirebaseServiceController::ChooseText("test_ids", false).text, R"({"ids":["builtin"]})");
    SetRemote({{"test_ids", R"({"ids":[]})"}});  // 10 characters
    EXPECT_EQ(FirebaseServiceController::ChooseText("test_ids", true).text, R"({"ids":[]})");
}

TEST_F(ConfigTexts, SpecialGettersAndLiveopsFallbackFolder) {
    FirebaseServiceController firebase;
    firebase.isTestMode = false;
    EXPECT_FALSE(firebase.GetEnableGiftCodeIOS());
    SetRemote({{"EnableGiftCodeIOS", "1"}, {"Shop_Item_Config", R"([{"ID":"2_1_1"}])"}, {"First_Board_Data", ""}});
    EXPECT_TRUE(firebase.GetEnableGiftCodeIOS());
    // Still empty because no call has asked for the shop text yet; GetShopItemConfig both returns
    // the text and stores it here.
    EXPECT_TRUE(firebase.Shop_tem_Data.empty());
    EXPECT_EQ(firebase.GetShopItemConfig(), R"([{"ID":"2_1_1"}])");
    EXPECT_EQ(firebase.Shop_tem_Data, R"([{"ID":"2_1_1"}])");
    // The remote map has no entry for this one, so the answer comes from the file that SetUp put
    // in the Liveops subfolder.
    EXPECT_EQ(firebase.GetLiveopsConfig(), R"({"Rush":false})");
    engine::LogCapture log;
    firebase.GetFirstBoardData();
    EXPECT_TRUE(log.Contains("First_Board_Data remote: "));
    // Only "1" has been seen to switch the flag on; the word "true" leaves it off, as does a
    // missing value.
    SetRemote({{"EnableGiftCodeIOS", "true"}});
    EXPECT_FALSE(firebase.GetEnableGiftCodeIOS());
}

// A remote text is outside input of any size: logs quote its beginning, and one that does not
// parse (here a megabyte of an unterminated text) falls back to the built-in text.
TEST_F(ConfigTexts, LargeRemoteTextsAreQuotedOnlyInPart) {
    Write("First_Board_Data", R"([{"ID":"1_1_1"}])");
    // Two opening characters plus 1,048,576 x's and no closing quote, so the parser reads to the
    // end before it fails.
    SetRemote({{"First_Board_Data", "[\"" + std::string(1 << 20, 'x')}});
    engine::LogCapture log;
    const auto board = LoadConfig<std::vector<IngameItemData>>("First_Board_Data");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].ID, "1_1_1");
    EXPECT_TRUE(log.Contains("First_Board_Data remote: [\"xxx"));
    EXPECT_TRUE(log.Contains("the remote text does not parse"));
    // The limit holds for every captured line, so a parser message that echoed the input would
    // fail here as well.
    for (const auto& line : log.Lines()) EXPECT_LT(line.size(), 1000u);
}

TEST_F(ConfigTexts, BrokenBuiltInStopsTheLoadWithOneLineNamingTheKey) {
    Write("task_data", "[{broken");
    engine::LogCapture log;
    EXPECT_THROW(LoadConfig<std::vector<GameTask>>("task_data"), ConfigLoadError);
    // Counted rather than searched for, so that reporting the same failure twice at different
    // layers also fails the test.
    int lines = 0;
    for (const auto& l : log.Lines())
        if (l.find("\"task_data\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // A missing built-in text is as broken as a bad one.
    EXPECT_THROW(LoadConfig<std::vector<ItemDataBase>>("Item_Data"), ConfigLoadError);
}

TEST_F(ConfigTexts, ShopUsersReadTheStoredTextFirst) {
    Write("Shop_Item_Config", R"([{"ID":"builtin"}])");
    EXPECT_EQ(LoadShopItemConfigs().at(0).ID, "builtin");  // no component: the getter's choice
    FirebaseServiceController firebase;
    SetRemote({{"Shop_Item_Config", R"([{"ID":"remote"}])"}});
    EXPECT_EQ(LoadShopItemConfigs().at(0).ID, "remote");
    firebase.GetShopItemConfig();
    // With the remote value gone and the file still saying "builtin", the "remote" expected next
    // can only come from the text the controller stored in the call above.
    SetRemote({});
    EXPECT_EQ(LoadShopItemConfigs().at(0).ID, "remote");  // the text handed out last
}

TEST_F(ConfigTexts, PreparationParsesInOrderAndStopsAtABrokenBuiltIn) {
    Write("Double_Bubble_Config", R"({"UnlockLevelID":3})");
    Write("Milestones_Data", "{broken");
    Write("DiscoveryList", R"(["2_1_4"])");
    DataController data;
    EXPECT_THROW(data.PrepareGameData(), ConfigLoadError);
    EXPECT_EQ(data.ListGameTasks.at(0).TaskID, "builtin");
    EXPECT_EQ(data.DoubleBubbleConfig.UnlockLevelID, 3);
    // Its file is valid and already written, so an empty list shows that the broken milestones
    // stopped the run before this field was filled. The tasks and the bubble settings checked
    // above come earlier and keep their values.
    EXPECT_TRUE(data.DiscoveryList.empty());
    Write("Milestones_Data", R"([{"ID":1},{"ID":2,"IconID":"second"}])");
    Write("DiscoveryRewards", R"([{"Level":4}])");
    int dailyPrepared = 0;
    data.prepareDailyTasks = [&] { ++dailyPrepared; };
    // The same object is prepared again after the failure and has to finish. The daily hook was
    // installed after the first attempt, so its count covers this run alone.
    data.PrepareGameData();
    EXPECT_EQ(dailyPrepared, 1);
    EXPECT_EQ(data.DiscoveryList, std::vector<std::string>{"2_1_4"});
    EXPECT_EQ(data.FreeGiftConfig.LevelThresholds, std::vector<int>{1});
    // The day selects the milestone: day 2 gives the record with ID 2, and day 3, which has no
    // record, gives an empty optional rather than the last one.
    data.GetGameData().Day = 2;
    EXPECT_EQ(data.GetCurrentMilestonesData()->IconID, "second");
    data.GetGameData().Day = 3;
    EXPECT_FALSE(data.GetCurrentMilestonesData().has_value());
    EXPECT_TRUE(data.GetDiscoveryReward(4).has_value());
    EXPECT_FALSE(data.GetDiscoveryReward(5).has_value());
    EXPECT_FALSE(data.GetGameTaskData("nope").has_value());
}

// An empty table counts as not loaded yet, so a lookup that finds it empty reads the text again.
// That is how the second lookup sees the recipe that arrived after the first one returned null.
TEST_F(ConfigTexts, EmptyRecipeTableIsReparsedOnEveryLookup) {
    DataController data;
    SetRemote({{"Item_Type_8_Data", "[]"}});
    EXPECT_EQ(data.GetType8Config("40_8_1"), nullptr);
    SetRemote({{"Item_Type_8_Data", R"([{"ItemID":"40_8_1","Slot1":["2_1_3"]}])"}});
    const ItemType8Config* found = data.GetType8Config("40_8_1");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSlotCount(), 1);
    // Once filled, the table is kept for the run.
    SetRemote({{"Item_Type_8_Data", "[]"}});
    EXPECT_NE(data.GetType8Config("40_8_1"), nullptr);
}

TEST_F(ConfigTexts, LookupsReturnFirstMatchAndChainKeysMustBeNumbers) {
    DataController data;
    SetRemote({{"Info_Max_Level", R"([{"Key":"2","Value":"a"},{"Key":"x","Value":"b"},{"Key":"2","Value":"c"}])"},
            {"Level_Data", R"([{"Level":3,"IconID":"first"},{"Level":3,"IconID":"second"}])"}});
    ASSERT_NE(data.GetInfoMaxLevel(2), nullptr);
    EXPECT_EQ(data.GetInfoMaxLevel(2)->Value, "a");
    // Level 2 matches the first row and the search ends there. Level 7 has to go past it to the
    // key "x", which is no number, so the lookup throws instead of returning null.
    EXPECT_THROW(data.GetInfoMaxLevel(7), KeyValueFormatError);
    EXPECT_EQ(data.GetPlayerLevelData(3)->IconID, "first");
    EXPECT_EQ(data.GetPlayerLevelData(4), nullptr);
    EXPECT_FALSE(data.GetPlayerLevelData(3)->Rewards.has_value());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Remote texts over the game's own pack: one that parses but fails the content check (a merge into
// an item with no record) is not used; one that passes is.
TEST(RemoteContentCheck, ARemoteTextFailingTheContentCheckFallsBackWithOneLine) {
    // There is no fixture here, so the path is saved and restored by hand.
    const auto savedData = engine::Files::DataPath();
    engine::Files::SetDataPath(fs::path(MERGE_SOURCE_DIR) / "data");
    const std::string builtIn = LoadBuiltInText("Item_Data").value();
    // Edits a copy of the built-in text at the first match. The fragment must match the file byte
    // for byte, field order and spacing included; otherwise the expectation fails and replace
    // throws on the invalid position.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = builtIn;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, from.size(), to);
    };
    // Packs the two edited fields into one string, such as "1_1_2:15", so a single comparison
    // tells which text was used: the rejected row must show the built-in values, the accepted one
    // the new cost of 16.
    auto mergeOf111 = [](const std::vector<ItemDataBase>& items) {
        for (const auto& i : items)
            if (i.ID == "1_1_1") return i.MergeID + ":" + std::to_string(i.Cost);
        return std::string("none");
    };
    struct Case {
        const char* name;
        std::string remote;
        std::string merge;
        bool rejected;
    };
    const Case cases[] = {
        {"a chain into nothing", replaced(R"("ID":"1_1_1","ItemType":1,"ItemLevel":1,"ItemTypeID":1,"Rarity":0,"Cost":15,"MergeID":"1_1_2")",
                                          R"("ID":"1_1_1","ItemType":1,"ItemLevel":1,"ItemTypeID":1,"Rarity":0,"Cost":15,"MergeID":"1_1_77")"),
         "1_1_2:15", true},
        {"a changed price", replaced(R"("ID":"1_1_1","ItemType":1,"ItemLevel":1,"ItemTypeID":1,"Rarity":0,"Cost":15)",
                                     R"("ID":"1_1_1","ItemType":1,"ItemLevel":1,"ItemTypeID":1,"Rarity":0,"Cost":16)"),
         "1_1_2:16", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RemoteConfig::Instance().SetActiveValues({{"Item_Data", c.remote}});
        engine::LogCapture log;
        EXPECT_EQ(mergeOf111(LoadConfig<std::vector<ItemDataBase>>("Item_Data")), c.merge);
        int lines = 0;
        // The comparison adds 1 for a matching line and 0 otherwise, so a rejected text must be
        // reported exactly once and an accepted one not at all.
        for (const auto& l : log.Lines()) lines += l.find("fails the content check") != std::string::npos;
        EXPECT_EQ(lines, c.rejected ? 1 : 0);
        if (c.rejected) {
            EXPECT_TRUE(log.Contains("1_1_77"));
        }
    }
    platform::RemoteConfig::Instance().Reset();
    engine::Files::SetDataPath(savedData);
}

}  // namespace
}  // namespace game
