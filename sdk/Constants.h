#pragma once
// The SDK's process-wide tunables (the login answer may raise them) and fixed texts.
#include <atomic>

namespace vorn {

class Constants {
public:
    static constexpr const char* kSdkVersion = "1.2.2.0";

    static int LogBatchSize() { return logBatchSize_.load(); }
    static int DelayTimeSendScore() { return delayTimeSendScore_.load(); }
    static int DelaySendTimePlay() { return delaySendTimePlay_.load(); }
    static void SetLogBatchSize(int v) { logBatchSize_.store(v); }
    static void SetDelayTimeSendScore(int v) { delayTimeSendScore_.store(v); }
    static void SetDelaySendTimePlay(int v) { delaySendTimePlay_.store(v); }
    // Back to the start values (a new core in the same process, as tests make).
    static void Reset();

private:
    static inline std::atomic<int> logBatchSize_{10};
    static inline std::atomic<int> delayTimeSendScore_{20};
    static inline std::atomic<int> delaySendTimePlay_{0};
};

inline void Constants::Reset() {
    logBatchSize_.store(10);
    delayTimeSendScore_.store(20);
    delaySendTimePlay_.store(0);
}

}  // namespace vorn
