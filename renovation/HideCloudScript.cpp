/*
 * Switches a restaurant's cover off once the player's level reaches the opening level, and keeps
 * the restaurant's objects inactive until then. Enabling runs the check at once and, if it fails,
 * covers the restaurant and checks a second time after 1 s.
 */
#include "renovation/HideCloudScript.h"

#include "foundation/DataController.h"

#include <string>

namespace game {

int HideCloudScript::LevelFor(int resId, int level) {
    if (resId == 2) return 22;
    if (resId == 3) return 91;
    return level;
}

bool HideCloudScript::HideIfReached() {
    DataController* dc = DataController::Instance();
    if (!dc || dc->Level() < level) return false;
    Cover(false);
    gameObject().SetActive(false);
    return true;
}

void HideCloudScript::Cover(bool covered) {
    engine::GameObject* clouds = gameObject().parent();
    engine::GameObject* world = clouds ? clouds->parent() : nullptr;
    if (!world) return;
    // activeSelf equal to covered means the state has to flip, so SetActive runs on a change and
    // not on each call.
    if (engine::GameObject* restaurant = world->Find("Restaurant" + std::to_string(ResID)))
        if (restaurant->activeSelf() == covered) restaurant->SetActive(!covered);
}

void HideCloudScript::OnEnable() {
    level = LevelFor(ResID, level);
    if (HideIfReached()) return;
    Cover(true);
    StartRoutine(CheckLater());
}

engine::Routine HideCloudScript::CheckLater() {
    co_await engine::WaitSeconds(1);
    HideIfReached();
}

}  // namespace game
