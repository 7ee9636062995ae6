/*
 * Keeps one list of registered panels in the order they were added and, on Escape, closes the
 * newest one that is open and shown. A panel registers its close callback, keeps the ticket it
 * gets and removes itself with it. The polling component starts the search, which first drops
 * destroyed panels.
 */
#include "foundation/BackKey.h"

#include "engine/ui/Events.h"

#include <vector>

namespace game {

namespace {
struct Entry {
    int ticket;
    engine::Handle<engine::Component> panel;
    std::function<void()> close;
    std::function<bool()> isOpen;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
// Numbers are not reused, even after Clear, so a late Remove cannot hit another panel's entry.
int& NextTicket() {
    static int next = 1;
    return next;
}
}  // namespace

int BackKey::Add(engine::Component& panel, std::function<void()> close, std::function<bool()> isOpen) {
    const int ticket = NextTicket()++;
    Entries().push_back({ticket, engine::Handle<engine::Component>(&panel), std::move(close), std::move(isOpen)});
    return ticket;
}

void BackKey::Remove(int ticket) {
    std::erase_if(Entries(), [ticket](const Entry& e) { return e.ticket == ticket; });
}

bool BackKey::CloseTopmost() {
    auto& entries = Entries();
    // This must come before the loop, which uses each panel without a null check.
    std::erase_if(entries, [](const Entry& e) { return !e.panel.Get() || e.panel->IsDestroying(); });
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        engine::Component* panel = it->panel.Get();
        // A panel without an isOpen test counts as open while shown. Skipped entries stay listed,
        // as a hidden panel may be shown again.
        if (!panel->gameObject().activeInHierarchy() || !it->close || (it->isOpen && !it->isOpen())) continue;
        // The close may open or close other panels: call a copy, after the list is left alone.
        const auto close = it->close;
        close();
        return true;
    }
    return false;
}

void BackKey::Clear() { Entries().clear(); }

void BackKeyController::Update() {
    if (engine::ui::Input::GetKeyDown(engine::ui::Key::Escape)) BackKey::CloseTopmost();
}

}  // namespace game
