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
        {"kNoOrder", Kind::Order, "0_99_1", 0},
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
                             "named by the game: kNoOrder \"0_99_1\": no order of task_data has this TaskID"})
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

}  // namespace
}  // namespace game
