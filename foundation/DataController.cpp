/*
 * Parses the built-in configuration texts into tables and answers lookups by scanning them from
 * the front. PrepareGameData replaces one group of tables on each call, so lookups in that group
 * return copies and find nothing before its first run. The other group is parsed at the first
 * lookup, and its lookups return pointers into the stored tables. The board, drop and currency
 * loaders keep nothing and parse again on each call.
 */
#include "foundation/DataController.h"
#include "foundation/SaveWriter.h"
#include "engine/Log.h"

#include "foundation/ConfigLoader.h"

namespace game {

namespace {

// With duplicate keys the earliest row wins. The result points into the list, so it dangles once
// that vector is reassigned or destroyed; never pass a temporary.
template <class T, class Pred>
const T* FindFirst(const std::vector<T>& list, Pred pred) {
    for (const auto& e : list)
        if (pred(e)) return &e;
    return nullptr;
}
}  // namespace

DataController::DataController() : gameData(std::make_unique<GameData>()) { ClaimInstance(); }

DataController::~DataController() {
    // An exception leaving a destructor would end the program, so a failed flush is only logged.
    try {
        FlushSaves();  // what is queued is written first, and a level that landed is noted
    } catch (const std::exception& e) {
        engine::Log().error("the last saves could not be finished: {}", e.what());
    }
    saveWriter_.reset();
    ReleaseInstance();
}

void DataController::PrepareGameData() {
    ListGameTasks = LoadConfig<std::vector<GameTask>>("task_data");
    DoubleBubbleConfig = LoadConfig<game::DoubleBubbleConfig>("Double_Bubble_Config");
    MilestonesDatas = LoadConfig<std::vector<MilestonesData>>("Milestones_Data");
    DiscoveryList = LoadConfig<std::vector<std::string>>("DiscoveryList");
    DiscoveryRewards = LoadConfig<std::vector<DiscoveryReward>>("DiscoveryRewards");
    FreeGiftConfig = LoadConfig<game::FreeGiftConfig>("free_gift_data");
    // Runs last, when the tables above are already refreshed; calling an empty std::function would
    // throw, hence the test.
    if (prepareDailyTasks) prepareDailyTasks();
}

const ItemDataBase* DataController::GetItemDataBase(const std::string& id) {
    // The optional records that parsing happened, so even a table with no rows is not parsed
    // twice.
    if (!ItemDataBases) ItemDataBases = LoadConfig<std::vector<ItemDataBase>>("Item_Data");
    return FindFirst(*ItemDataBases, [&](const ItemDataBase& r) { return r.ID == id; });
}

const PlayerLevelData* DataController::GetPlayerLevelData(int level) {
    if (!PlayerLevelDatas) PlayerLevelDatas = LoadConfig<std::vector<PlayerLevelData>>("Level_Data");
    return FindFirst(*PlayerLevelDatas, [&](const PlayerLevelData& r) { return r.Level == level; });
}

const KeyValueMaxLevel* DataController::GetInfoMaxLevel(int itemTypeId) {
    if (!ListInfoMaxLevel) ListInfoMaxLevel = LoadConfig<std::vector<KeyValueMaxLevel>>("Info_Max_Level");
    // Keys are converted row by row until one matches: looking for 3 among "1", "3", "x" stops at
    // the second row and never converts "x".
    return FindFirst(*ListInfoMaxLevel, [&](const KeyValueMaxLevel& r) { return r.GetKeyToInt() == itemTypeId; });
}

const ItemType8Config* DataController::GetType8Config(const std::string& itemId) {
    if (ItemType8Configs.empty()) ItemType8Configs = LoadConfig<std::vector<ItemType8Config>>("Item_Type_8_Data");
    return FindFirst(ItemType8Configs, [&](const ItemType8Config& r) { return r.ItemID == itemId; });
}

std::optional<GameTask> DataController::GetGameTaskData(const std::string& orderId) const {
    const auto* t = FindFirst(ListGameTasks, [&](const GameTask& r) { return r.TaskID == orderId; });
    return t ? std::optional<GameTask>(*t) : std::nullopt;
}

std::optional<MilestonesData> DataController::GetCurrentMilestonesData() const {
    // Only an exact match counts: a day between two milestones gives none.
    const int day = gameData->Day;
    const auto* m = FindFirst(MilestonesDatas, [&](const MilestonesData& r) { return r.ID == day; });
    return m ? std::optional<MilestonesData>(*m) : std::nullopt;
}

std::optional<DiscoveryReward> DataController::GetDiscoveryReward(int level) const {
    const auto* d = FindFirst(DiscoveryRewards, [&](const DiscoveryReward& r) { return r.Level == level; });
    return d ? std::optional<DiscoveryReward>(*d) : std::nullopt;
}

std::vector<IngameItemData> DataController::LoadFirstBoardData(int board) const {
    // Every board number other than 1, 0 included, gets "First_Board_Data".
    return LoadConfig<std::vector<IngameItemData>>(board == 1 ? "First_Board_Data1" : "First_Board_Data");
}

std::vector<InitItemIDs> DataController::LoadFirstDropsData() const {
    return LoadConfig<std::vector<InitItemIDs>>("First_Drops_Data");
}

std::vector<Collectible> DataController::LoadStartingCollectibles() {
    return ParseBuiltInConfig<Collectibles>("collectible_data", "collectible_data").collectibles;
}

}  // namespace game
