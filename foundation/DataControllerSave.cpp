// The player record on disk: the main save, the backup, the load with its repairs and validation,
// and what a new player gets.
#include "foundation/DataController.h"
#include "records/ContentIds.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/SaveFiles.h"
#include "foundation/SaveWriter.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"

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

namespace {
bool g_backgroundSaves = false;
}

void DataController::SetBackgroundSaves(bool on) { g_backgroundSaves = on; }
bool DataController::BackgroundSaves() { return g_backgroundSaves; }

bool DataController::FlushSaves() {
    if (!saveWriter_) return true;
    const bool written = saveWriter_->Flush();
    ApplyFinishedSaves();
    return written;
}

void DataController::ApplyFinishedSaves() {
    if (!saveWriter_) return;
    int level = 0;
    for (const auto& done : saveWriter_->TakeDone()) {
        if (!done.written) engine::Log().error("SaveData failed: the save on disk stays as it was; the next save carries the record");
        else level = std::max(level, done.level);
    }
    // Only a level that is safely on disk may become the device's highest known level.
    auto& settings = engine::Settings::Instance();
    if (level > 0 && settings.GetInt(kDeviceLevelKey, 1) < level) {
        settings.SetInt(kDeviceLevelKey, level);
        settings.Save();
    }
}

void DataController::Update() {
    if (saveWriter_) ApplyFinishedSaves();
}

void DataController::OnApplicationPause(bool paused) {
    if (paused) FlushSaves();  // a paused app may be killed without another call
}

void DataController::OnApplicationQuit() { FlushSaves(); }

bool DataController::SaveData(bool postData) {
    if (dataPath.empty()) SetUpDataPaths();
    shouldPostData = postData;
    const double previous = gameData->SaveTime;
    gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
    if (g_backgroundSaves) {
        // The one step on this thread: a copy of the record. The text and the disk are the save
        // thread's; writes land in the order they were asked for.
        if (!saveWriter_) saveWriter_ = std::make_unique<SaveWriter>();
        saveWriter_->Write(dataPath, std::make_shared<const GameData>(*gameData));
        return true;
    }
    bool written = false;
    try {
        written = SaveFiles::Write(dataPath, gameData->ToJsonText());
    } catch (const std::exception& e) {
        // A record that cannot become a save text (a text member that is not UTF-8, say).
        engine::Log().error("SaveData: the record cannot be written as a save: {}", engine::Excerpt(e.what(), 200));
    }
    if (!written) {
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

namespace {
// Something (a file, a folder, a link, even a dangling one) is at `path`.
bool Present(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::string CurrentError() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}
}  // namespace

void DataController::LoadLocalData() {
    if (dataPath.empty()) SetUpDataPaths();
    recordFromMainSave_ = false;
    restoredSaveTime_.reset();
    if (Present(dataPath)) {
        engine::Log().info("LoadLocalData()");
        std::string text;
        try {
            std::string why;
            auto read = SaveFiles::Read(dataPath, &why);
            if (!read) throw JsonFormatError(why);
            text = std::move(*read);
            SetGameData(ParseSave(text));
            recordFromMainSave_ = true;
        } catch (...) {
            // Whatever went wrong, the file is kept aside and the backup is tried; nothing on this
            // path may throw out of the load.
            const std::string error = CurrentError();
            engine::Log().error("{}", engine::Excerpt(error, 200));
            SaveFiles::KeepAside(dataPath);
            engine::Engine::Guard("ErrorDeserializeData", [&] { FirebaseServiceController::LogErrorDeserializeData(text, error); });
            ResetGameDataFromBackUp();
        }
        try {
            ApplyOfflineEnergy();
            CheckDataValid();
            ReSetListGameCurrentTasks();
            ReCheckGameTask();
            auto& settings = engine::Settings::Instance();
            if (settings.GetInt(kDeviceLevelKey, 1) < gameData->Level) {
                settings.SetInt(kDeviceLevelKey, gameData->Level);
                settings.Save();
            }
            auto& daily = Service<IDailyTasksManager>::Get();
            daily.SetUpListItemTaskRequiredType();
            // A restored backup is judged by the day it was taken, not by the save that just wrote it
            // back: yesterday's daily purchases and free gifts must not stay used.
            if (ToolHelper::IsPassNextDay(restoredSaveTime_.value_or(gameData->SaveTime))) {
                gameData->ListFreeGift.clear();
                daily.ResetNewDayData();
                gameData->ListIAPDaily.clear();
                gameData->FreeType = -1;
            } else {
                if (!gameData->ListCurrentDailyTasks.empty())
                    daily.CheckDailyTaskTimeOut();
                else
                    daily.ResetDailyTask();
                if (gameData->ListDailyMission.empty()) Service<IDailyMissionsController>::Get().ReSetDailyMissions();
            }
        } catch (...) {
            const std::string error = CurrentError();
            engine::Log().error("LoadLocalData: {}", engine::Excerpt(error, 200));
            if (recordFromMainSave_) {
                SaveFiles::KeepAside(dataPath);
                ResetGameDataFromBackUp();
            }
        }
    } else {
        ResetGameDataFromBackUp();
    }
    if (gameData->IIDOnBoard1.empty()) {
        for (auto& item : LoadFirstBoardData(1)) gameData->IIDOnBoard1.push_back(std::move(item));
    }
    engine::Log().info("Done LoadLocalData");
    isInitData = true;
    if (!IsDoneTutorial(content::kFunnelSplash)) {
        Service<IAPIController>::Get().FunnelLog("lv3_merge3", 0, "", "", "", "");
        AddDoneTutorial(content::kFunnelSplash);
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
        // A rejected main save is kept before the restore writes over it.
        if (recordFromMainSave_) SaveFiles::KeepAside(dataPath);
        ResetGameDataFromBackUp();
        return false;
    }
    engine::Log().info("data is Valid");
    const double saveTime = gameData->SaveTime;
    gameData->SaveTime = ToolHelper::ConvertToUnixTimeNow();
    bool written = false;
    try {
        written = SaveFiles::Write(dataPathBackUp, gameData->ToJsonText());
    } catch (const std::exception& e) {
        engine::Log().error("the backup cannot be built: {}", engine::Excerpt(e.what(), 200));
    }
    if (!written) engine::Log().error("the backup could not be written");
    gameData->SaveTime = saveTime;
    return true;
}

void DataController::ResetGameDataFromBackUp() {
    if (dataPathBackUp.empty()) SetUpDataPaths();
    recordFromMainSave_ = false;
    if (Present(dataPathBackUp)) {
        try {
            std::string why;
            auto text = SaveFiles::Read(dataPathBackUp, &why);
            if (!text) throw JsonFormatError(why);
            GameData restored = ParseSave(*text);
            const double takenAt = restored.SaveTime;
            SetGameData(std::move(restored));
            engine::Engine::Guard("UsingBackUpData", [&] { FirebaseServiceController::LogUsingBackUpData(*text); });
            auto& settings = engine::Settings::Instance();
            settings.SetInt(kDeviceLevelKey, gameData->Level);
            settings.Save();
            SaveData(false);
            restoredSaveTime_ = takenAt;
            return;
        } catch (...) {
            engine::Log().error("backup unusable: {}", engine::Excerpt(CurrentError(), 200));
            SaveFiles::KeepAside(dataPathBackUp);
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
    Service<IDailyTasksManager>::Get().ResetDailyTask();
    Service<IDailyMissionsController>::Get().ReSetDailyMissions();
    recordFromMainSave_ = false;
    restoredSaveTime_.reset();
    SaveData(false);
    // This device now holds a level-1 player: a higher level stored for an earlier player would
    // reject every save of the new one at the next start and make yet another new player.
    auto& settings = engine::Settings::Instance();
    if (settings.GetInt(kDeviceLevelKey, 1) != gameData->Level) {
        settings.SetInt(kDeviceLevelKey, gameData->Level);
        settings.Save();
    }
}

}  // namespace game
