#pragma once
// A shared_ptr read and replaced as one indivisible value from any thread. A tiny lock guards only
// the pointer copy (libstdc++'s std::atomic<std::shared_ptr> works the same way inside, but in a
// form ThreadSanitizer cannot follow).
#include <memory>
#include <mutex>

namespace vorn {

template <class T>
class AtomicShared {
public:
    explicit AtomicShared(std::shared_ptr<T> value) : value_(std::move(value)) {}
    std::shared_ptr<T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        value_.swap(value);
    }
    // Replaces the value only when it is still `expected`; otherwise `expected` becomes the current one.
    bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::lock_guard lock(mutex_);
        if (value_ == expected) {
            value_.swap(desired);
            return true;
        }
        expected = value_;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace vorn
