#pragma once
// Text effects: a label that fades in character by character, and a label that shows a text
// followed by dots that grow to three and shrink back ("Loading...").
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine::ui {

// Fades a label in character by character. Each step raises the alpha of every character from
// the first one up to a window end that grows by one character a step, by max(1, 255 / spread)
// out of 255, and tints the raised characters; the steps are 0.25 - 0.01 * FadeSpeed seconds
// apart. The fade-in completes when every visible character is opaque (at once for a text without
// one), and then the label's own colours come back. Stopping it shows the whole text at once.
class VertexRevealAnimation : public Component {
public:
    UiEvent<> OnCompleteAnimationFadeIn;  // the fade-in completed or was cut short; once per fade-in
    Handle<Text> m_TextComponent;        // the label; the one on this object when not set
    float FadeSpeed = 1;
    int RolloverCharacterSpread = 10;
    Color ColorTint{1, 1, 1, 1};        // multiplied into the fading characters while fading out
    Color ColorTintFadeIn{1, 1, 1, 1};  // multiplied into the fading characters while fading in
    // Steps on real time, so a line reveals while the game's time is frozen (a dialog that pauses
    // the game); otherwise on game time.
    bool realTime = false;

    void StartAnimateVertexFadeInColors();
    void StopAnimateVertexFadeInColors();
    // The mirror image, without an end: keeps stepping until stopped. Raises no event.
    void StartAnimateVertexFadeOutColors();
    bool IsFadingIn() const { return fadingIn_; }

    // Pause between two steps, and alpha gained per step (out of 255).
    double StepSeconds() const { return 0.25 - 0.01 * FadeSpeed; }
    int AlphaStep() const { return std::max(1, 255 / std::max(1, RolloverCharacterSpread)); }

    void Awake() override;
    void OnDisable() override;

private:
    Text* Label();
    Routine FadeIn();
    Routine FadeOut();
    Routine Pause();
    void Complete();
    std::vector<int> alpha_;  // 0..255 per character, as the fade sees it
    bool fadingIn_ = false;
};

// Shows ShowText followed by "   ", ".  ", ".. ", "...", ".. ", ".  ", "   " in turn, Time seconds of
// game time apart, and again from the start.
class TextAnimation : public Component {
public:
    float Time = 0.3f;
    Handle<Text> txt;  // the one on this object when not set
    bool OnShowAtStart = false;
    std::string ShowText = "Loading";
    bool isUseLanguage = false;
    std::string Label;  // localisation key of ShowText when isUseLanguage is set

    void OnShow();
    void SetText(const std::string& text);
    void OnHide();
    static const char* Suffix(int frame);  // frame 0..6

    void OnEnable() override;
    void Start() override;

private:
    Text* Target();
    Routine Dots();
};

}  // namespace engine::ui
