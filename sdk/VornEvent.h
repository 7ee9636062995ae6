#pragma once
// A static event of the SDK. Subscribing and unsubscribing swap the whole, immutable subscriber
// list with a compare-and-swap loop, so both are safe from any thread; raising calls the list as it
// is at that moment, in subscription order.
#include "sdk/AtomicShared.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vorn {

template <class... Args>
class VornEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) {
        const Token id = next_.fetch_add(1);
        Swap([&](List& l) { l.push_back({id, handler}); });
        return id;
    }
    void Unsubscribe(Token id) {
        Swap([&](List& l) { std::erase_if(l, [id](const Entry& e) { return e.id == id; }); });
    }
    void Clear() {
        Swap([](List& l) { l.clear(); });
    }
    bool HasSubscribers() const { return !list_.load()->empty(); }
    // A subscriber's exception reaches the raiser; the subscribers behind it are not called.
    void Raise(Args... args) const {
        const auto current = list_.load();
        for (const auto& e : *current) e.handler(args...);
    }

private:
    struct Entry {
        Token id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Change>
    void Swap(Change change) {
        auto old = list_.load();
        while (true) {
            auto next = std::make_shared<List>(*old);
            change(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange(old, replacement)) return;
        }
    }

    AtomicShared<const List> list_{std::make_shared<const List>()};
    std::atomic<Token> next_{1};
};

}  // namespace vorn
