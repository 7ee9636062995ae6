#pragma once
// The board being played, as the code above the board (the order strip's claim, the reward
// popup) reaches it: directly, through Service<BoardPlay>::Get(), so a test can stand in a board
// of its own. Every answer is "no board" while the merge scene is not loaded.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

namespace game {

class BoardPlay {
public:
    virtual ~BoardPlay() = default;
    virtual bool IsLoaded();
    virtual void InitInQueueItem();
    // The claim of an order card: the board's busy flag, and the views of the items it takes.
    virtual void SetBusy(bool busy);
    virtual bool IsBusy();
    // The world position of an item's view on the board being played; false when it has none there.
    virtual bool ItemViewPosition(const std::string& instanceId, engine::Vec2& world);
    virtual void HideItemView(const std::string& instanceId);
    // Removes an item of the board being played, view and record, without a board message; false
    // when it is not there (the caller then removes the record itself).
    virtual bool DestroyItem(const std::string& instanceId);
    virtual void ClearInfoIfShowing(const std::string& instanceId);
    // Where rewards bound for the waiting queue fly on the board: the queue button, or the place it
    // appears in while the queue is empty; null without a board.
    virtual engine::GameObject* QueueTarget();
};

}  // namespace game
