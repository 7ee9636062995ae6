#include "progression/StoryState.h"

#include "engine/Localization.h"
#include "engine/Templates.h"
#include "progression/TutorialSteps.h"

namespace game {

void StoryState::OnEnable() {
    hasClickChangeState = false;
    auto* reveal = DisplayText.Get();
    if (!reveal) {
        isShowingText = false;  // a page without text turns on its first tap
        return;
    }
    Unsubscribe();
    if (!key.empty())
        if (auto* label = reveal->m_TextComponent ? reveal->m_TextComponent.Get() : reveal->gameObject().GetComponent<engine::ui::Text>())
            label->text = engine::Localization::GetText(key, key);
    engine::Handle<StoryState> self(this);
    listener_ = reveal->OnCompleteAnimationFadeIn.AddListener([self] {
        if (auto* page = self.Get()) page->OnRevealed();
    });
    isShowingText = true;
    reveal->StartAnimateVertexFadeInColors();
    // A label that is switched on after its page starts typing on the next frame; one that had
    // nothing to type has already said so.
    if (isShowingText && !reveal->IsFadingIn()) StartRoutine(StartLater());
}

engine::Routine StoryState::StartLater() {
    co_await engine::NextFrame();
    auto* reveal = DisplayText.Get();
    if (!isShowingText) co_return;
    if (reveal) reveal->StartAnimateVertexFadeInColors();
    if (!reveal || (isShowingText && !reveal->IsFadingIn())) OnRevealed();  // cannot type: the page shows whole
}

void StoryState::OnDisable() { Unsubscribe(); }

void StoryState::OnRevealed() {
    isShowingText = false;
    Unsubscribe();
}

void StoryState::Unsubscribe() {
    if (listener_ == 0) return;
    if (auto* reveal = DisplayText.Get()) reveal->OnCompleteAnimationFadeIn.RemoveListener(listener_);
    listener_ = 0;
}

void StoryState::OnClickChangeState() {
    if (!IsActiveAndEnabled()) return;  // one button may serve every page: only the shown one answers
    if (isShowingText) {
        // The completion event follows at once and ends the typing; the page stays.
        if (auto* reveal = DisplayText.Get()) reveal->StopAnimateVertexFadeInColors();
        OnRevealed();  // in case the typing had not begun and raises nothing
        return;
    }
    if (hasClickChangeState) return;
    hasClickChangeState = true;
    engine::GameObject& page = gameObject();
    page.SetActive(false);
    AdvanceTutorial(page);
}

void RegisterStoryState() {
    engine::Templates::Register<StoryState>("StoryState")
        .Field("DisplayText", &StoryState::DisplayText)
        .Field("key", &StoryState::key)
        .Method("OnClickChangeState", &StoryState::OnClickChangeState);
}

}  // namespace game
