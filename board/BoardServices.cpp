#include "board/BoardServices.h"

#include "board/BoardPlay.h"
#include "board/BoardRegistration.h"
#include "board/GamePlayController.h"
#include "board/ItemIcons.h"
#include "board/ListItemInfoPanelController.h"
#include "foundation/services/BoardSeam.h"

#include <memory>

namespace game {

namespace {
// The merge scene's answers to the foundation; "no board" while it is not loaded.
struct BoardScene final : IBoardScene {
    bool IsLoaded() override { return Service<BoardPlay>::Get().IsLoaded(); }
    void InitInQueueItem() override { Service<BoardPlay>::Get().InitInQueueItem(); }
    void EnableAllChestCanOpen(bool canOpen) override {
        if (auto* g = GamePlayController::Instance()) g->EnableAllChestCanOpen(canOpen);
    }
    void CheckItemOnBoardTask() override {
        if (auto* g = GamePlayController::Instance()) g->CheckItemOnBoardTask();
    }
};
}  // namespace

void RegisterBoardServices() {
    ItemIcons::Register();
    RegisterBoard();
    InstallItemChainPanel();
    // The service takes ownership of the scene object through the unique_ptr.
    Service<IBoardScene>::Install(std::make_unique<BoardScene>());
}

}  // namespace game
