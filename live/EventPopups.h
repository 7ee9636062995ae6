#pragma once
// The event popups: intros and teasers counting down to their time on the local or the server
// clock, and the end-of-event notices.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "live/LiveopsController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

class EventIntroPanelController : public engine::Component {
public:
    static constexpr const char* kIntroTemplate = "EventIntroPanel";
    static constexpr const char* kEndTemplate = "EventEndPanel";

    engine::Handle<engine::ui::Text> txtTime;
    engine::Handle<engine::ui::Text> txtTitle;
    engine::Handle<engine::ui::Text> txtMessage;
    engine::Handle<engine::Animator> animator;

    std::function<void()> callBack;
    double endTime = 0;
    int64_t diffTime = 0;
    bool isUTC = false;
    std::string kind;

    // Builds the popup of this kind over the screen; false without its template.
    static bool Open(const EventPopup& popup, int64_t diffTime, std::function<void()> onClose);
    void Init(double endTime, bool isUTC, int64_t diffTime, std::function<void()> callBack);
    // Seconds left on the popup's clock (negative once over).
    int SecondsLeft() const;
    void OnHide();

private:
    engine::Routine CountDown();
    bool hiding_ = false;
};

}  // namespace game

namespace game {

// The achievement progress toast on the board: it slides in with the first update, pulses on each
// further one and leaves 2 s after the last.
class FloatNotificationController : public engine::Component {
public:
    static constexpr float kShownX = 380, kRestX = 790, kRestY = 604.3f;

    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Text> txtProgress;
    engine::Handle<engine::GameObject> tick;
    engine::Handle<engine::ui::CanvasGroup> group;
    std::string iconName = "Energy";
    int showCount = 0;
    // What the toast did, in order ("in", "pulse", "out"): the looks are tweens, the order is the rule.
    std::vector<std::string> moves;

    void OnShow(int achievementID, int count, int target);
    engine::Routine IShow(int achievementID, int count, int target);
};

void RegisterEventPopups();

}  // namespace game
