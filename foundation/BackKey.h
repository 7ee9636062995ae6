#pragma once
// The back key (Escape, the device's back button): it closes the topmost open panel through that
// panel's own close, and does nothing when no panel is open. A panel registers while it is open;
// the topmost is the one opened last that is still open and shown.
#include "engine/GameObject.h"

#include <functional>

namespace game {

class BackKey {
public:
    // Registers `panel` (its object is what must still be there and shown) with its close and, for
    // a panel that stays in the scene while hidden, the test of being open; returns the ticket for
    // Remove. A destroyed panel drops out by itself.
    static int Add(engine::Component& panel, std::function<void()> close, std::function<bool()> isOpen = {});
    static void Remove(int ticket);
    // Closes the topmost open panel; false when none is open.
    static bool CloseTopmost();
    static void Clear();
};

// Polls the back key once per frame (on the persistent managers object).
class BackKeyController : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
