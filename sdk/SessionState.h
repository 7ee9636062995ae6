#pragma once
// What the background senders share with the main thread: the session token, the re-login request
// and its time stamp, the time-out and the logging switch. Workers hold it by shared_ptr, never the
// core object itself, so a sender still running at shutdown touches nothing that is gone.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/AtomicShared.h"
#include "sdk/ConcurrentQueue.h"
#include "sdk/Records.h"

namespace vorn {

class SessionState {
public:
    std::string Token() const { return *token_.load(); }
    void SetToken(std::string token) { token_.store(std::make_shared<const std::string>(std::move(token))); }
    bool HasToken() const { return !token_.load()->empty(); }

    std::atomic<bool> shouldRelogin{false};
    // Milliseconds of the wall clock at the last re-login request; starts a day in the past.
    std::atomic<int64_t> loginTimestampMs{NowMs() - 24LL * 3600 * 1000};
    std::atomic<int> requestTimeOut{2};
    std::atomic<bool> logRuntime{false};
    // Set at shutdown: transfers still running on workers give up at once.
    std::atomic<bool> stopping{false};

    // The batch queue and the send-now queue: the main thread appends and takes, workers put
    // failed batches back.
    ConcurrentQueue<EventItem> requestQueue;
    ConcurrentQueue<EventItem> requestQueueSendNowBackgroundThread;

    // Raises the re-login request unless one was raised less than 5 s ago; true when this call
    // raised it. Two senders racing here raise one request.
    bool RequestRelogin() {
        const int64_t now = NowMs();
        int64_t last = loginTimestampMs.load();
        while (now - last > 5000) {
            if (loginTimestampMs.compare_exchange_weak(last, now)) {
                shouldRelogin.store(true);
                return true;
            }
        }
        return false;
    }

    // The wall clock for the 5 s rule, in milliseconds.
    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

private:
    AtomicShared<const std::string> token_{std::make_shared<const std::string>()};
};

}  // namespace vorn
