#pragma once
// A first-in first-out queue of jobs for the main thread, safe to fill from any thread.
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class JobQueue {
public:
    using Job = std::function<void()>;
    // Appends a job; throws std::invalid_argument for an empty job.
    void Add(Job job);
    // Runs jobs until the queue is empty, including jobs added meanwhile. A failing job is logged and
    // ends this drain; the jobs behind it wait for the next one. Returns how many ran.
    size_t Drain();
    size_t Size() const;
    void Clear();
    // Called (on the adding thread) after each Add: a window sleeping between frames wakes for
    // the job. Empty: none.
    void SetWakeHook(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
    std::function<void()> wake_;
};

}  // namespace engine
