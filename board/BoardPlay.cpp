/*
 * Forwards calls from code above the board to the live GamePlayController or InfoDetailController.
 * The instance is looked up on every call, so no pointer is kept here after the scene goes away.
 * Without a controller, queries answer false or null and commands do nothing.
 */
#include "board/BoardPlay.h"

#include "board/GamePlayController.h"
#include "board/InfoDetailController.h"
#include "engine/ui/Canvas.h"
#include "foundation/services/Seam.h"

namespace game {

namespace {
engine::Component* View(const std::string& instanceId) {
    auto* g = GamePlayController::Instance();
    // The cast gives null both for an unknown id and for a controller that is not an engine
    // component, so callers need only one null test.
    return g ? dynamic_cast<engine::Component*>(g->GetItemController(instanceId)) : nullptr;
}
}  // namespace

bool BoardPlay::IsLoaded() { return GamePlayController::Instance() != nullptr; }

void BoardPlay::InitInQueueItem() {
    if (auto* g = GamePlayController::Instance()) g->InitInQueueItem();
}

void BoardPlay::SetBusy(bool busy) {
    if (auto* g = GamePlayController::Instance()) g->isBusy = busy;
}

bool BoardPlay::IsBusy() {
    auto* g = GamePlayController::Instance();
    return g && g->isBusy;
}

bool BoardPlay::ItemViewPosition(const std::string& instanceId, engine::Vec2& world) {
    engine::Component* view = View(instanceId);
    // On false, world keeps whatever the caller had in it.
    if (!view) return false;
    world = engine::ui::WorldPosition(view->gameObject());
    return true;
}

void BoardPlay::HideItemView(const std::string& instanceId) {
    if (engine::Component* view = View(instanceId)) view->gameObject().SetActive(false);
}

bool BoardPlay::DestroyItem(const std::string& instanceId) {
    auto* g = GamePlayController::Instance();
    if (!g || !g->GetItemController(instanceId)) return false;
    g->DestroyItem(instanceId, false);
    return true;
}

engine::GameObject* BoardPlay::QueueTarget() {
    auto* g = GamePlayController::Instance();
    if (!g) return nullptr;
    // activeInHierarchy also covers a hidden parent, so rewards fly to the anchor whenever the
    // button is not really on screen.
    if (engine::GameObject* button = g->goInQueue.Get(); button && button->activeInHierarchy()) return button;
    return g->queueAnchor.Get();
}

void BoardPlay::ClearInfoIfShowing(const std::string& instanceId) {
    if (auto* info = InfoDetailController::Instance()) info->CheckResetWhenDestroyItemFinishTask(instanceId);
}

}  // namespace game
