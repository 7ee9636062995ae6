#pragma once
// A small pool of worker threads for the analytics batches. The core owns it and shuts it down
// when it goes: tasks already running finish, tasks not yet started are told they were cancelled,
// and every thread is joined before the core is gone.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

class BackgroundExecutor {
public:
    // The task receives true when it is cancelled before it could start.
    using Task = std::function<void(bool cancelled)>;

    explicit BackgroundExecutor(size_t threads = 2);
    ~BackgroundExecutor();
    BackgroundExecutor(const BackgroundExecutor&) = delete;
    BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

    // False (and the task is run as cancelled at once) after shutdown.
    bool Post(Task task);
    void Shutdown();
    // Blocks until no task is queued or running (tests and the quit path).
    void WaitIdle();
    // As WaitIdle, for at most `seconds`; true when idle.
    bool WaitIdleFor(double seconds);
    size_t Pending() const;

private:
    void Work();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vorn
