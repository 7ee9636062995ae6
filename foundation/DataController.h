#pragma once
// The owner of the one player record and of the parsed configuration tables, with the table
// lookups. Whoever needs the record asks for it each time: loads, restores and cloud syncs replace it.
#include "records/DoubleBubbleConfig.h"
#include "records/IngameItemData.h"
#include "records/InitItemIDs.h"
#include "records/ItemDataBase.h"
#include "records/ItemType8Config.h"
#include "engine/SingleInstance.h"
#include "engine/GameObject.h"
#include "records/GameData.h"
#include "records/KeyValue.h"
#include "records/DailyMissionsData.h"
#include "records/FreeGift.h"
#include "records/GameTask.h"
#include "records/PlayerLevelData.h"

#include "engine/Routine.h"
#include "foundation/EnergyRules.h"
#include "foundation/GlobalTimer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class SaveWriter;

class DataController : public engine::Component, public engine::SingleInstance<DataController>, public ITimer {
public:
    DataController();
    ~DataController() override;

    // The registered instance, or null when none exists.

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
    std::vector<std::optional<GameTask>> ListGameCurrentTasks;  // an unknown id keeps an empty slot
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

    // ---- Save files, backup and validation ----
    static constexpr int ENERGY_MAX = EnergyRegeneration::kCap;
    static constexpr int ENERGY_COOLDOWN = EnergyRegeneration::kPeriod;
    std::string KEY;              // the scramble key of both save files
    std::filesystem::path dataPath;
    std::filesystem::path dataPathBackUp;
    bool shouldPostData = false;
    double postDataTimeStamp = 0;
    bool isInitData = false;

    // Writes the main save. False (logged) when it could not be written; the record is then unchanged.
    // With background saves on, the record is copied at once and written by the save thread: true
    // then means the write is queued, and FlushSaves tells whether it reached the disk.
    bool SaveData(bool postData);
    // Waits for the queued writes; true when the last one was written (always, with none queued).
    bool FlushSaves();
    // The running game writes its saves on a thread of its own; tests and tools that read the
    // files right after a save keep them on the calling thread (the default).
    static void SetBackgroundSaves(bool on);
    static bool BackgroundSaves();
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void LoadLocalData();
    bool CheckDataValid();
    // The names of the validation rules a record breaks: "NoItemOnBoard", "LevelEqual0",
    // "LevelBelowDevice" (only with a device level); empty when it is valid.
    static std::vector<std::string> ValidationFailures(const GameData& record, std::optional<int> deviceLevel);
    void ResetGameDataFromBackUp();
    void ResetData();
    // Builds the file paths from the persistent folder (done when the component starts).
    void SetUpDataPaths();

    // ---- Currencies, energy and unlimited energy ----
    int Gold();
    void SetGold(int value);
    int Gem();
    void SetGem(int value);
    int Energy();
    void SetEnergy(int value);
    int EXP();
    void SetEXP(int value);
    int Level() const { return gameData->Level; }
    // Record fields read and written as they are.
    float Total_IAP() const { return gameData->Total_IAP; }
    void SetTotal_IAP(float v) { gameData->Total_IAP = v; }
    int iapNum() const { return gameData->iapNum; }
    void SetiapNum(int v) { gameData->iapNum = v; }
    double InfinityEnergyTimeStamp() const { return gameData->InfinityEnergyTimeStamp; }
    void SetInfinityEnergyTimeStamp(double v) { gameData->InfinityEnergyTimeStamp = v; }
    int InfinityEnergyDuration() const { return gameData->InfinityEnergyDuration; }
    void SetInfinityEnergyDuration(int v) { gameData->InfinityEnergyDuration = v; }
    const std::string& PlayerName() const { return gameData->PlayerName; }
    void SetPlayerName(std::string v) { gameData->PlayerName = std::move(v); }
    const std::string& PlayerAvatar() const { return gameData->PlayerAvatar; }
    void SetPlayerAvatar(std::string v) { gameData->PlayerAvatar = std::move(v); }
    const std::string& FacebookID() const { return gameData->FacebookID; }
    void SetFacebookID(std::string v) { gameData->FacebookID = std::move(v); }
    bool UseFBAvatar() const { return gameData->UseFBAvatar; }
    void SetUseFBAvatar(bool v) { gameData->UseFBAvatar = v; }
    game::LiveopsData& LiveopsData() { return gameData->LiveopsData; }
    void SetLiveopsData(game::LiveopsData v) { gameData->LiveopsData = std::move(v); }

    // The level setter: empties today's daily orders and raises the device's highest known level
    // once a save carrying it is on disk.
    void SetLevel(int value);
    Collectible& GetCollectibleById(int id);
    void AddEnergy(int value, bool updateUI);
    void ApplyOfflineEnergy();
    void ActiveInfinityEnergy(int seconds);
    int GetInfinityEnergyRemain();
    void AddListIAP(const std::string& packId);
    void AddListIAPDaily(const std::string& packId);
    bool IsBuyIAPPack(const std::string& packId) const;
    bool IsBuyIAPDailyPack(const std::string& packId) const;
    double GetTimeStamp(const std::string& key);
    bool isShopPopUpCoolDown() const;
    void CheckInfinityEnergyExpiry();
    bool IsInfinityEnergy = false;
    double shopPopUpCoolDown = 0;
    double ComingSoonCanvasCoolDown = 0;
    double itemPackTimeStamp = 0;
    double inventoryPackTimeStamp = 0;

    // ---- Items, inventory and queue ----
    int CountItem(const std::string& id) const;
    std::vector<IngameItemData*> GetAllItemsByItemID(const std::vector<std::string>& ids);
    IngameItemData* GetRandomIngameItemData(const std::string& id);
    void RemoveIngameItemData(const IngameItemData* item);
    bool CanPutItemInInventory() const;
    void AddItemInventory(IngameItemData item);
    void RemoveItemInventory(const IngameItemData* item);
    int GetItemValue(const IngameItemData& item);
    int CountItemInQueue() const;
    void AddItemInQueue(IngameItemData item, bool autoInit);
    void RemoveItemInQueue(const IngameItemData* item);
    void AddListBubbleID(const std::string& id);
    void RemoveListBubbleID(const std::string& id);
    bool IsContainInListBubbleID(const std::string& id) const;
    void SetCurrentUnlockChest(const std::string& instanceId);
    void CheckCurrentUnlockChest(const std::string& instanceId);
    int GetCurrentUnlockItemLevel(int itemTypeId) const;
    std::vector<int> GetListLinkedItemTypeID(int itemTypeId) const;
    void CheckCanDropBubble();
    std::vector<std::string> listBubbleID;
    bool CanDropBubble = false;

    // ---- Event-end conversions ----
    // When a live event ends its items become the coin item of the same level, in place, as new
    // records: on both boards only with isResetBoard (keeping the cell), always in both inventories
    // (at the inventory mark) and in the waiting queue. They do not save: the callers do.
    void OnEndEventRanking(bool isResetBoard);
    void OnEndEventCollect(bool isResetBoard);
    // The ids each conversion turns into coins, paired with what they become.
    struct ItemConversion {
        std::string from;
        std::string to;
    };
    static const std::vector<ItemConversion>& RankingEventConversions();
    static const std::vector<ItemConversion>& CollectEventConversions();
    static void ConvertEventItems(GameData& data, const std::vector<ItemConversion>& table, bool isResetBoard);

    // ---- Developer restore ----
    // Replaces the live record by the level-91 record shipped as "data.dat" in the built-in data:
    // rebuilds and re-checks the orders, saves, marks this device as level 91 and reloads through
    // "Reset". A missing or unreadable file, or a record that fails the save validation, changes
    // nothing (logged "Failed to load file: ..."): false. Only the developer tools start it.
    bool ResetToLevel91();
    // The same as the timed routine the settings panel's developer button starts.
    engine::Routine OnResetLevel91();
    static constexpr int kLevel91 = 91;

    // ---- Orders, levels, tutorials, gifts and discovery ----
    void ReSetListGameCurrentTasks();
    void ReCheckGameTask();
    void AddGameDataCurrentTask(const std::string& id);
    const GameTask* GetCurrentTaskData(const std::string& id) const;
    bool IsInCurrentTask(const std::string& id) const;
    bool IsDoneTask(const std::string& id) const;
    bool IsCompleteTask(const std::string& id);
    // The unlock requirements of a level-gated order hold (always true for other orders).
    bool IsTaskUnlocked(const GameTask& task) const;
    void RemoveCheckFADoneTasks(const std::string& id);
    void OnFinishTask(const GameTask& order);
    bool TaskConditionContainItem(const std::string& itemId) const;
    bool isFinishGame() const;
    bool CanLevelUp();
    float GetTaskLevelProgress();
    bool CanPreLoadRanking();
    bool IsDoneTutorial(const std::string& id) const;
    void AddDoneTutorial(const std::string& id);
    void SetFreeGift(int id, int progress, int quota);
    FreeGiftData& GetFreeGiftData(int id);
    int GetFreeGiftType() const;
    void CheckGetReward(const std::string& itemId, int level);
    // A stored count or stamp that is not a number is logged and read as 0.
    static int SafeInt(const std::string& text, const std::string& what);
    static double SafeDouble(const std::string& text, const std::string& what);
    bool ReCheckGameTaskSteps();
    engine::Routine MarkBoardTasksLater();

    // The game-data load: configuration, the record, the neighbouring services in a fixed order,
    // the board, and (with loadSceneDeco) the change to the main screen.
    void LoadData(bool loadSceneDeco);

    void Awake() override;
    void Start() override;
    // The clock's immortal subscriber: the unlimited-energy expiry every second.
    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override;

private:
    // The live record was read from the main save during this load (so rejecting it rejects that file).
    bool recordFromMainSave_ = false;
    // The save time the restored backup came with, for this load's day test.
    std::optional<double> restoredSaveTime_;
    std::unique_ptr<GameData> gameData;
    TimerSubscription clockSubscription_;
    std::unique_ptr<SaveWriter> saveWriter_;
    void ApplyFinishedSaves();
};

}  // namespace game
