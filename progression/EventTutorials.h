#pragma once
// The live events' first-sight tutorials on the board: the event's card on the order strip is
// pointed at (the step's markers sit on it) and the step's tap opens the event's panel through the
// event's own button. The board opens each once per event (its flag in the live-ops record).
#include "engine/GameObject.h"

#include <string>
#include <vector>

namespace game {

class NewTaskUIController;

class EventTutorial : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> tfResetPosition;

    // The strip's card of an event tutorial id ("EventCollect", "EventLeaderboard", "EventRush"),
    // or null for another id or no strip.
    static engine::GameObject* CardOf(const std::string& tutorialId);
    // The event's card moves to the strip's third place, next to the queue, before its tutorial.
    static void RaiseCard(const std::string& tutorialId);

    void Start() override;
    void LateUpdate() override;
    void OnClick();

protected:
    virtual const char* TutorialId() const = 0;
    virtual void Open() const = 0;

private:
    void PlaceMarkers();
};

class EventCollectTutorial final : public EventTutorial {
protected:
    const char* TutorialId() const override;
    void Open() const override;
};

class EventLeaderboardTutorial final : public EventTutorial {
protected:
    const char* TutorialId() const override;
    void Open() const override;
};

class EventRushTutorial final : public EventTutorial {
protected:
    const char* TutorialId() const override;
    void Open() const override;
};

void RegisterEventTutorials();

}  // namespace game
