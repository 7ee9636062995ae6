/*
 * Shows a confirmation prompt with an appearing animation, removes it after a disappearing one on
 * No, and registers both button handlers by name for the templates.
 */
#include "foundation/ClearAllDataController.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Templates.h"

namespace game {

namespace {
void Play(engine::GameObject& go, const char* clip) {
    if (auto* animator = go.GetComponent<engine::Animator>()) animator->Play(clip);
}
}  // namespace

void ClearAllDataController::Start() { Play(gameObject(), "Appear"); }

void ClearAllDataController::OnClickNo() {
    Play(gameObject(), "Disappear");
    // The delay gives the clip time to be seen; destroying the object at once would cut it off.
    engine::Engine::Get().Destroy(&gameObject(), 0.4);
}

void RegisterClearAllDataController() {
    engine::Templates::Register<ClearAllDataController>("ClearAllDataController")
        .Method("OnClickNo", &ClearAllDataController::OnClickNo)
        .Method("OnClickYes", &ClearAllDataController::OnClickYes);
}

}  // namespace game
