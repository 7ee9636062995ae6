#pragma once
// A first-in first-out queue that several producers and a consumer use at once; callers hold no lock.
#include <deque>
#include <mutex>
#include <vector>

namespace vorn {

template <class T>
class ConcurrentQueue {
public:
    void Push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    void PushAll(std::vector<T> items) {
        std::lock_guard lock(mutex_);
        for (auto& item : items) items_.push_back(std::move(item));
    }
    // Puts items back at the head, in their order (events kept from the last run go first).
    void PushFrontAll(std::vector<T> items) {
        std::lock_guard lock(mutex_);
        items_.insert(items_.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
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
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace vorn
