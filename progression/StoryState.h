#pragma once
// A page of a story: its text types itself out letter by letter; a tap while it types shows the
// whole page at once, the next tap turns the page (the step machine advances). A page that becomes
// active again (a skip button may jump back to it) types anew and needs its taps again. Pages do
// not freeze game time; dialog steps inside a story do.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/TextReveal.h"

#include <string>

namespace game {

class StoryState : public engine::Component {
public:
    engine::Handle<engine::ui::VertexRevealAnimation> DisplayText;
    std::string key;  // localisation key of the page's text; empty: the label keeps its own
    bool hasClickChangeState = false;
    bool isShowingText = false;

    // Bound to the page's full-screen button.
    void OnClickChangeState();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRevealed();
    engine::Routine StartLater();
    void Unsubscribe();
    int listener_ = 0;
};

void RegisterStoryState();

}  // namespace game
