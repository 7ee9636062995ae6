#pragma once
// What the foundation and progression ask of the room: its furniture and its main screen. The room
// installs both in its registration.
#include "foundation/services/Seam.h"
#include "records/GameTask.h"

namespace game {

struct IDecorationService {
    virtual ~IDecorationService() = default;
    virtual void LoadDecorationData() { NotAvailable("IDecorationService::LoadDecorationData"); }
    virtual void ShowTaskDetail(const GameTask& /*task*/) { NotAvailable("IDecorationService::ShowTaskDetail"); }
    virtual void FocusTask(const GameTask& /*task*/) { NotAvailable("IDecorationService::FocusTask"); }
    virtual void SetDecorationSkin(int /*id*/, int /*skin*/, bool /*isTaskDecoration*/) {
        NotAvailable("IDecorationService::SetDecorationSkin");
    }
};

// The room's main screen, as the top bar and the level panel ask it.
struct IRoomScreen {
    virtual ~IRoomScreen() = default;
    virtual bool IsDecorationSkinPanelOpen() { return NotAvailable("IRoomScreen::IsDecorationSkinPanelOpen", false); }
    virtual bool IsMainScreenOpen() { return NotAvailable("IRoomScreen::IsMainScreenOpen", false); }
    virtual void OnClickStartBtn() { NotAvailable("IRoomScreen::OnClickStartBtn"); }
};

}  // namespace game
