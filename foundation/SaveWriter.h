#pragma once
// Writes save files on a thread of its own, so that a frame never waits for the disk. The record is
// handed over as a copy taken in one step on the main thread; the worker makes the text and writes
// it atomically. Writes land in the order they were asked for: a newer record for a file that is
// still waiting replaces the older one, which is then never written (it would only be overwritten).
#include "records/GameData.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

class SaveWriter {
public:
    SaveWriter() = default;
    ~SaveWriter();  // writes what is still waiting, then stops
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // A finished write, for the main thread to act on (the device's level, the log).
    struct Done {
        unsigned long long ticket;
        bool written;
        int level;
    };

    // Queues a write of `record` to `path`; returns the ticket of the write.
    unsigned long long Write(std::filesystem::path path, std::shared_ptr<const GameData> record);
    // Waits until every write asked for so far has finished; true when the last one was written.
    bool Flush();
    // The writes finished since the last call, oldest first.
    std::vector<Done> TakeDone();
    size_t Waiting() const;

private:
    struct Job {
        unsigned long long ticket;
        std::filesystem::path path;
        std::shared_ptr<const GameData> record;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    unsigned long long nextTicket_ = 1;
    bool lastWritten_ = true;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace game
