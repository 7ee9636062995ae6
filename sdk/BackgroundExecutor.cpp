/*
 * Runs posted tasks on worker threads that take them in order from one deque guarded by mutex_. A
 * task runs outside that lock and is counted in running_ meanwhile, so the idle waits still see it
 * after it has left the deque. Shutdown takes over the tasks that have not started, joins the
 * workers, and then runs those tasks on its own thread as cancelled.
 */
#include "sdk/BackgroundExecutor.h"

#include "engine/Log.h"
#include "sdk/VornJson.h"

#include <chrono>

namespace vorn {

BackgroundExecutor::BackgroundExecutor(size_t threads) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

BackgroundExecutor::~BackgroundExecutor() { Shutdown(); }

bool BackgroundExecutor::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            tasks_.push_back(std::move(task));
            wake_.notify_one();
            return true;
        }
    }
    // Reached with mutex_ released, so a cancelled task may itself call Post or Pending without
    // deadlocking.
    task(true);
    return false;
}

void BackgroundExecutor::Work() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
        }
        // An exception leaving the thread function would end the process through std::terminate.
        try {
            task(false);
        } catch (const std::exception& e) {
            engine::Log().error("background task failed: {}", DescribeFailure(e));
        } catch (...) {
            engine::Log().error("background task failed");
        }
        std::lock_guard lock(mutex_);
        --running_;
        if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
}

void BackgroundExecutor::Shutdown() {
    std::deque<Task> left;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        left.swap(tasks_);
        wake_.notify_all();
    }
    for (auto& t : threads_) t.join();
    threads_.clear();
    // Runs after the join, so no worker is still busy with a task when the cancelled ones are
    // told.
    for (auto& task : left) task(true);
    idle_.notify_all();
}

void BackgroundExecutor::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (tasks_.empty() && running_ == 0) || threads_.empty(); });
}

bool BackgroundExecutor::WaitIdleFor(double seconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return (tasks_.empty() && running_ == 0) || threads_.empty(); });
}

size_t BackgroundExecutor::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + running_;
}

}  // namespace vorn
