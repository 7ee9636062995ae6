#pragma once
// Keyed stopwatches in whole seconds of the core's own time base (TimeCount), most of them kept in
// the settings store across restarts: the level, mini-game level and task timers behind the
// analytics events, the session timer behind the session-time report, the total play time, and two
// general watchers. The core loads them when it starts, freezes and saves them at pause and quit.
// Main thread only.
#include <map>
#include <string>
#include <vector>

namespace vorn {

enum class VornDurationMode { MultipleKey = 1, SingleKey = 2 };

class VornDuration {
public:
    VornDuration(std::string keyData, VornDurationMode mode, bool hasSave);
    virtual ~VornDuration() = default;

    virtual void OnLoadGame();
    virtual void LoadDataFromCache();
    // Every key counts on from now.
    virtual void InitStartTime();
    virtual bool Exist(const std::string& key) const;
    virtual void ClearAll();
    // Starts (or restarts from zero) a key; in single-key mode every other key goes first.
    virtual void StartKey(const std::string& key);
    // The key's seconds, then the key is removed.
    virtual int End(const std::string& key);
    // Whole seconds so far (0 for a key never started).
    virtual int GetDuration(const std::string& key);
    virtual void RemoveKey(const std::string& key);
    virtual void SaveData();
    virtual void Set(const std::string& key, int seconds);
    // Folds every running stretch in, freezes every key and saves.
    virtual void SaveAllData();
    virtual void OnPauseChanged(bool paused);
    virtual void OnQuit();
    void InitStartTime(const std::string& key);

    const std::vector<std::string>& Keys() const { return keys; }
    const std::string& KeyData() const { return keyData; }

    // The time base: the core's TimeCount (0 without a core).
    static int TimeBase();

protected:
    std::map<std::string, float> duration;
    std::vector<std::string> keys;
    std::map<std::string, float> dictStartTime;
    VornDurationMode mode;
    std::string keyData;
    bool hasSave;
};

// The session and total play-time timers also count interruptions the game announces (a
// full-screen advert) as time played.
class VornInterruptedDuration : public VornDuration {
public:
    using VornDuration::VornDuration;
    // The game is about to interrupt play itself.
    void OnExpectedPause();
    // The announced interruption is over.
    void OnApplicationResume();
    void OnPauseChanged(bool paused) override;
    // Nothing calls it: the interruption starts now.
    void StartPause();
    // The device's clock, seconds since 1970.
    virtual double GetCurrentTime();
    int TotalPauseTime() const { return totalPauseTime; }

protected:
    void CountInterruption();
    bool isApplicationPaused = false;
    bool isMarkApplicationPause = false;
    double timeStartPause = 0;  // 0: none
    int totalPauseTime = 0;
};

class VornLevelDuration final : public VornDuration {
public:
    static VornLevelDuration& GetInstance();
    static void StartLevel(const std::string& level) { GetInstance().StartKey(level); }
    static int EndLevel(const std::string& level) { return GetInstance().End(level); }

private:
    VornLevelDuration() : VornDuration("vorn_level_duration", VornDurationMode::SingleKey, true) {}
};

class VornLevelMiniGameDuration final : public VornDuration {
public:
    static VornLevelMiniGameDuration& GetInstance();
    static std::string GetKey(const std::string& gameName, const std::string& level) { return gameName + "_" + level; }
    static void StartLevel(const std::string& gameName, const std::string& level) { GetInstance().StartKey(GetKey(gameName, level)); }
    static int EndLevel(const std::string& gameName, const std::string& level) { return GetInstance().End(GetKey(gameName, level)); }

private:
    VornLevelMiniGameDuration() : VornDuration("vorn_level_mini_game_duration", VornDurationMode::SingleKey, true) {}
};

class VornTaskQuestDuration final : public VornDuration {
public:
    static VornTaskQuestDuration& GetInstance();
    static void StartTask(const std::string& taskname) { GetInstance().StartKey(taskname); }
    static int GetTaskDuration(const std::string& taskname) { return GetInstance().GetDuration(taskname); }
    static void RemoveTask(const std::string& taskname) { GetInstance().RemoveKey(taskname); }

private:
    VornTaskQuestDuration() : VornDuration("vorn_task_duration", VornDurationMode::MultipleKey, true) {}
};

class VornSessionTime final : public VornInterruptedDuration {
public:
    static VornSessionTime& GetInstance();
    static inline const std::string kKey = "session_time";
    static void StartSession() { GetInstance().StartKey(kKey); }
    static void Restart() {
        GetInstance().RemoveKey(kKey);
        StartSession();
    }
    // The session's seconds with the counted interruptions; this ends the session.
    static int GetDuration();
    // The first-report flag of the session-time report.
    static bool IsFirstSessionTime();
    void OnLoadGame() override { Restart(); }
    using VornInterruptedDuration::GetDuration;

private:
    VornSessionTime() : VornInterruptedDuration("VornSessionTime", VornDurationMode::SingleKey, false) {}
};

class VornTotalTimePlay final : public VornInterruptedDuration {
public:
    static VornTotalTimePlay& GetInstance();
    static int GetTotalTimePlay() { return GetInstance().GetDuration(GetInstance().key); }
    void OnLoadGame() override;
    int GetDuration(const std::string& key) override;
    const std::string key = "time_play_no_pause";

private:
    VornTotalTimePlay() : VornInterruptedDuration("VornTotalTimePlay", VornDurationMode::SingleKey, true) {}
};

class DurationWatcher final : public VornDuration {
public:
    static DurationWatcher& GetInstance();
    static void StartWatch(const std::string& key) { GetInstance().StartKey(key); }
    static int StopWatch(const std::string& key) { return GetInstance().End(key); }

private:
    DurationWatcher() : VornDuration("DurationWatcher", VornDurationMode::MultipleKey, true) {}
};

class SingleDurationWatcher final : public VornDuration {
public:
    static SingleDurationWatcher& GetInstance();

private:
    SingleDurationWatcher() : VornDuration("SingleDurationWatcher", VornDurationMode::SingleKey, false) {}
};

// Every tracker in the order the core loads them.
std::vector<VornDuration*> AllDurationTrackersInLoadOrder();

}  // namespace vorn
