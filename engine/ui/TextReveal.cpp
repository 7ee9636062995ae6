/*
 * Runs two text effects as routines that change a label step by step: a per-character fade and a
 * cycle of trailing dots. The public start and stop methods first stop any running routine, so two
 * loops never work on the same label. For the fade, alpha_ holds the progress of each character
 * and fadingIn_ tells whether a fade-in is still owed its completion event. Each routine looks its
 * label up again on every step, since the label may be gone after a pause.
 */
#include "engine/ui/TextReveal.h"

#include "engine/Localization.h"

#include <algorithm>

namespace engine::ui {

namespace {
Color Times(Color a, Color b) {
    // The alpha of a is kept, because the fades set transparency separately through
    // SetCharacterAlpha.
    return Color{Clamp01(a.r * b.r), Clamp01(a.g * b.g), Clamp01(a.b * b.b), a.a};
}
}  // namespace

void VertexRevealAnimation::Awake() {
    if (!m_TextComponent) m_TextComponent = Handle<Text>(gameObject().GetComponent<Text>());
}

Text* VertexRevealAnimation::Label() {
    if (!m_TextComponent) m_TextComponent = Handle<Text>(gameObject().GetComponent<Text>());
    return m_TextComponent.Get();
}

void VertexRevealAnimation::OnDisable() {
    // The engine stops the routines with the component; a fade cut short this way shows the text.
    if (fadingIn_) {
        fadingIn_ = false;
        if (Text* t = Label()) t->ResetCharacterColours();
    }
}

void VertexRevealAnimation::StartAnimateVertexFadeInColors() {
    StopAllRoutines();
    fadingIn_ = false;
    Text* t = Label();
    if (!t || !IsActiveAndEnabled()) return;
    t->ResetCharacterColours();
    const int n = t->characterCount();
    alpha_.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (t->IsVisibleCharacter(i)) t->SetCharacterAlpha(i, 0);
    fadingIn_ = true;
    StartRoutine(FadeIn());
}

void VertexRevealAnimation::StopAnimateVertexFadeInColors() {
    // Read before the flag is cleared: it decides whether the completion event is still due.
    const bool cut = fadingIn_;
    StopAllRoutines();
    fadingIn_ = false;
    if (Text* t = Label()) {
        const int n = t->characterCount();
        for (int i = 0; i < n; ++i) t->SetCharacterAlpha(i, 1);
    }
    std::fill(alpha_.begin(), alpha_.end(), 255);
    // Raised for a fade that was running: a listener waiting for the end hears it once.
    if (cut) OnCompleteAnimationFadeIn.Invoke();
}

void VertexRevealAnimation::StartAnimateVertexFadeOutColors() {
    StopAllRoutines();
    fadingIn_ = false;
    Text* t = Label();
    if (!t || !IsActiveAndEnabled()) return;
    alpha_.assign(static_cast<size_t>(t->characterCount()), 255);
    // Starts from what is on screen, so a fade-out that interrupts a fade-in continues from the
    // partial alpha. Adding 0.5 rounds to nearest: 0.5 gives 128.
    for (int i = 0; i < t->characterCount(); ++i) alpha_[static_cast<size_t>(i)] = static_cast<int>(t->CharacterAlpha(i) * 255 + 0.5f);
    StartRoutine(FadeOut());
}

Routine VertexRevealAnimation::Pause() {
    if (realTime) co_await WaitRealtime(StepSeconds());
    else co_await WaitSeconds(StepSeconds());
}

void VertexRevealAnimation::Complete() {
    // Cleared before the event, so a listener that calls StopAnimateVertexFadeInColors does not
    // raise it a second time.
    fadingIn_ = false;
    if (Text* t = Label()) t->ResetCharacterColours();  // the label's own colours again
    OnCompleteAnimationFadeIn.Invoke();
}

// With the default spread of 10 a step adds 25, so a character needs 11 steps to reach 255 (ten
// give 250, the last is capped). Character i joins at step i + 1, so five visible characters
// finish at step 15, after 14 pauses of 0.24 seconds.
Routine VertexRevealAnimation::FadeIn() {
    int end = 0;
    while (true) {
        Text* t = Label();
        if (!t) co_return;
        // The text may change length during a pause; the smaller count keeps the index inside both
        // the label and alpha_.
        const int n = std::min(t->characterCount(), static_cast<int>(alpha_.size()));
        const int a = AlphaStep();
        bool allOpaque = true;
        for (int i = 0; i < n; ++i) {
            // Spaces and other invisible characters are passed over before the opacity check, or
            // their alpha of 0 would keep the fade from completing.
            if (!t->IsVisibleCharacter(i)) continue;
            int& alpha = alpha_[static_cast<size_t>(i)];
            if (i <= end && alpha < 255) {
                alpha = std::min(255, alpha + a);
                t->SetCharacterAlpha(i, alpha / 255.0f);
                t->SetCharacterTint(i, Times(t->CharacterTint(i), ColorTintFadeIn));
            }
            if (alpha < 255) allOpaque = false;
        }
        if (allOpaque) {
            Complete();
            co_return;
        }
        if (end + 1 < n) ++end;
        co_await Pause();
    }
}

Routine VertexRevealAnimation::FadeOut() {
    int end = 0;
    while (true) {
        Text* t = Label();
        if (!t) co_return;
        const int n = std::min(t->characterCount(), static_cast<int>(alpha_.size()));
        const int a = AlphaStep();
        for (int i = 0; i <= end && i < n; ++i) {
            if (!t->IsVisibleCharacter(i)) continue;
            int& alpha = alpha_[static_cast<size_t>(i)];
            if (alpha <= 0) continue;
            alpha = std::max(0, alpha - a);
            t->SetCharacterAlpha(i, alpha / 255.0f);
            t->SetCharacterTint(i, Times(t->CharacterTint(i), ColorTint));
        }
        if (end + 1 < n) ++end;
        co_await Pause();
    }
}

const char* TextAnimation::Suffix(int frame) {
    static const char* kFrames[7] = {"   ", ".  ", ".. ", "...", ".. ", ".  ", "   "};
    // The double modulo brings a negative frame into range as well: -1 gives 6, where a plain %
    // would give a negative index.
    return kFrames[((frame % 7) + 7) % 7];
}

Text* TextAnimation::Target() {
    if (!txt) txt = Handle<Text>(gameObject().GetComponent<Text>());
    return txt.Get();
}

void TextAnimation::OnShow() {
    if (isUseLanguage) ShowText = Localization::GetText(Label, Label);
    // OnEnable, Start and SetText can all lead here; stopping first leaves a single Dots loop,
    // which begins again at frame 0.
    StopAllRoutines();
    if (IsActiveAndEnabled()) StartRoutine(Dots());
}

void TextAnimation::SetText(const std::string& text) {
    ShowText = text;
    OnShow();
}

void TextAnimation::OnHide() {
    if (Text* t = Target()) t->text.clear();
    StopAllRoutines();
}

void TextAnimation::OnEnable() { OnShow(); }

void TextAnimation::Start() {
    if (OnShowAtStart) OnShow();
}

Routine TextAnimation::Dots() {
    for (int frame = 0;; frame = (frame + 1) % 7) {
        if (Text* t = Target()) t->text = ShowText + Suffix(frame);
        co_await WaitSeconds(Time);
    }
}

}  // namespace engine::ui
