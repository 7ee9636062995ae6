#pragma once
// The owner of the one player record and of the parsed configuration tables, with the table
// lookups. Whoever needs the record asks for it each time: loads, restores and cloud syncs replace it.
#include "board/DoubleBubbleConfig.h"
#include "board/IngameItemData.h"
#include "board/InitItemIDs.h"
#include "board/ItemDataBase.h"
#include "board/ItemType8Config.h"
#include "engine/GameObject.h"
#include "foundation/GameData.h"
#include "foundation/KeyValue.h"
#include "progression/DailyMissionsData.h"
#include "progression/FreeGift.h"
#include "progression/GameTask.h"
#include "progression/PlayerLevelData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController : public engine::Component {
public:
    DataController();
    ~DataController() override;

    // The registered instance, or null when none exists.
    static DataController* Instance();

    // The live record (a new record until a load replaces it).
    GameData& GetGameData() { return *gameData; }
    void SetGameData(GameData data) { gameData = std::make_unique<GameData>(std::move(data)); }

    // Parses, in this order: "task_data", "Double_Bubble_Config", "Milestones_Data", "DiscoveryList",
    // "DiscoveryRewards", "free_gift_data"; then lets the daily-order manager parse "DailyTask".
    // Throws ConfigLoadError only when a built-in text is broken.
    void PrepareGameData();
    // The daily-order manager's own preparation; does nothing until that manager sets it.
    std::function<void()> prepareDailyTasks;

    // Lazily parsed tables: kept for the run once parsed. Null when no record matches.
    const ItemDataBase* GetItemDataBase(const std::string& id);
    const PlayerLevelData* GetPlayerLevelData(int level);
    // Throws KeyValueFormatError at the first row whose key is not a number.
    const KeyValueMaxLevel* GetInfoMaxLevel(int itemTypeId);
    // Re-parses "Item_Type_8_Data" whenever its table is empty.
    const ItemType8Config* GetType8Config(const std::string& itemId);

    // Tables refreshed at every preparation: copies, since the next preparation replaces them.
    std::optional<GameTask> GetGameTaskData(const std::string& orderId) const;
    std::optional<MilestonesData> GetCurrentMilestonesData() const;
    std::optional<DiscoveryReward> GetDiscoveryReward(int level) const;

    // Texts that a new player and the board repair read, parsed with the same fallback rule.
    std::vector<IngameItemData> LoadFirstBoardData(int board) const;
    std::vector<InitItemIDs> LoadFirstDropsData() const;
    // The built-in starting currencies "collectible_data".
    static std::vector<Collectible> LoadStartingCollectibles();

    // Tables (fields of the controller, as the rest of the game reads them).
    std::optional<std::vector<ItemDataBase>> ItemDataBases;
    std::vector<GameTask> ListGameTasks;
    std::vector<GameTask> ListGameCurrentTasks;
    std::optional<std::vector<KeyValueMaxLevel>> ListInfoMaxLevel;
    std::optional<std::vector<PlayerLevelData>> PlayerLevelDatas;
    std::vector<MilestonesData> MilestonesDatas;
    game::DoubleBubbleConfig DoubleBubbleConfig;
    std::vector<std::string> DiscoveryList;
    std::vector<DiscoveryReward> DiscoveryRewards;
    game::FreeGiftConfig FreeGiftConfig;
    std::vector<ItemType8Config> ItemType8Configs;

    int CurrentBoard = 0;
    int x2Rewards = 1;
    bool FirstCheckOpen = true;

private:
    std::unique_ptr<GameData> gameData;
};

}  // namespace game
