#include "foundation/ConfigLoader.h"
#include "merge/SourcePaths.h"
#include "foundation/ContentValidator.h"
#include "foundation/DataController.h"
#include "platform/RemoteConfig.h"
#include "records/DecorationState.h"
#include "records/Pack.h"
#include "records/PlayerClassifyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <functional>
#include <map>
#include <stdexcept>
#include <fstream>
#include <unistd.h>
#include <string>

namespace game {
namespace {

const std::string kPack = std::string(MERGE_SOURCE_DIR) + "/data/config";
const std::string kFixtures = std::string(MERGE_TEST_FIXTURES) + "/content/";

int CountErrors(const ValidationReport& report, const std::string& fragment) {
    return static_cast<int>(std::count_if(report.lines().begin(), report.lines().end(), [&](const ValidationLine& l) {
        return l.kind == ValidationLine::Kind::Error && l.text.find(fragment) != std::string::npos;
    }));
}

TEST(ContentCheck, ShippedPackPassesEveryCheck) {
    const ValidationReport report = CheckContent(FolderContent(kPack));
    EXPECT_TRUE(report.ok()) << report.Text();
    const auto& lines = report.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Passs Check ItemDataBase");
    EXPECT_EQ(lines[1].text, "Pass CheckValidTask ");
    EXPECT_EQ(lines[2].text, "Pass CheckValidTask DailyTask");
}

TEST(ContentCheck, DropWeightsOf99FailWithTheValidatorsMessage) {
    ValidationReport report;
    CheckValidItemdatabase items;
    items.Check(FolderContent(kFixtures + "weights99"), report);
    EXPECT_EQ(report.errorCount(), 1) << report.Text();
    EXPECT_EQ(CountErrors(report, "Invalid 1_2_1 DropItemPoint Total"), 1) << report.Text();
    // A daily order rewarding only "Coin" is no reward error.
    EXPECT_EQ(CountErrors(report, "DailyTask Reward"), 0);
    EXPECT_FALSE(CheckContent(FolderContent(kFixtures + "weights99")).ok());
}

// Weights and charges at the edge of the int range are totals that do not add up, not overflows.
TEST(ContentCheck, SumsBeyondTheIntRangeAreErrorsNotOverflows) {
    const std::string items = R"([{"ID":"1_2_1","ItemTypeID":1,"ItemType":2,"ItemLevel":1,"MergeID":"1_2_2",
        "DropItem":[{"Key":"1_2_2","Value":"2147483647"},{"Key":"1_2_2","Value":"2147483647"}],
        "DropItemPoint":[{"Key":"1_2_2","Value":"1"}],
        "SubTypeDrop":[{"Key":"1_2_2","Value":"2147483647"},{"Key":"1_2_2","Value":"2147483647"}],
        "NumberDropPerStack":2147483647,"MaxStack":2147483647,"MaxStackSubType":-2147483648,"DropPerStackSubType":2},
        {"ID":"1_2_2","ItemTypeID":1,"ItemType":2,"ItemLevel":2147483647}])";
    const ContentSource pack = FolderContent(kPack);
    const ContentSource source = [&](const std::string& name) -> std::optional<std::string> {
        return name == "Item_Data" ? std::optional<std::string>(items) : pack(name);
    };
    ValidationReport report;
    CheckValidItemdatabase validator;
    validator.Check(source, report);
    EXPECT_EQ(CountErrors(report, "Invalid 1_2_1 DropItemPoint Total"), 1) << report.Text();
    const ValidationReport full = CheckContent(source);
    EXPECT_EQ(CountErrors(full, "Invalid 1_2_1 SubTypeDrop Total"), 1) << full.Text();
    EXPECT_FALSE(full.ok());
}

TEST(ContentCheck, OrderNamingAnUnknownItemFailsNamingBothIds) {
    ValidationReport report;
    CheckValidItemdatabase items;
    items.Check(FolderContent(kFixtures + "unknown_item"), report);
    EXPECT_EQ(CountErrors(report, "CheckValidTask CompleteCondition ItemID Invalid ItemID 9_1_9 (order 0_1_2)"), 1)
        << report.Text();
    EXPECT_EQ(CountErrors(report, "Error CompleteCondition NULL 0_1_3"), 1);
    EXPECT_EQ(CountErrors(report, "Error Reward NULL 0_1_3"), 1);
    EXPECT_EQ(report.errorCount(), 3) << report.Text();
}

// The ids the code hard-wires: each kind is looked up where it lives, keys are not looked up.
TEST(ContentCheck, NamedIdsMissingFromThePackAreReportedByName) {
    using content::Kind;
    using content::NamedId;
    const NamedId named[] = {
        {"kNoItem", Kind::Item, "1_2_99", 0},
        {"kNoFamily", Kind::ItemFamily, {}, 7777},
        {"kNoSpot", Kind::FurnitureSpot, "1_198", 0},
        {"kNoSkin", Kind::FurnitureSkin, "1_112_99", 0},
        {"kNoFurniture", Kind::Furniture, {}, 198},
        {"kNoOrder", Kind::Order, "0_999_1", 0},
        {"kNoLevel", Kind::Level, {}, 999},
        {"kJustAKey", Kind::Key, "1_2_99", 0},
        {"kAnItem", Kind::Item, "1_2_4", 0},
    };
    const ValidationReport report = CheckContent(FolderContent(kPack), named);
    EXPECT_EQ(report.errorCount(), 6) << report.Text();
    for (const char* line : {"named by the game: kNoItem \"1_2_99\": no item of Item_Data has this ID",
                             "named by the game: kNoFamily 7777: no item of Item_Data has this ItemTypeID",
                             "named by the game: kNoSpot \"1_198\": FunitureID \"1_198\" names unknown furniture 198",
                             "named by the game: kNoSkin \"1_112_99\": FunitureID \"1_112_99\" names a skin",
                             "named by the game: kNoFurniture 198: no furniture of decoration_data has this id",
                             "named by the game: kNoOrder \"0_999_1\": no order of task_data has this TaskID"})
        EXPECT_EQ(CountErrors(report, line), 1) << line << "\n" << report.Text();
    EXPECT_NE(report.Text().find("warning: named by the game: kNoLevel 999: Level_Data has no such level"),
              std::string::npos);
    EXPECT_EQ(report.Text().find("kJustAKey"), std::string::npos);
    EXPECT_EQ(report.Text().find("kAnItem"), std::string::npos);
}

// A pack without an item the code hard-wires fails the default check, naming the constant.
TEST(ContentCheck, PackWithoutAHardWiredItemFails) {
    const ContentSource pack = FolderContent(kPack);
    Json items = Json::parse(*pack("Item_Data"));
    const auto before = items.size();
    items.erase(std::remove_if(items.begin(), items.end(), [](const Json& i) { return i["ID"] == content::kTimeSkip; }),
                items.end());
    ASSERT_EQ(items.size(), before - 1);
    const std::string text = items.dump();
    const ContentSource source = [&](const std::string& name) -> std::optional<std::string> {
        return name == "Item_Data" ? std::optional<std::string>(text) : pack(name);
    };
    const ValidationReport report = CheckContent(source);
    EXPECT_EQ(CountErrors(report, "named by the game: kTimeSkip \"209_4_1\": no item of Item_Data has this ID"), 1)
        << report.Text();
}

// One constant per id and kind, so no two names can drift apart.
TEST(ContentCheck, HardWiredIdsAreDeclaredOnce) {
    std::set<std::string_view> names;
    std::set<std::tuple<content::Kind, std::string_view, int>> ids;
    for (const auto& n : content::kAll) {
        EXPECT_TRUE(names.insert(n.name).second) << n.name;
        EXPECT_TRUE(ids.emplace(n.kind, n.text, n.number).second) << n.name;
        EXPECT_NE(n.text.empty(), n.number == 0) << n.name;
    }
}

// A copy of the shipped pack whose levels name one piece twice and reward coins by word.
TEST(ContentCheck, LevelsNameEachPieceOnceAndRewardItemsOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("mg-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(kPack, dir, std::filesystem::copy_options::recursive);
    auto levels = Json::parse(std::ifstream(dir / "Level_Data"));
    levels[4]["FunitureID"] = levels[1]["FunitureID"];
    levels[2]["Rewards"].push_back({{"Key", "Coin"}, {"Value", "50"}});
    std::ofstream(dir / "Level_Data") << levels.dump();
    const ValidationReport report = CheckContent(FolderContent(dir.string()));
    EXPECT_EQ(CountErrors(report, "level 5: furniture " + std::string(levels[1]["FunitureID"]).substr(2, 3) +
                                      " is already unlocked by level 2"),
              1)
        << report.Text();
    EXPECT_EQ(CountErrors(report, "level 3: reward \"Coin\" must be an item id here"), 1) << report.Text();
    std::filesystem::remove_all(dir);
}

// The strip finds its cards by order id, so a daily order may not reuse a main order's id.
TEST(ContentCheck, ADailyOrderWithAMainOrdersIdIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("mg-daily-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(kPack, dir, std::filesystem::copy_options::recursive);
    auto daily = Json::parse(std::ifstream(dir / "DailyTask"));
    daily[3]["GameTask"]["TaskID"] = "0_2_1";
    std::ofstream(dir / "DailyTask") << daily.dump();
    const ValidationReport report = CheckContent(FolderContent(dir.string()));
    EXPECT_EQ(CountErrors(report, "daily order 0_2_1: a main order of task_data has the same id"), 1) << report.Text();
    EXPECT_EQ(CheckContent(FolderContent(kPack)).errorCount(), 0);
    std::filesystem::remove_all(dir);
}

// The game's own readers load the shipped pack: the records and lookups the other systems use.
// Every item the pack holds has its English name, so no player ever sees an item's id.
TEST(ContentCheck, EveryItemHasAnEnglishName) {
    std::ifstream file(std::string(MERGE_SOURCE_DIR) + "/data/lang/English.json");
    const nlohmann::json texts = nlohmann::json::parse(file);
    std::ifstream items(kPack + "/Item_Data");
    for (const auto& item : nlohmann::json::parse(items)) {
        const std::string key = "name_" + item.at("ID").get<std::string>();
        EXPECT_TRUE(texts.contains(key) && texts[key].is_string() && !texts[key].get<std::string>().empty()) << key;
    }
}

TEST(ContentCheck, GameLoadsTheShippedPack) {
    platform::RemoteConfig::Instance().Reset();
    DataController data;
    data.PrepareGameData();
    EXPECT_FALSE(data.ListGameTasks.empty());
    ASSERT_TRUE(data.GetGameTaskData("0_1_1").has_value());
    EXPECT_TRUE(data.GetGameTaskData("0_1_9").has_value());
    EXPECT_TRUE(data.GetGameTaskData("0_1_13").has_value());
    ASSERT_TRUE(data.GetCurrentMilestonesData().has_value());
    const ItemDataBase* gen = data.GetItemDataBase("1_2_4");
    ASSERT_NE(gen, nullptr);
    EXPECT_TRUE(gen->CanDropItem());
    for (int level = 1; level <= 12; ++level) {
        const PlayerLevelData* l = data.GetPlayerLevelData(level);
        ASSERT_NE(l, nullptr) << level;
        ASSERT_TRUE(l->TaskRequire.has_value());
        EXPECT_FALSE(l->TaskRequire->empty());
    }
    ASSERT_NE(data.GetInfoMaxLevel(2), nullptr);
    ASSERT_NE(data.GetType8Config("40_8_1"), nullptr);
    EXPECT_FALSE(data.LoadFirstBoardData(0).empty());
    EXPECT_FALSE(data.LoadFirstBoardData(1).empty());
    EXPECT_FALSE(data.LoadFirstDropsData().empty());
    EXPECT_EQ(DataController::LoadStartingCollectibles().size(), 4u);
    const auto classes = LoadConfig<PlayerClassifyData>("Player_Classify_Data");
    EXPECT_EQ(classes.adsSettingsCollection.size(), 7u);
    const auto iap = ParseBuiltInConfig<Packs>("IAP_Config", "IAP_Config");
    EXPECT_GT(iap.GetPackPrice("marrowick.merge.ondrel.coinpack1"), 0.0f);
    const auto deco = ParseBuiltInConfig<DecorationCollection>("decoration_data", "decoration_data");
    EXPECT_GE(deco.decorationsCollection.size(), 20u);
}

// Every item needs its picture: the shipped pack has all of them, and the fixture misses exactly
// one (a PNG of the same name does not count).
TEST(ContentCheck, EveryItemIdHasAPicture) {
    ValidationReport shipped;
    CheckItemArt(FolderContent(kPack), ArtFolder(std::string(MERGE_SOURCE_DIR) + "/data/art/icons"), shipped);
    EXPECT_TRUE(shipped.ok()) << shipped.Text();

    ValidationReport report;
    CheckItemArt(FolderContent(kFixtures + "art_missing/config"), ArtFolder(kFixtures + "art_missing/art/icons"), report);
    EXPECT_EQ(report.errorCount(), 1) << report.Text();
    EXPECT_EQ(CountErrors(report, "art: no picture for 2_1_2"), 1) << report.Text();
}

// An id that is no picture name is an error of its own and never becomes a path.
TEST(ContentCheck, IdsThatCannotNameAPictureAreErrors) {
    std::vector<std::string> asked;
    const PictureSource pictures = [&](const std::string& name) {
        asked.push_back(name);
        return true;
    };
    const ContentSource source = [](const std::string& name) -> std::optional<std::string> {
        if (name != "Item_Data") return std::nullopt;
        return R"([{"ID":"../../etc/passwd","ItemTypeID":1,"ItemType":1,"ItemLevel":1},{"ID":"2_1_1","ItemTypeID":2,"ItemType":1,"ItemLevel":1}])";
    };
    ValidationReport report;
    CheckItemArt(source, pictures, report);
    EXPECT_EQ(report.errorCount(), 1) << report.Text();
    EXPECT_EQ(CountErrors(report, "cannot name a picture"), 1) << report.Text();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "2_1_1"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "../../etc/passwd"), 0);
}

// The shipped pack with some texts replaced, each by an edit of its parsed JSON.
ContentSource EditedPack(std::map<std::string, std::function<void(Json&)>> edits) {
    return [edits = std::move(edits)](const std::string& name) -> std::optional<std::string> {
        auto text = FolderContent(kPack)(name);
        const auto edit = edits.find(name);
        if (!text || edit == edits.end()) return text;
        Json json = Json::parse(*text);
        edit->second(json);
        return json.dump();
    };
}

Json& Order(Json& tasks, const std::string& id) {
    for (auto& t : tasks)
        if (t["TaskID"] == id) return t;
    throw std::runtime_error("no order " + id);
}

// An order may only ask for what its level can make: the start boards, what earlier levels handed
// out, and what that drops and merges into. One generator piece from level 2 makes a second
// generator, so level 3 can ask for the merged one; one of it, not two.
TEST(ContentCheck, EachOrderAsksOnlyForWhatItsLevelCanMake) {
    struct Case {
        const char* order;
        const char* need;
        const char* count;
        const char* error;  // nullptr: reachable
    };
    const Case cases[] = {
        {"0_2_1", "1_2_5", "1", "level 2 order 0_2_1: needs 1 x 1_2_5, which nothing available by level 2 makes on board 0"},
        {"0_3_1", "1_2_5", "1", nullptr},
        {"0_3_1", "1_2_5", "2", "level 3 order 0_3_1: needs 2 x 1_2_5"},
        {"0_2_1", "2_1_8", "1", nullptr},  // the generator's drops merge up the whole chain
        {"0_2_1", "40_1_3", "1", nullptr},  // the recipe container cooks what the generators drop
        {"0_6_3", "5_2_5", "1", "level 6 order 0_6_3: needs 1 x 5_2_5, which nothing available by level 6 makes on board 1"},
    };
    for (const Case& c : cases) {
        const ValidationReport report = CheckContent(EditedPack({{"task_data", [&](Json& tasks) {
            Order(tasks, c.order)["CompleteCondition"] = Json::array({{{"Key", c.need}, {"Value", c.count}}});
        }}}), content::kAll, false);
        if (c.error) {
            EXPECT_EQ(report.errorCount(), 1) << c.order << " " << c.need << "\n" << report.Text();
            EXPECT_TRUE(report.HasError(c.error)) << report.Text();
        } else {
            EXPECT_TRUE(report.ok()) << c.order << " " << c.need << "\n" << report.Text();
        }
    }
}

// A daily order is checked at the level its group opens, whatever its set: a finished or timed-out
// order moves to any record of the group's next set, so a set-12 record reaches a player who has
// just opened the group. For the same reason a group opens at one level only.
TEST(ContentCheck, EachDailyOrderAsksOnlyForWhatItsGroupsFirstLevelCanMake) {
    struct Case {
        const char* order;
        std::function<void(Json&)> edit;
        const char* error;  // nullptr: reachable
    };
    const auto need = [](const char* id) {
        return [id](Json& d) { d["GameTask"]["CompleteCondition"] = Json::array({{{"Key", id}, {"Value", "1"}}}); };
    };
    const Case cases[] = {
        // Group 1 opens at level 2; the generator merged from level 2's piece comes at level 3.
        {"1_112_1", need("1_2_5"),
         "daily order 1_112_1 (group 1, from level 2): needs 1 x 1_2_5, which nothing available by level 2 makes on board 0"},
        {"1_712_1", need("1_2_5"), nullptr},  // group 7 opens at level 22
        {"1_105_1", need("6_1_1"), "daily order 1_105_1 (group 1, from level 2): needs 1 x 6_1_1"},  // the other board's
        {"1_112_2", [](Json& d) { d["LevelUnlock"] = 40; }, "DailyTask: group 1 opens at levels 2 to 40"},
    };
    for (const Case& c : cases) {
        const ValidationReport report = CheckContent(EditedPack({{"DailyTask", [&](Json& daily) {
            for (auto& d : daily)
                if (d["GameTask"]["TaskID"] == c.order) c.edit(d);
        }}}), content::kAll, false);
        if (c.error) {
            EXPECT_EQ(report.errorCount(), 1) << c.order << "\n" << report.Text();
            EXPECT_TRUE(report.HasError(c.error)) << report.Text();
        } else {
            EXPECT_TRUE(report.ok()) << c.order << "\n" << report.Text();
        }
    }
}

Json& ShopEntry(Json& shop, const std::string& id) {
    for (auto& s : shop)
        if (s["ID"] == id) return s;
    throw std::runtime_error("no shop item " + id);
}

// The shop sells only what the levels it sells it at can use: a product of a family their orders
// ask for, no higher than they ask yet, that the player could already make there; the shelf finds
// each slot's id again by its first entry and has something for every slot at every level.
TEST(ContentCheck, ShopItemsAndProgressPacksSellOnlyWhatTheirBandCanUse) {
    struct Case {
        const char* text;
        std::function<void(Json&)> edit;
        const char* error;
    };
    constexpr const char* kLast = "marrowick.merge.ondrel.progresspack10";
    const Case cases[] = {
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "2_1_8")["LevelThreshold"] = 41; },
         "shop item 2_1_8: sells 2_1_8 (levels 41 on), above chain level 6, the highest its family's orders ask by level 41"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "6_1_1")["LevelThreshold"] = 1; ShopEntry(s, "6_1_1")["LastLevel"] = 5; },
         "shop item 6_1_1: sells 6_1_1 (levels 1-5), but no order of those levels asks for family 6"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "5_2_4")["LevelThreshold"] = 1; ShopEntry(s, "5_2_4")["LastLevel"] = 3; },
         "shop item 5_2_4: sells 5_2_4 (levels 1-3), but no order by level 3 is on board 1"},
        {"Shop_Item_Config", [](Json& s) { s.push_back(s[0]); }, "shop item 2_1_1: listed twice"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "3_1_1")["Type_ID"] = 2; }, "shop item 3_1_1: Type_ID 2 is not its family 3"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "3_1_1")["Limit"] = 0; }, "shop item 3_1_1: Limit 0 is outside 1..100"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "3_1_5")["LastLevel"] = 5; }, "shop item 3_1_5: LastLevel 5 is below"},
        {"Shop_Item_Config", [](Json& s) { ShopEntry(s, "2_1_3")["Cost"][0]["Value"] = "0"; }, "shop item 2_1_3: count \"0\""},
        {"Shop_Item_Config", [](Json& s) { for (auto& e : s) e["Ads"] = 0; },
         "Shop_Item_Config: nothing for the shelf's advert slots at level 1"},
        {"Shop_Item_Config", [](Json& s) { for (auto& e : s) e["LastLevel"] = 168; },  // the finished game's shelf
         "Shop_Item_Config: nothing for the shelf's advert slots at level 169"},
        // The last pack's product offered at level 5, and a start level out of order.
        {"ProgressPackConfig", [&](Json& p) { p[0]["Value"] = kLast; },
         "progress pack marrowick.merge.ondrel.progresspack10: sells 2_1_7 (levels 5-8), above chain level"},
        {"ProgressPackConfig", [](Json& p) { p[3]["Key"] = "2"; },
         "ProgressPackConfig: marrowick.merge.ondrel.progresspack4 starts at level 2, before the pack ahead of it (level 13)"},
    };
    for (const Case& c : cases) {
        const ValidationReport report = CheckContent(EditedPack({{c.text, c.edit}}), content::kAll, false);
        EXPECT_TRUE(report.HasError(c.error)) << c.error << "\n" << report.Text();
    }
}

// Prices and rewards are positive and bounded: a typing slip (an extra zero, a minus) is an error.
TEST(ContentCheck, PricesAndRewardsOutsideTheirBoundsAreErrors) {
    struct Case {
        const char* text;
        std::function<void(Json&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"decoration_data", [](Json& d) { d["decorationsCollection"][0]["skinPrices"][2] = -5; },
         "furniture 101: skin 2 costs -5, outside 0..100000"},
        {"decoration_data", [](Json& d) { d["decorationsCollection"][1]["skinPrices"][3] = 2000000; },
         "furniture 102: skin 3 costs 2000000"},
        {"decoration_data", [](Json& d) { d["decorationsCollection"][2]["skinPrices"] = Json::array({0, 0, 0}); },
         "nothing to buy"},
        {"Level_Data", [](Json& l) { l[4]["Rewards"][0]["Value"] = "1000"; }, "level 5: reward 1000 of"},
        {"task_data", [](Json& t) { Order(t, "0_2_1")["Rewards"][0]["Value"] = "0"; }, "order 0_2_1: count \"0\""},
        {"Milestones_Data", [](Json& m) { m[0]["Rewards"][0]["Value"] = "500"; }, "milestone 1: reward 500 of"},
        {"IAP_Config", [](Json& p) { p["packs"][0]["Price"] = 0; }, "price must be above 0"},
    };
    for (const Case& c : cases) {
        const ValidationReport report = CheckContent(EditedPack({{c.text, c.edit}}), content::kAll, false);
        EXPECT_TRUE(report.HasError(c.error)) << c.error << "\n" << report.Text();
    }
}

// Every key the content makes the screens look up has its English text; a missing one is named.
TEST(ContentCheck, EveryContentTextKeyHasItsEnglishText) {
    const TextSource english = LanguageFile(std::string(MERGE_SOURCE_DIR) + "/data/lang/English.json");
    ValidationReport shipped;
    CheckTexts(FolderContent(kPack), english, shipped);
    EXPECT_TRUE(shipped.ok()) << shipped.Text();

    for (const std::string missing : {"name_level_168", "0_90_2_title", "name_day_47", "name_203_7_1"}) {
        ValidationReport report(false);
        CheckTexts(FolderContent(kPack), [&](const std::string& key) { return key != missing && english(key); }, report);
        EXPECT_EQ(report.errorCount(), 1) << report.Text();
        EXPECT_TRUE(report.HasError("English: no text for " + missing)) << report.Text();
    }
    ValidationReport none(false);
    CheckTexts(FolderContent(kPack), LanguageFile("/nonexistent/English.json"), none);
    EXPECT_FALSE(none.ok());
}

// Each level unlocks a piece of its own in the three restaurants, and every skin has its picture.
TEST(ContentCheck, EveryLevelsFurnitureHasItsSkinsAndPictures) {
    ValidationReport shipped;
    CheckFurnitureArt(FolderContent(kPack), ArtFolder(std::string(MERGE_SOURCE_DIR) + "/data/art/furniture"), shipped);
    EXPECT_TRUE(shipped.ok()) << shipped.Text();
    ValidationReport report(false);
    CheckFurnitureArt(FolderContent(kPack), [](const std::string& name) { return name != "343_2"; }, report);
    EXPECT_EQ(report.errorCount(), 1) << report.Text();
    EXPECT_TRUE(report.HasError("art: no picture for furniture 343 skin 2")) << report.Text();

    // 168 levels: the rule that waits for level 92 runs, so the pack has no warning about it.
    const ValidationReport pack = CheckContent(FolderContent(kPack), content::kAll, false);
    for (const auto& line : pack.lines()) EXPECT_EQ(line.text.find("the rule never runs"), std::string::npos) << line.text;
    const auto levels = Json::parse(*FolderContent(kPack)("Level_Data"));
    ASSERT_EQ(levels.size(), 168u);
    EXPECT_EQ(levels[21]["FunitureID"].get<std::string>().substr(0, 2), "2_");  // the cover of restaurant 2 lifts at 22
    EXPECT_EQ(levels[90]["FunitureID"].get<std::string>().substr(0, 2), "3_");  // that of restaurant 3 at 91
}

}  // namespace
}  // namespace game
