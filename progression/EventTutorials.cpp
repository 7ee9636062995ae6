/*
 * Points markers at one event's card on the order strip and opens that event when the step is
 * tapped. The base class does the shared work: Start scrolls the strip to the card and switches
 * the markers on, and LateUpdate puts them back on the card each frame. Each subclass supplies
 * only an id, which selects the card, and the live-ops button handler that Open calls. RaiseCard
 * is a separate static step that reorders the strip and needs no tutorial object.
 */
#include "progression/EventTutorials.h"

#include "progression/NewTaskUIController.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/services/LiveSeam.h"
#include "records/ContentIds.h"

#include <algorithm>

namespace game {

using engine::GameObject;

// The strip is looked up afresh on each call, so no pointer to it is kept between frames. A strip
// that is being destroyed counts as absent, and the result is also null when the card's own handle
// is empty, so callers must check it.
GameObject* EventTutorial::CardOf(const std::string& tutorialId) {
    auto* strip = engine::FindObjectOfType<NewTaskUIController>();
    if (!strip || strip->IsDestroying()) return nullptr;
    if (tutorialId == content::kTutEventCollect) return strip->EventCollectTask.Get();
    if (tutorialId == content::kTutEventLeaderboard) return strip->EventLBTask.Get();
    if (tutorialId == content::kTutEventRush) return strip->EventRushTask.Get();
    return nullptr;
}

void EventTutorial::RaiseCard(const std::string& tutorialId) {
    GameObject* card = CardOf(tutorialId);
    GameObject* strip = card ? card->parent() : nullptr;
    if (!strip) return;
    const int last = static_cast<int>(strip->children().size()) - 1;
    // The index is zero-based and limited to the last child: with five children the card goes to
    // index 2, with two children to index 1.
    card->SetSiblingIndex(std::min(2, last));
}

void EventTutorial::Start() {
    // The strip scrolls the card into view first: the markers go where the player sees it.
    if (auto* strip = engine::FindObjectOfType<NewTaskUIController>()) {
        // These ids must match the ones CardOf tests; otherwise the strip would scroll to one card
        // while the markers sat on another, or on none.
        const std::string id = TutorialId();
        if (id == content::kTutEventCollect) strip->FocusEventCollect();
        else if (id == content::kTutEventLeaderboard) strip->FocusEventLB();
        else if (id == content::kTutEventRush) strip->FocusEventRush();
    }
    for (auto& marker : tfResetPosition)
        if (GameObject* m = marker.Get()) m->SetActive(true);
    PlaceMarkers();
}

// The strip settles its scroll over the next frames: the markers stay on the card meanwhile.
void EventTutorial::LateUpdate() { PlaceMarkers(); }

void EventTutorial::PlaceMarkers() {
    GameObject* card = CardOf(TutorialId());
    // With no card the markers stay where they last were; they are not hidden.
    if (!card) return;
    const engine::Vec2 centre = engine::ui::WorldRect(*card).center();
    for (auto& marker : tfResetPosition)
        if (GameObject* m = marker.Get()) engine::ui::SetWorldPosition(*m, centre);
}

void EventTutorial::OnClick() { Open(); }

const char* EventCollectTutorial::TutorialId() const { return content::kTutEventCollect; }
void EventCollectTutorial::Open() const { Service<ILiveopsController>::Get().OnClickEventCollectBtn(); }

const char* EventLeaderboardTutorial::TutorialId() const { return content::kTutEventLeaderboard; }
void EventLeaderboardTutorial::Open() const { Service<ILiveopsController>::Get().OnClickEventLBBtn(); }

const char* EventRushTutorial::TutorialId() const { return content::kTutEventRush; }
void EventRushTutorial::Open() const { Service<ILiveopsController>::Get().OnClickEventRushBtn(); }

void RegisterEventTutorials() {
    using engine::Templates;
    Templates::Register<EventCollectTutorial>("EventCollectTutorial")
        .Field("tfResetPosition", &EventCollectTutorial::tfResetPosition)
        .Method("OnClick", &EventCollectTutorial::OnClick);
    Templates::Register<EventLeaderboardTutorial>("EventLeaderboardTutorial")
        .Field("tfResetPosition", &EventLeaderboardTutorial::tfResetPosition)
        .Method("OnClick", &EventLeaderboardTutorial::OnClick);
    Templates::Register<EventRushTutorial>("EventRushTutorial")
        .Field("tfResetPosition", &EventRushTutorial::tfResetPosition)
        .Method("OnClick", &EventRushTutorial::OnClick);
}

}  // namespace game
