#pragma once
// What the background senders share with the main thread: the session token, the re-login request
// and its time stamp, the time-out and the logging switch. Workers hold it by shared_ptr, never the
// core object itself, so a sender still running at shutdown touches nothing that is gone.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // The background client's own time-out in seconds.
    std::atomic<double> backgroundTimeout{10};
    std::atomic<bool> logRuntime{false};
    // Set at shutdown: transfers still running on workers give up at once.
    std::atomic<bool> stopping{false};

    // The batch queue and the send-now queue: the main thread appends and takes, workers put
    // failed batches back.
    // Each holds at most kMaxQueuedEvents (so does the kept-events file written from them): a
    // device whose events the backend never takes drops the oldest instead of growing.
    static constexpr size_t kMaxQueuedEvents = 5000;
    ConcurrentQueue<EventItem> requestQueue{kMaxQueuedEvents};
    ConcurrentQueue<EventItem> requestQueueSendNowBackgroundThread{kMaxQueuedEvents};

    // ---- Batches in flight ----
    // A batch handed to a worker stays here until the backend accepted it (then it is forgotten)
    // or the send failed (then it goes back to the end of its queue). The kept-events file is
    // written from Pending(), so an event leaves the file only once it was accepted.
    uint64_t BeginFlight(std::vector<EventItem> batch, bool sendNow) {
        std::lock_guard lock(flightMutex_);
        const uint64_t id = ++nextFlight_;
        flights_.emplace(id, Flight{std::move(batch), sendNow});
        changes.fetch_add(1);
        return id;
    }
    void AcceptFlight(uint64_t id) {
        std::lock_guard lock(flightMutex_);
        flights_.erase(id);
        changes.fetch_add(1);
    }
    void ReturnFlight(uint64_t id) {
        std::lock_guard lock(flightMutex_);
        auto it = flights_.find(id);
        if (it == flights_.end()) return;
        (it->second.sendNow ? requestQueueSendNowBackgroundThread : requestQueue).PushAll(std::move(it->second.events));
        flights_.erase(it);
        changes.fetch_add(1);
    }
    size_t EventsInFlight() const {
        std::lock_guard lock(flightMutex_);
        size_t n = 0;
        for (const auto& [id, f] : flights_) n += f.events.size();
        return n;
    }
    // Every event not yet accepted, send-now events and batch events apart (in flight first).
    void Pending(std::vector<EventItem>& sendNow, std::vector<EventItem>& batch) const {
        std::lock_guard lock(flightMutex_);  // a returning flight moves under this lock: seen once
        for (const auto& [id, f] : flights_) {
            auto& out = f.sendNow ? sendNow : batch;
            out.insert(out.end(), f.events.begin(), f.events.end());
        }
        requestQueueSendNowBackgroundThread.AppendTo(sendNow);
        requestQueue.AppendTo(batch);
    }
    // Bumped by every change to what is pending, so that an unchanged file is not written again.
    std::atomic<uint64_t> changes{0};

    // ---- Back-off of failed sends ----
    // Consecutive failed batch sends (no answer, or an answer other than 2xx and 401); 0 after an
    // accepted batch. While it is above 0 the main thread sends one batch at a time, on its timer.
    std::atomic<int> failedSends{0};
    // Bumped at every finished batch send, so that the main thread notices answers.
    std::atomic<uint64_t> sendResults{0};
    void RecordSendResult(bool accepted) {
        if (accepted) failedSends.store(0);
        else failedSends.fetch_add(1);
        sendResults.fetch_add(1);
    }

    // Work that a worker hands to the main thread (events whose subscribers touch game state); the
    // core runs it each frame. Work still waiting when the core goes is dropped.
    void PostToMainThread(std::function<void()> job) { mainThreadJobs_.Push(std::move(job)); }
    void RunMainThreadJobs() {
        for (auto& job : mainThreadJobs_.TakeAll()) {
            try {
                job();
            } catch (...) {
                // A failing subscriber does not stop the frame.
            }
        }
    }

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
    struct Flight {
        std::vector<EventItem> events;
        bool sendNow = false;
    };
    ConcurrentQueue<std::function<void()>> mainThreadJobs_{1024};
    mutable std::mutex flightMutex_;
    std::map<uint64_t, Flight> flights_;
    uint64_t nextFlight_ = 0;
    AtomicShared<const std::string> token_{std::make_shared<const std::string>()};
};

}  // namespace vorn
