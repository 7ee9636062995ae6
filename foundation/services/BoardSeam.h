#pragma once
// What the foundation asks of the merge board. The board installs both in its registration.
#include "foundation/services/Seam.h"

#include <string>

namespace game {

// The merge scene, when it is loaded.
struct IBoardScene {
    virtual ~IBoardScene() = default;
    virtual bool IsLoaded() { return NotAvailable("IBoardScene::IsLoaded", false); }
    // The waiting-item queue's view, after the queue changed.
    virtual void InitInQueueItem() { NotAvailable("IBoardScene::InitInQueueItem"); }
    // Every chest on the board may (or may not) be opened now.
    virtual void EnableAllChestCanOpen(bool /*canOpen*/) { NotAvailable("IBoardScene::EnableAllChestCanOpen"); }
    // The order marks of the items on the board, after the orders changed.
    virtual void CheckItemOnBoardTask() { NotAvailable("IBoardScene::CheckItemOnBoardTask"); }
};

// The board's item-chain panel of an item's family.
struct IItemChainPanel {
    virtual ~IItemChainPanel() = default;
    virtual void OpenItemChain(const std::string& /*itemId*/) { NotAvailable("IItemChainPanel::OpenItemChain"); }
};

}  // namespace game
