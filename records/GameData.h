#pragma once
// The one persisted player record. Its member list is also the save-file format: members are
// written in this order, every one of them, and read back onto a new record's defaults.
#include "records/IngameItemData.h"
#include "records/InitItemIDs.h"
#include "records/Collectible.h"
#include "records/JsonCodec.h"
#include "records/KeyValue.h"
#include "records/LiveopsData.h"
#include "records/FreeGift.h"
#include "records/DecorationState.h"

#include <string>
#include <vector>

namespace game {

class GameData {
public:
    static constexpr int MAX_ENERGY = 100;  // a constant of the class, never written
    static constexpr size_t kGrantedTransactionsKept = 200;

    std::vector<FreeGiftData> ListFreeGift;
    int piggyID = 1;
    float Total_IAP = 0;
    int FreeType = -1;
    std::vector<IngameItemData> IIDOnBoard;
    std::vector<IngameItemData> IIDOnBoard1;
    std::vector<IngameItemData> IIDInInventory;
    std::vector<IngameItemData> IIDInInventory1;
    std::vector<InitItemIDs> ListInitItemIDs;
    std::vector<InitItemIDs> ListInitItemIDs1;
    std::vector<IngameItemData> ListItemInQueue;
    std::vector<std::string> CurrentTasks;
    std::vector<std::string> DoneTasks;
    std::vector<std::string> CheckFADoneTasks;
    std::vector<KeyValue> CurrentUnlockItemLevel;
    std::vector<std::string> Tutorials;
    std::vector<DecorationState> decorationStates;
    std::vector<Collectible> collectibles;
    std::vector<std::string> ListDiscoveryID;
    std::vector<KeyValue> ListCurrentDailyTasks;
    std::vector<KeyValue> ListDailyMission;
    std::vector<KeyValue> ListTimeStamp;
    double EnergyTimeStamp = 0;
    int Level = 1;
    int Day = 1;
    int InventorySlot = 3;
    int InventorySlotBought = 0;
    int InventorySlotBoughtNewActive = 0;
    double SaveTime = 0;
    std::string userID;
    std::string CurrentUnlockChest;
    int PlayerTier = 0;
    double AdsSpeedUpTimeStamp = 0;
    float user_iap_value = 0;
    int BuyEnergyByGem = 0;
    int DailyMissionMilstone = 0;
    double InfinityEnergyTimeStamp = -1;
    int InfinityEnergyDuration = -1;
    int CurrentProgressPack = -1;
    double ProgressPackTimeStamp = -1;
    std::vector<KeyValue> ListIAP;
    std::vector<KeyValue> ListIAPDaily;
    int iapNum = 0;
    std::string PlayerName;
    std::string PlayerAvatar;
    std::string FacebookID;
    bool UseFBAvatar = false;
    // Store transactions already granted, newest last (at most kGrantedTransactionsKept): a
    // transaction the store delivers again is then only confirmed, never granted twice.
    std::vector<std::string> GrantedTransactions;
    game::LiveopsData LiveopsData;

    // EnergyTimeStamp is the time of construction.
    GameData();
    // A new player's record: the same, with the starting currency list.
    explicit GameData(std::vector<Collectible> startingCollectibles);

    void ResetListDailyMission() { ListDailyMission.clear(); }

    // The save text: compact JSON, members in declaration order.
    std::string ToJsonText() const;
    // Reads onto a new record; absent members keep their defaults, unknown ones are ignored.
    // Throws JsonFormatError when the text is not JSON or a member has the wrong shape.
    static GameData FromJsonText(const std::string& text);
    // Drops the oldest store transactions past kGrantedTransactionsKept. The list also holds the
    // account's own marks ("kind:id", with a colon no store id has); those are never dropped.
    void TrimGrantedTransactions();
};

// Seconds since 2000-01-01 00:00 on the device's local wall clock (the engine's clock when one runs).
inline constexpr double kTimeStampEpoch = 946684800.0;  // 2000-01-01 in seconds since 1970
double LocalTimeStampNow();

template <>
struct JsonFields<GameData> {
    using T = GameData;
    static constexpr auto list = std::make_tuple(
        Field("ListFreeGift", &T::ListFreeGift), Field("piggyID", &T::piggyID), Field("Total_IAP", &T::Total_IAP),
        Field("FreeType", &T::FreeType), Field("IIDOnBoard", &T::IIDOnBoard), Field("IIDOnBoard1", &T::IIDOnBoard1),
        Field("IIDInInventory", &T::IIDInInventory), Field("IIDInInventory1", &T::IIDInInventory1),
        Field("ListInitItemIDs", &T::ListInitItemIDs), Field("ListInitItemIDs1", &T::ListInitItemIDs1),
        Field("ListItemInQueue", &T::ListItemInQueue), Field("CurrentTasks", &T::CurrentTasks),
        Field("DoneTasks", &T::DoneTasks), Field("CheckFADoneTasks", &T::CheckFADoneTasks),
        Field("CurrentUnlockItemLevel", &T::CurrentUnlockItemLevel), Field("Tutorials", &T::Tutorials),
        Field("decorationStates", &T::decorationStates), Field("collectibles", &T::collectibles),
        Field("ListDiscoveryID", &T::ListDiscoveryID), Field("ListCurrentDailyTasks", &T::ListCurrentDailyTasks),
        Field("ListDailyMission", &T::ListDailyMission), Field("ListTimeStamp", &T::ListTimeStamp),
        Field("EnergyTimeStamp", &T::EnergyTimeStamp), Field("Level", &T::Level), Field("Day", &T::Day),
        Field("InventorySlot", &T::InventorySlot), Field("InventorySlotBought", &T::InventorySlotBought),
        Field("InventorySlotBoughtNewActive", &T::InventorySlotBoughtNewActive), Field("SaveTime", &T::SaveTime),
        Field("userID", &T::userID), Field("CurrentUnlockChest", &T::CurrentUnlockChest),
        Field("PlayerTier", &T::PlayerTier), Field("AdsSpeedUpTimeStamp", &T::AdsSpeedUpTimeStamp),
        Field("user_iap_value", &T::user_iap_value), Field("BuyEnergyByGem", &T::BuyEnergyByGem),
        Field("DailyMissionMilstone", &T::DailyMissionMilstone),
        Field("InfinityEnergyTimeStamp", &T::InfinityEnergyTimeStamp),
        Field("InfinityEnergyDuration", &T::InfinityEnergyDuration),
        Field("CurrentProgressPack", &T::CurrentProgressPack), Field("ProgressPackTimeStamp", &T::ProgressPackTimeStamp),
        Field("ListIAP", &T::ListIAP), Field("ListIAPDaily", &T::ListIAPDaily), Field("iapNum", &T::iapNum),
        Field("PlayerName", &T::PlayerName), Field("PlayerAvatar", &T::PlayerAvatar), Field("FacebookID", &T::FacebookID),
        Field("UseFBAvatar", &T::UseFBAvatar), Field("GrantedTransactions", &T::GrantedTransactions),
        Field("LiveopsData", &T::LiveopsData));
};

}  // namespace game
