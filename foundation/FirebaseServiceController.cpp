/*
 * Turns a configuration key into its text, preferring a usable remote value and falling back to
 * the text built into the app. A fixed table names the built-in text behind each key and says
 * whether test mode passes over the remote value. ChooseText looks up the row and makes the
 * choice; GetConfigText supplies the current test mode and keeps a copy of the shop text; the
 * named getters fetch one key each through it. The gift code switch goes straight to the remote
 * configuration instead.
 */
#include "foundation/FirebaseServiceController.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "platform/RemoteConfig.h"

#include <array>

namespace game {

namespace {


struct Row {
    const char* key;
    const char* builtIn;  // nullptr: no built-in text
    bool skippedInTestMode;
};

// A key must have a row here before ChooseText will serve it. The key and the built-in name may
// differ, as "liveops_config" is read from "Liveops/liveops_config". Rows ending in false still
// consult the remote value in test mode.
constexpr std::array kRows = {
    Row{"task_data", "task_data", true},
    Row{"Double_Bubble_Config", "Double_Bubble_Config", true},
    Row{"Milestones_Data", "Milestones_Data", true},
    Row{"DiscoveryList", "DiscoveryList", true},
    Row{"DiscoveryRewards", "DiscoveryRewards", true},
    Row{"free_gift_data", "free_gift_data", false},
    Row{"DailyTask", "DailyTask", true},
    Row{"Item_Data", "Item_Data", true},
    Row{"Level_Data", "Level_Data", true},
    Row{"Info_Max_Level", "Info_Max_Level", true},
    Row{"Item_Type_8_Data", "Item_Type_8_Data", true},
    Row{"First_Board_Data", "First_Board_Data", true},
    Row{"First_Board_Data1", "First_Board_Data1", true},
    Row{"First_Drops_Data", "First_Drops_Data", true},
    Row{"Shop_Item_Config", "Shop_Item_Config", true},
    Row{"Player_Classify_Data", "Player_Classify_Data", false},
    Row{"liveops_config", "Liveops/liveops_config", true},
    Row{"event_collect_config", "Liveops/event_collect_config", true},
    Row{"event_achievement_config", "Liveops/event_achievement_config", true},
    Row{"test_ids", "test_ids", false},
    Row{"EnableGiftCodeIOS", nullptr, false},
};

// Returns a pointer into the static table, so it stays valid; nullptr means the key is unknown.
const Row* FindRow(const std::string& key) {
    for (const auto& r : kRows)
        if (key == r.key) return &r;
    return nullptr;
}

// A remote "test_ids" is taken only when longer than this.
constexpr size_t kTestIdsMinRemoteLength = 9;

}  // namespace

std::optional<std::string> LoadBuiltInText(const std::string& builtInName) {
    // An empty name is answered here, without asking the assets.
    if (builtInName.empty()) return std::nullopt;
    return engine::Assets::LoadText(builtInName);
}

// The claim is paired with the release in the destructor, so the instance is not left registered
// after its end.
FirebaseServiceController::FirebaseServiceController() { ClaimInstance(); }

FirebaseServiceController::~FirebaseServiceController() { ReleaseInstance(); }

// The result carries its origin with the text: fromRemote is set only when the remote value was
// taken. An unknown key is logged and comes back with nothing but the key filled in.
ConfigText FirebaseServiceController::ChooseText(const std::string& key, bool testMode) {
    ConfigText out;
    out.key = key;
    const Row* row = FindRow(key);
    if (!row) {
        engine::Log().error("Unknown configuration key \"{}\"", key);
        return out;
    }
    out.builtInName = row->builtIn ? row->builtIn : "";
    if (!(testMode && row->skippedInTestMode)) {
        const auto remote = platform::RemoteConfig::Instance().GetValue(key);
        // Logged before the value is judged, so a board text that is then passed over also shows
        // up in the log.
        if (key == "First_Board_Data" || key == "First_Board_Data1") engine::Log().info("{} remote: {}", key, remote.text);
        bool usable = remote.hasValue && !remote.text.empty();
        // Replaces the general rule for this key: only the length decides, so a text of 9 bytes
        // falls back to the built-in list and one of 10 is taken.
        if (key == "test_ids") usable = remote.text.size() > kTestIdsMinRemoteLength;
        if (usable) {
            out.text = remote.text;
            out.fromRemote = true;
            return out;
        }
    }
    // Reached when test mode skipped the remote value or when that value was not usable. A
    // built-in text that cannot be loaded gives an empty text, not an error.
    if (row->builtIn) out.text = LoadBuiltInText(row->builtIn).value_or("");
    return out;
}

ConfigText FirebaseServiceController::GetConfigText(const std::string& key) {
    ConfigText out = ChooseText(key, isTestMode);
    // The copy is renewed on each request for the shop configuration, whichever source it came
    // from. Calling ChooseText directly leaves it as it was.
    if (key == "Shop_Item_Config") Shop_tem_Data = out.text;
    return out;
}

std::string FirebaseServiceController::GetTaskData() { return GetConfigText("task_data").text; }
std::string FirebaseServiceController::GetDoubleBubbleConfig() { return GetConfigText("Double_Bubble_Config").text; }
std::string FirebaseServiceController::GetMilestonesData() { return GetConfigText("Milestones_Data").text; }
std::string FirebaseServiceController::GetDiscoveryList() { return GetConfigText("DiscoveryList").text; }
std::string FirebaseServiceController::GetDiscoveryRewards() { return GetConfigText("DiscoveryRewards").text; }
std::string FirebaseServiceController::GetFreeGiftData() { return GetConfigText("free_gift_data").text; }
std::string FirebaseServiceController::GetDailygameTask() { return GetConfigText("DailyTask").text; }
std::string FirebaseServiceController::GetItemData() { return GetConfigText("Item_Data").text; }
std::string FirebaseServiceController::GetLevelData() { return GetConfigText("Level_Data").text; }
std::string FirebaseServiceController::GetInfoMaxLevel() { return GetConfigText("Info_Max_Level").text; }
std::string FirebaseServiceController::GetItemType8Config() { return GetConfigText("Item_Type_8_Data").text; }
std::string FirebaseServiceController::GetFirstBoardData() { return GetConfigText("First_Board_Data").text; }
std::string FirebaseServiceController::GetFirstBoardData1() { return GetConfigText("First_Board_Data1").text; }
std::string FirebaseServiceController::GetFirstDropsData() { return GetConfigText("First_Drops_Data").text; }
std::string FirebaseServiceController::GetShopItemConfig() { return GetConfigText("Shop_Item_Config").text; }
std::string FirebaseServiceController::GetPlayerClassifyData() { return GetConfigText("Player_Classify_Data").text; }
std::string FirebaseServiceController::GetLiveopsConfig() { return GetConfigText("liveops_config").text; }
std::string FirebaseServiceController::GetEventCollectConfig() { return GetConfigText("event_collect_config").text; }
std::string FirebaseServiceController::GetEventAchievementConfig() {
    return GetConfigText("event_achievement_config").text;
}
std::string FirebaseServiceController::GetPlayTestIds() { return GetConfigText("test_ids").text; }

bool FirebaseServiceController::GetEnableGiftCodeIOS() {
    // Only the exact text "1" enables the feature; "true" counts as off. Test mode has no
    // influence, because the table is not consulted.
    return platform::RemoteConfig::Instance().GetValue("EnableGiftCodeIOS").text == "1";
}

}  // namespace game
