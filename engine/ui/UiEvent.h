#pragma once
// A list of callbacks, as buttons, toggles and sliders announce their changes.
#include <functional>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Returns an id for RemoveListener.
    int AddListener(Listener f) {
        listeners_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [id](const auto& e) { return e.id == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t size() const { return listeners_.size(); }
    // Listeners added while invoking run from the next invocation.
    void Invoke(Args... args) {
        const auto copy = listeners_;
        for (const auto& e : copy) e.f(args...);
    }

private:
    struct Entry {
        int id;
        Listener f;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

}  // namespace engine::ui
