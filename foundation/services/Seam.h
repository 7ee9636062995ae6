#pragma once
// How a lower folder reaches a service that a higher folder provides: the interface is declared in
// the provider's header here (BoardSeam.h, ProgressionSeam.h, RenovationSeam.h, ShopSeam.h,
// LiveSeam.h), the provider installs its implementation once in its folder's registration function,
// and callers ask Service<IThing>::Get(). Until a provider exists, the interface's own defaults
// answer; each such default names its operation through NotAvailable, which logs one line the
// first time, so "not built yet" never looks like a silent answer.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Logs "<operation> is not available yet" once per operation and remembers it; returns `answer`.
void NotAvailable(std::string_view operation);
template <class R>
R NotAvailable(std::string_view operation, R answer) {
    NotAvailable(operation);
    return answer;
}
// The operations that have answered with their default since the last clear, sorted (tests).
std::vector<std::string> OperationsOnDefaults();
void ClearOperationsOnDefaults();

// One log line for a button whose panel is not built yet; the button then does nothing.
void PanelNotAvailable(const std::string& panel);

namespace seam_detail {
void RememberReset(void (*reset)());
}

template <class T>
class Service {
public:
    static T& Get() {
        auto& slot = Slot();
        if (!slot) slot = std::make_unique<T>();
        return *slot;
    }
    // Null puts the defaults back.
    static void Install(std::unique_ptr<T> provider) { Slot() = std::move(provider); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot = [] {
            seam_detail::RememberReset([] { Slot().reset(); });
            return std::unique_ptr<T>();
        }();
        return slot;
    }
};

// Back to every interface's defaults and an empty defaults record (tests).
void ResetServices();

}  // namespace game
