#include "renovation/HideCloudScript.h"

#include "foundation/DataController.h"

namespace game {

int HideCloudScript::LevelFor(int resId, int level) {
    if (resId == 2) return 22;
    if (resId == 3) return 91;
    return level;
}

bool HideCloudScript::HideIfReached() {
    DataController* dc = DataController::Instance();
    if (!dc || dc->Level() < level) return false;
    gameObject().SetActive(false);
    return true;
}

void HideCloudScript::OnEnable() {
    level = LevelFor(ResID, level);
    if (!HideIfReached()) StartRoutine(CheckLater());
}

engine::Routine HideCloudScript::CheckLater() {
    co_await engine::WaitSeconds(1);
    HideIfReached();
}

}  // namespace game
