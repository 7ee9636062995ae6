// The player record on disk: the main save, the backup, the load with its repairs and validation,
// and what a new player gets.
#include "foundation/DataController.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/SaveFiles.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/Services.h"

#include <filesystem>

namespace game {

namespace {
constexpr const char* kDeviceLevelKey = "CURRENT_PLAYER_LEVEL";

// The record of a save text; an empty text or one that is no record counts as unreadable.
GameData ParseSave(const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw JsonFormatError("the save is empty");
    return GameData::FromJsonText(text);
}
}  // namespace

void DataController::SetUpDataPaths() {
    const auto& folder = engine::Files::PersistentDataPath();
    dataPath = folder / SaveFiles::kMainFile;
    dataPathBackUp = folder / SaveFiles::kBackupFile;
    KEY = SaveFiles::Key();
}

bool DataController::SaveData(bool postData) {
    if (dataPath.empty()) SetUpDataPaths();
    shouldPostData = postData;
    const double previous = gameData->SaveTime;
    gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
    if (!SaveFiles::Write(dataPath, gameData->ToJsonText())) {
        engine::Log().error("SaveData failed: the record stays as it was in memory");
        gameData->SaveTime = previous;
        return false;
    }
    // Only a level that is safely on disk may become the device's highest known level; raised
    // earlier, a kill before this save would make the good save fail validation at the next start.
    auto& settings = engine::Settings::Instance();
    if (settings.GetInt(kDeviceLevelKey, 1) < gameData->Level) {
        settings.SetInt(kDeviceLevelKey, gameData->Level);
        settings.Save();
    }
    return true;
}

void DataController::LoadLocalData() {
    if (dataPath.empty()) SetUpDataPaths();
    if (std::filesystem::exists(dataPath)) {
        engine::Log().info("LoadLocalData()");
        std::string text;
        try {
            auto read = SaveFiles::Read(dataPath);
            if (!read) throw std::runtime_error("the save file cannot be read");
            text = *read;
            SetGameData(ParseSave(text));
        } catch (const std::exception& e) {
            engine::Log().error("{}", e.what());
            SaveFiles::KeepBadCopy(dataPath);
            FirebaseServiceController::LogErrorDeserializeData(text, e.what());
            ResetGameDataFromBackUp();
        }
        ApplyOfflineEnergy();
        CheckDataValid();
        ReSetListGameCurrentTasks();
        ReCheckGameTask();
        auto& settings = engine::Settings::Instance();
        if (settings.GetInt(kDeviceLevelKey, 1) < gameData->Level) {
            settings.SetInt(kDeviceLevelKey, gameData->Level);
            settings.Save();
        }
        auto& daily = Services::Get().dailyTasks();
        daily.SetUpListItemTaskRequiredType();
        if (ToolHelper::IsPassNextDay(gameData->SaveTime)) {
            gameData->ListFreeGift.clear();
            daily.ResetNewDayData();
            gameData->ListIAPDaily.clear();
            gameData->FreeType = -1;
        } else {
            if (!gameData->ListCurrentDailyTasks.empty())
                daily.CheckDailyTaskTimeOut();
            else
                daily.ResetDailyTask();
            if (gameData->ListDailyMission.empty()) Services::Get().dailyMissions().ReSetDailyMissions();
        }
    } else {
        ResetGameDataFromBackUp();
    }
    if (gameData->IIDOnBoard1.empty()) {
        for (auto& item : LoadFirstBoardData(1)) gameData->IIDOnBoard1.push_back(std::move(item));
    }
    engine::Log().info("Done LoadLocalData");
    isInitData = true;
    if (!IsDoneTutorial("funnel_splash")) {
        Services::Get().api().FunnelLog("lv3_merge3", 0, "", "", "", "");
        AddDoneTutorial("funnel_splash");
    }
}

std::vector<std::string> DataController::ValidationFailures(const GameData& record, std::optional<int> deviceLevel) {
    std::vector<std::string> failures;
    if (record.IIDOnBoard.empty()) failures.emplace_back("NoItemOnBoard");
    if (record.Level == 0) failures.emplace_back("LevelEqual0");
    if (deviceLevel && record.Level < *deviceLevel) failures.emplace_back("LevelBelowDevice");
    return failures;
}

bool DataController::CheckDataValid() {
    auto& settings = engine::Settings::Instance();
    const std::optional<int> deviceLevel =
        settings.HasKey(kDeviceLevelKey) ? std::optional<int>(settings.GetInt(kDeviceLevelKey, 1)) : std::nullopt;
    const auto failures = ValidationFailures(*gameData, deviceLevel);
    for (const auto& f : failures) {
        if (f == "NoItemOnBoard") {
            FirebaseServiceController::LogErrorBoard();
            engine::Log().warn("NoItemOnBoard");
        } else if (f == "LevelEqual0") {
            FirebaseServiceController::LogEvent("LevelEqual0");
        }
    }
    const bool valid = failures.empty();
    if (!valid) {
        engine::Log().warn("data is invalid");
        ResetGameDataFromBackUp();
        return false;
    }
    engine::Log().info("data is Valid");
    const double saveTime = gameData->SaveTime;
    gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
    if (!SaveFiles::Write(dataPathBackUp, gameData->ToJsonText())) engine::Log().error("the backup could not be written");
    gameData->SaveTime = saveTime;
    return true;
}

void DataController::ResetGameDataFromBackUp() {
    if (dataPathBackUp.empty()) SetUpDataPaths();
    if (std::filesystem::exists(dataPathBackUp)) {
        try {
            auto text = SaveFiles::Read(dataPathBackUp);
            if (!text) throw std::runtime_error("the backup cannot be read");
            SetGameData(ParseSave(*text));
            FirebaseServiceController::LogUsingBackUpData(*text);
            auto& settings = engine::Settings::Instance();
            settings.SetInt(kDeviceLevelKey, gameData->Level);
            settings.Save();
            SaveData(false);
            return;
        } catch (const std::exception& e) {
            engine::Log().error("backup unusable: {}", e.what());
        }
    }
    ResetData();
}

void DataController::ResetData() {
    SetGameData(GameData(LoadStartingCollectibles()));
    for (auto& item : LoadFirstBoardData(0)) gameData->IIDOnBoard.push_back(std::move(item));
    for (auto& item : LoadFirstBoardData(1)) gameData->IIDOnBoard1.push_back(std::move(item));
    gameData->CurrentTasks.clear();
    gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
    if (const PlayerLevelData* level1 = GetPlayerLevelData(1); level1 && level1->TaskRequire) {
        for (const auto& id : *level1->TaskRequire) AddGameDataCurrentTask(id);
    }
    for (auto& drops : LoadFirstDropsData()) gameData->ListInitItemIDs.push_back(std::move(drops));
    ReSetListGameCurrentTasks();
    SetGem(Gem() + 10);
    SetGold(Gold() + 10);
    Services::Get().dailyTasks().ResetDailyTask();
    Services::Get().dailyMissions().ReSetDailyMissions();
    SaveData(false);
}

}  // namespace game
