// The part of the developer tools every build has: the gate, and the settings panel's button that
// stays hidden unless the gate is open.
#include "foundation/DevTools.h"

#include "foundation/FirebaseServiceController.h"
#include "foundation/SettingPanelController.h"

namespace game::DevTools {

bool Enabled() { return kCompiledIn && FirebaseServiceController::IsTestDevice(); }

void SetUpDebugSection(SettingPanelController& p) {
    if (auto* go = p.cheatPanel.Get()) go->SetActive(Enabled());
}

namespace {
std::function<void()>& ToolsOpener() {
    static std::function<void()> opener;
    return opener;
}
}  // namespace

bool OpenTools() {
    if (!Enabled() || !ToolsOpener()) return false;
    ToolsOpener()();
    return true;
}

void SetToolsOpener(std::function<void()> opener) { ToolsOpener() = std::move(opener); }

}  // namespace game::DevTools
