#pragma once
// A registration with a source (a bus, a clock) that ends when this object does, or at Reset: the
// source is held weakly and, unless it has gone already, is told to drop the registration then.
#include "engine/Handle.h"

#include <functional>
#include <utility>

namespace engine {

template <class Source>
class Subscription {
public:
    using Cancel = std::function<void(Source&)>;

    Subscription() = default;
    // Nothing is held when either is missing.
    Subscription(Source* source, Cancel cancel) {
        if (!source || !cancel) return;
        source_ = Handle<Source>(source);
        cancel_ = std::move(cancel);
    }
    Subscription(Subscription&& o) noexcept : source_(std::move(o.source_)), cancel_(std::exchange(o.cancel_, nullptr)) {
        o.source_.Reset();
    }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this == &o) return *this;
        Reset();
        source_ = std::move(o.source_);
        o.source_.Reset();
        cancel_ = std::exchange(o.cancel_, nullptr);
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto* source = source_.Get(); source && cancel_) cancel_(*source);
        cancel_ = nullptr;
        source_.Reset();
    }
    bool active() const { return cancel_ != nullptr && source_; }

private:
    Handle<Source> source_;
    Cancel cancel_;
};

}  // namespace engine
