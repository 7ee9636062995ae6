/*
 * A one-worker queue: Write adds or replaces a job and starts the thread on first use, Run takes
 * jobs from the front, and TakeDone hands back the results. One mutex guards the queue, results
 * and flags, and is released while a file is written.
 */
#include "foundation/SaveWriter.h"

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "foundation/SaveFiles.h"

namespace game {

SaveWriter::~SaveWriter() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between its check and
        // its sleep. Run returns only on an empty queue, so the join waits for the remaining
        // writes.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

unsigned long long SaveWriter::Write(std::filesystem::path path, std::shared_ptr<const GameData> record) {
    std::unique_lock lock(mutex_);
    const unsigned long long ticket = nextTicket_++;
    // A waiting write of the same file would only be overwritten: the newer record takes its place.
    bool replaced = false;
    for (Job& job : jobs_)
        if (job.path == path) {
            // The replaced ticket still gets its result, here as written: if ticket 1 waits and
            // ticket 2 names the same path, 1 is reported at once and 2 takes its place in the
            // queue.
            done_.push_back({job.ticket, true, job.record->Level});
            job = Job{ticket, std::move(path), std::move(record)};
            replaced = true;
            break;
        }
    if (!replaced) jobs_.push_back(Job{ticket, std::move(path), std::move(record)});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    lock.unlock();
    wake_.notify_one();
    return ticket;
}

bool SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    // The job being written has already left the queue, so an empty queue alone does not mean
    // finished; busy_ covers it.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    return lastWritten_;
}

std::vector<SaveWriter::Done> SaveWriter::TakeDone() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

size_t SaveWriter::Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0);
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        bool written = false;
        try {
            written = SaveFiles::Write(job.path, job.record->ToJsonText());
        } catch (const std::exception& e) {
            // A record that cannot become a save text (a text member that is not UTF-8, say).
            engine::Log().error("the record cannot be written as a save: {}", engine::Excerpt(e.what(), 200));
        }
        lock.lock();
        busy_ = false;
        lastWritten_ = written;
        done_.push_back({job.ticket, written, job.record->Level});
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace game
