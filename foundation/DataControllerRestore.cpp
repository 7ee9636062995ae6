// The developer restore to the shipped level-91 record. Only the developer tools call it, so a
// release executable links none of this file.
#include "foundation/DataController.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/SaveFiles.h"
#include "foundation/SceneController.h"

namespace game {

bool DataController::ResetToLevel91() {
    const auto file = engine::Files::DataPath() / SaveFiles::kMainFile;
    std::string why;
    const auto text = SaveFiles::Read(file, &why);
    if (!text) {
        engine::Log().error("Failed to load file: {}", why.empty() ? file.string() : why);
        return false;
    }
    GameData record;
    try {
        record = GameData::FromJsonText(*text);
    } catch (const std::exception& e) {
        engine::Log().error("Failed to load file: {}", e.what());
        return false;
    }
    // A shipped record the next load would reject is refused now, before it replaces anything.
    if (const auto broken = ValidationFailures(record, std::nullopt); !broken.empty()) {
        engine::Log().error("Failed to load file: the record breaks {}", broken.front());
        return false;
    }
    engine::Log().info("Use remote");
    SetGameData(std::move(record));
    ReSetListGameCurrentTasks();
    ReCheckGameTask();
    SaveData(false);
    auto& settings = engine::Settings::Instance();
    settings.SetInt("CURRENT_PLAYER_LEVEL", kLevel91);
    settings.Save();
    if (auto* scenes = SceneController::Instance()) scenes->ForceLoadScene("Reset", true, false);
    return true;
}

engine::Routine DataController::OnResetLevel91() {
    // The packaged file is read in one go; the routine form is what the button starts.
    ResetToLevel91();
    co_return;
}

}  // namespace game
