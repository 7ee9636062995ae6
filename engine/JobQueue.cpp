/*
 * Runs queued jobs in the order they were added, on whichever thread calls Drain; one mutex guards
 * the list and the wake hook, and both are called outside it.
 */
#include "engine/JobQueue.h"

#include "engine/Log.h"

#include <stdexcept>

namespace engine {

void JobQueue::Add(Job job) {
    if (!job) throw std::invalid_argument("job must not be empty");
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Copied under the lock but called after it, so the hook may use the queue without
        // deadlock and SetWakeHook may replace it meanwhile.
        wake = wake_;
    }
    if (wake) wake();
}

void JobQueue::SetWakeHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(hook);
}

size_t JobQueue::Drain() {
    size_t ran = 0;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return ran;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Counted before it runs, so a job that throws is part of the result.
        ++ran;
        try {
            job();  // outside the lock: a job may queue another
        } catch (const std::exception& e) {
            Log().error("main-thread job failed: {}", e.what());
            return ran;
        } catch (...) {
            Log().error("main-thread job failed");
            return ran;
        }
    }
}

size_t JobQueue::Size() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void JobQueue::Clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
}

}  // namespace engine
