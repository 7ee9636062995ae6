#pragma once
// The main screen's four event buttons (collect, ranking, rush, achievement): shown from the
// live-event state, with their countdowns, the rank texts, the teaser-day "coming soon" and the
// dots of a claimable reward. A countdown that runs out hides its button and queues the event's
// end popup.
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class MainMenuEventButtons : public engine::Component {
public:
    static constexpr const char* kComingKey = "txt_btn_coming";
    static constexpr const char* kComingText = "Coming soon";
    static constexpr const char* kCompletedKey = "txt_completed";
    static constexpr const char* kCompletedText = "Completed";

    engine::Handle<engine::GameObject> goBtnEventCollect, goBtnEventLB, goBtnEventRush, goBtnEventAchievement;
    engine::Handle<engine::ui::Text> txtEventCollectTime, txtEventLBTime, txtEventRushTime, txtEventAchievementTime;
    engine::Handle<engine::ui::Text> txtLBTop, txtRushTop;  // each in a parent hidden on a teaser day
    engine::Handle<engine::GameObject> goEventCollectNotif, goEventRushNotif, goEventAchievementNotif;

    bool isInCollectEvent = false, isInLBEvent = false, isInRushEvent = false, isInAchievementEvent = false;

    // The main screen shown from this object, when there is one.
    static MainMenuEventButtons* Current();

    void CheckEvent();
    void CheckEventNotif();
    // The rush reward was claimed: the button stays only while it is not.
    void OnEndEventRush();
    // One step of the countdowns (the routine runs it every second while enabled).
    void UpdateCountdowns();

    void OnClickEventCollectBtn();
    void OnClickEventLBBtn();
    void OnClickEventRushBtn();
    void OnClickEventAchievementBtn();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine CountDown();
    engine::RoutineId countdown_ = 0;
};

void RegisterMainMenuEventButtons();

}  // namespace game
