#pragma once
// A first-in first-out queue that several producers and a consumer use at once; callers hold no lock.
// It holds at most its capacity: past it the oldest items go first, and are counted.
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace vorn {

template <class T>
class ConcurrentQueue {
public:
    explicit ConcurrentQueue(size_t capacity = std::numeric_limits<size_t>::max()) : capacity_(capacity) {}

    void Push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        Trim();
    }
    void PushAll(std::vector<T> items) {
        std::lock_guard lock(mutex_);
        for (auto& item : items) items_.push_back(std::move(item));
        Trim();
    }
    // Puts items back at the head, in their order (events kept from the last run go first).
    void PushFrontAll(std::vector<T> items) {
        std::lock_guard lock(mutex_);
        items_.insert(items_.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        Trim();
    }
    size_t Capacity() const { return capacity_; }
    // Items dropped for want of room since the last call.
    size_t TakeDroppedCount() {
        std::lock_guard lock(mutex_);
        return std::exchange(dropped_, 0);
    }
    // Up to `count` items from the head.
    std::vector<T> TakeUpTo(size_t count) {
        std::lock_guard lock(mutex_);
        const size_t n = std::min(count, items_.size());
        std::vector<T> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.begin() + static_cast<long>(n)));
        items_.erase(items_.begin(), items_.begin() + static_cast<long>(n));
        return out;
    }
    std::vector<T> TakeAll() { return TakeUpTo(static_cast<size_t>(-1)); }
    std::vector<T> Snapshot() const {
        std::lock_guard lock(mutex_);
        return std::vector<T>(items_.begin(), items_.end());
    }
    // Copies the items onto the end of `out` (one copy, no list in between).
    void AppendTo(std::vector<T>& out) const {
        std::lock_guard lock(mutex_);
        out.reserve(out.size() + items_.size());
        out.insert(out.end(), items_.begin(), items_.end());
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    void Trim() {
        while (items_.size() > capacity_) {
            items_.pop_front();
            ++dropped_;
        }
    }
    const size_t capacity_;
    size_t dropped_ = 0;
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace vorn
