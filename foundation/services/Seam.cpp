/*
 * Backs the service slots with two process-wide lists: the operation names already logged, so a
 * repeat stays silent, and one reset callback per slot used.
 */
#include "foundation/services/Seam.h"

#include "engine/Log.h"

#include <algorithm>
#include <set>

namespace game {

namespace {
// The transparent comparator lets find take a string_view without building a string.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void NotAvailable(std::string_view operation) {
    auto& reported = Reported();
    if (reported.find(operation) != reported.end()) return;
    reported.emplace(operation);
    engine::Log().info("{} is not available yet", operation);
}

std::vector<std::string> OperationsOnDefaults() { return {Reported().begin(), Reported().end()}; }

void ClearOperationsOnDefaults() { Reported().clear(); }

void PanelNotAvailable(const std::string& panel) { engine::Log().info("{} is not available yet", panel); }

void seam_detail::RememberReset(void (*reset)()) { Resets().push_back(reset); }

void ResetServices() {
    // A callback only empties its slot; the next Get builds the default again.
    for (auto* reset : Resets()) reset();
    ClearOperationsOnDefaults();
}

}  // namespace game
