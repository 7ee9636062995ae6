// The tools' actions. Only the developer window calls them, so a release executable, which has no
// such window, links none of this file (the static link leaves it out).
#include "foundation/DevTools.h"

#include "engine/Delayed.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFiles.h"
#include "foundation/SceneController.h"
#include "foundation/services/LiveSeam.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace game::DevTools {

using engine::GameObject;

// The whole input must be one number: from_chars stops at the first foreign character, so "12a"
// parses 12 but leaves p short of last and is refused. It takes no leading plus sign or space
// either.
std::optional<int> ParseDecimal(const std::string& text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [p, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || p != last) return std::nullopt;
    return value;
}

// Only the exact text "true" counts as on; a key that was never stored reads as off.
bool Switch(const char* key) { return engine::Settings::Instance().GetString(key, "false") == "true"; }

void SetSwitch(const char* key, bool on) {
    auto& settings = engine::Settings::Instance();
    settings.SetString(key, on ? "true" : "false");
    settings.Save();
}

namespace {
// A controller whose isInitData is not set counts as absent, so the actions below refuse to work
// on a record that is not ready.
DataController* LiveData() {
    auto* dc = DataController::Instance();
    return dc && dc->isInitData ? dc : nullptr;
}

// Saves before sending OnDataChange, so listeners run after the save call. Without a message bus
// the change is still saved.
void Changed(DataController& dc) {
    dc.SaveData(false);
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
}

// The sum is formed in long long because it can pass the int range: 2147483600 plus "100" is
// clamped to 2147483647, and 30 plus "-50" becomes 0.
bool AddTo(const std::string& input, bool gems) {
    auto* dc = LiveData();
    const auto n = ParseDecimal(input);
    if (!dc || !n) return false;
    const long long now = gems ? dc->Gem() : dc->Gold();
    // A typed amount that would leave the counter below 0 or past the integer range is clamped.
    const long long next = std::clamp<long long>(now + *n, 0, std::numeric_limits<int>::max());
    if (gems) dc->SetGem(static_cast<int>(next));
    else dc->SetGold(static_cast<int>(next));
    Changed(*dc);
    return true;
}

// "restaurant_furniture_skin" into its three numbers.
std::optional<std::array<int, 3>> FurnitureParts(const std::string& id) {
    std::array<int, 3> out{};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // The third part runs to the end of the text, so "1_12_3" gives 1, 12 and 3, while
        // "1_12_3_4" fails because "3_4" is no number.
        const size_t end = i < 2 ? id.find('_', start) : id.size();
        if (end == std::string::npos) return std::nullopt;
        const auto n = ParseDecimal(id.substr(start, end - start));
        if (!n) return std::nullopt;
        out[static_cast<size_t>(i)] = *n;
        start = end + 1;
    }
    return out;
}
}  // namespace

bool AddCoins(const std::string& input) { return AddTo(input, false); }
bool AddGems(const std::string& input) { return AddTo(input, true); }

bool SetLevel(const std::string& input) {
    auto* dc = LiveData();
    const auto n = ParseDecimal(input);
    if (!dc || !n) return false;
    // "0" and "-3" parse as valid numbers, so the range needs its own check.
    if (*n < 1) {
        engine::Log().warn("level {} refused: the lowest level is 1", *n);
        return false;
    }
    dc->SetLevel(*n);
    Changed(*dc);
    return true;
}

bool CompleteOrdersUpTo(const std::string& taskId) {
    auto* dc = LiveData();
    // The id must be known before the loop starts. With an unknown id the break below would never
    // be reached and every order would be marked done.
    if (!dc || !dc->GetGameTaskData(taskId)) return false;
    auto& data = dc->GetGameData();
    for (const auto& task : dc->ListGameTasks) {
        // Orders already done are skipped, which keeps DoneTasks free of repeats and leaves the
        // present skin of their furniture alone.
        if (std::find(data.DoneTasks.begin(), data.DoneTasks.end(), task.TaskID) == data.DoneTasks.end()) {
            data.DoneTasks.push_back(task.TaskID);
            // The furniture's skin is written straight into the record, without the room's effects.
            if (auto parts = FurnitureParts(task.FunitureID)) {
                // The id "1_12_3" sets skin 3 on the states with id 12; the first number is not
                // used here.
                for (auto& state : data.decorationStates)
                    if (state.id == (*parts)[1]) state.SetSkin((*parts)[2]);
            }
        }
        // Tested after the marking, so the named order is itself completed.
        if (task.TaskID == taskId) break;
    }
    // The current orders are emptied and rebuilt after DoneTasks is final, and before the save, so
    // that the save sees the finished result.
    data.CurrentTasks.clear();
    dc->ReSetListGameCurrentTasks();
    dc->SaveData(false);
    // The game reloads through the reset scene, as after a restore.
    engine::RunAfterRealtime(0.1, [] {
        // The controller is looked up when the delay ends, not captured now, so one that has gone
        // by then is simply skipped.
        if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Reset", true, false);
    });
    return true;
}

bool RestoreLevel91() {
    auto* dc = LiveData();
    return dc && dc->ResetToLevel91();
}

void SetEventCheat(const char* key, bool on) {
    // The switch is stored before CheckEvent runs, so the event check can see the new value.
    SetSwitch(key, on);
    auto& live = Service<ILiveopsController>::Get();
    if (!on) {
        // Compared by content, not by pointer. Any key other than the collect one resets the
        // achievement progress.
        if (std::string(key) == kCheatCollectKey) live.ResetCollectProgress();
        else live.ResetAchievementProgress();
    }
    live.CheckEvent();
}

}  // namespace game::DevTools
