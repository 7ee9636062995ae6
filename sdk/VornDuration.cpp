/*
 * Splits each key's time into seconds already banked in duration and a running stretch measured
 * from the reading in dictStartTime. A read adds the two, so a key without a start reading stands
 * still at its banked value. Load and resume give the listed keys a new start reading. Pause and
 * quit bank the stretch, drop the readings and, for trackers that save, write the banked seconds
 * as a JSON object. The session and total-play trackers also measure announced interruptions by
 * the UTC clock and add them to what they report.
 */
#include "sdk/VornDuration.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VornDuration::VornDuration(std::string key, VornDurationMode m, bool save) : mode(m), keyData(std::move(key)), hasSave(save) {}

int VornDuration::TimeBase() {
    auto* core = VornCoreBase::GetInstance();
    return core ? core->TimeCount() : 0;
}

void VornDuration::OnLoadGame() { LoadDataFromCache(); }

void VornDuration::LoadDataFromCache() {
    if (!hasSave) return;
    const std::string text = engine::Settings::Instance().GetString(keyData, "");
    if (text.empty()) return;
    try {
        const OrderedJson saved = ParseBoundedOrdered(text);
        if (!saved.is_object()) throw std::runtime_error("the saved durations are not a JSON object");
        // Filled aside and moved into the members only after every entry passes, so one bad value
        // leaves the tracker's current state untouched.
        std::map<std::string, float> loaded;
        std::vector<std::string> order;
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            if (!it->is_number()) throw std::runtime_error("the duration of " + it.key() + " is not a number");
            const double seconds = it->get<double>();
            // The 1e9 limit keeps a loaded value well inside the int range that GetDuration
            // converts to.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e9) throw std::out_of_range("the duration of " + it.key() + " is out of range");
            loaded[it.key()] = static_cast<float>(seconds);
            order.push_back(it.key());
        }
        duration = std::move(loaded);
        keys = std::move(order);
        dictStartTime.clear();
        InitStartTime();
    } catch (const std::exception& e) {
        engine::Log().error("VornDuration From Cache: {}", DescribeFailure(e));
    }
}

// Overwrites the start readings without banking anything, so the stretch since the last reading is
// lost unless SaveAllData ran first. On resume this is what leaves the paused time out.
void VornDuration::InitStartTime() {
    for (const auto& key : keys) InitStartTime(key);
}

void VornDuration::InitStartTime(const std::string& key) { dictStartTime[key] = static_cast<float>(TimeBase()); }

bool VornDuration::Exist(const std::string& key) const { return duration.count(key) > 0; }

void VornDuration::ClearAll() {
    keys.clear();
    duration.clear();
    dictStartTime.clear();
}

void VornDuration::StartKey(const std::string& key) {
    if (mode == VornDurationMode::SingleKey) ClearAll();
    duration[key] = 0;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    InitStartTime(key);
}

// With 12.5 banked, a start reading of 100 and a time base of 130, the sum is 42.5 and the result
// 42.
int VornDuration::GetDuration(const std::string& key) {
    try {
        auto it = duration.find(key);
        if (it == duration.end()) return 0;
        float elapsed = 0;
        if (auto start = dictStartTime.find(key); start != dictStartTime.end())
            elapsed = static_cast<float>(TimeBase()) - start->second;
        // Single precision, rounded to the nearest whole number, halves to the even one.
        return static_cast<int>(std::nearbyint(elapsed + it->second));
    } catch (const std::exception& e) {
        engine::Log().error("exception: {}", DescribeFailure(e));
        return 0;
    }
}

int VornDuration::End(const std::string& key) {
    const int seconds = GetDuration(key);
    RemoveKey(key);
    return seconds;
}

void VornDuration::RemoveKey(const std::string& key) {
    std::erase(keys, key);
    duration.erase(key);
    dictStartTime.erase(key);
}

void VornDuration::Set(const std::string& key, int seconds) {
    duration[key] = static_cast<float>(seconds);
    InitStartTime(key);
}

void VornDuration::SaveData() {
    if (!hasSave) return;
    try {
        OrderedJson saved = OrderedJson::object();
        // Written in list order, which the load reads back into keys.
        for (const auto& key : keys)
            if (auto it = duration.find(key); it != duration.end()) saved[key] = static_cast<double>(it->second);
        // Keys not in the order list (none in practice) are kept too.
        for (const auto& [key, seconds] : duration)
            if (!saved.contains(key)) saved[key] = static_cast<double>(seconds);
        engine::Settings::Instance().SetString(keyData, saved.dump());
    } catch (...) {
        // The previous saved text stays.
    }
}

void VornDuration::SaveAllData() {
    const std::vector<std::string> all = keys;
    // Set also makes a new start reading, so the readings can only be cleared after the loop. A
    // quit that follows a pause then finds no stretch to add and saves the same seconds again.
    for (const auto& key : all) Set(key, GetDuration(key));
    dictStartTime.clear();
    SaveData();
}

void VornDuration::OnPauseChanged(bool paused) {
    if (paused) SaveAllData();
    else InitStartTime();
}

void VornDuration::OnQuit() { SaveAllData(); }

// ---- Announced interruptions ----

double VornInterruptedDuration::GetCurrentTime() { return engine::Engine::Get().clock().UtcNow(); }

void VornInterruptedDuration::OnExpectedPause() {
    isMarkApplicationPause = true;
    // If the pause has already arrived, no further pause event will start the measurement, so it
    // starts here.
    if (isApplicationPaused) StartPause();
}

void VornInterruptedDuration::StartPause() {
    timeStartPause = GetCurrentTime();
    // Uses up the announcement: a mark left set would make the resume skip the count.
    isMarkApplicationPause = false;
}

void VornInterruptedDuration::OnApplicationResume() {
    isMarkApplicationPause = false;
    // While still paused, the start time is kept and OnPauseChanged(false) does the counting.
    if (!isApplicationPaused) CountInterruption();
}

void VornInterruptedDuration::OnPauseChanged(bool paused) {
    isApplicationPaused = paused;
    VornDuration::OnPauseChanged(paused);
    if (paused && isMarkApplicationPause) StartPause();
    else if (!paused && !isMarkApplicationPause) CountInterruption();
}

void VornInterruptedDuration::CountInterruption() {
    // Zero means no announced interruption is open, so an ordinary pause adds nothing.
    if (timeStartPause <= 0) return;
    const double seconds = GetCurrentTime() - timeStartPause;
    // A clock set back gives a negative span, which is dropped. Fractions are cut off: 30.9
    // seconds adds 30.
    if (seconds > 0) totalPauseTime += static_cast<int>(std::min(seconds, 1e9));
    // Closes the interruption, so a second resume notice cannot count it twice.
    timeStartPause = 0;
}

// ---- The trackers ----

VornLevelDuration& VornLevelDuration::GetInstance() {
    static VornLevelDuration instance;
    return instance;
}
VornLevelMiniGameDuration& VornLevelMiniGameDuration::GetInstance() {
    static VornLevelMiniGameDuration instance;
    return instance;
}
VornTaskQuestDuration& VornTaskQuestDuration::GetInstance() {
    static VornTaskQuestDuration instance;
    return instance;
}
VornSessionTime& VornSessionTime::GetInstance() {
    static VornSessionTime instance;
    return instance;
}
VornTotalTimePlay& VornTotalTimePlay::GetInstance() {
    static VornTotalTimePlay instance;
    return instance;
}
DurationWatcher& DurationWatcher::GetInstance() {
    static DurationWatcher instance;
    return instance;
}
SingleDurationWatcher& SingleDurationWatcher::GetInstance() {
    static SingleDurationWatcher instance;
    return instance;
}

int VornSessionTime::GetDuration() {
    auto& self = GetInstance();
    const int seconds = self.GetDuration(kKey) + self.totalPauseTime;
    // Cleared so that the next session does not inherit these interruptions.
    self.totalPauseTime = 0;
    self.RemoveKey(kKey);
    return seconds;
}

bool VornSessionTime::IsFirstSessionTime() { return !engine::Settings::Instance().HasKey(VornAnalytics::kFirstSessionKey); }

void VornTotalTimePlay::OnLoadGame() {
    LoadDataFromCache();
    // StartKey resets to zero, so it runs only when no saved total was loaded.
    if (!Exist(key)) StartKey(key);
}

int VornTotalTimePlay::GetDuration(const std::string& k) {
    int seconds = VornInterruptedDuration::GetDuration(k);
    if (k == key && totalPauseTime != 0) {
        seconds += totalPauseTime;
        totalPauseTime = 0;
        // Banks the interruption before it is forgotten: 500 seconds plus 30 is stored as 530,
        // counting on from now. SaveAllData reads through this override, so the saved total
        // includes it too.
        Set(k, seconds);
    }
    return seconds;
}

std::vector<VornDuration*> AllDurationTrackersInLoadOrder() {
    return {&VornTotalTimePlay::GetInstance(),  &VornTaskQuestDuration::GetInstance(), &VornLevelDuration::GetInstance(),
            &VornLevelMiniGameDuration::GetInstance(), &VornSessionTime::GetInstance(), &DurationWatcher::GetInstance(),
            &SingleDurationWatcher::GetInstance()};
}

}  // namespace vorn
