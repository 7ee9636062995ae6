#pragma once
// A screen area that turns a press and its release into a swipe (released far enough away, with
// its direction) or a press (released close by). A gesture between the two limits is neither.
// The swipe goes to the event registry and to the handlers wired to ZoneSwiped.
#include "engine/GameObject.h"
#include "engine/HmEvents.h"
#include "engine/ui/Events.h"
#include "engine/ui/UiEvent.h"

namespace engine::tools {

class TzSwipeZone : public Component,
                    public ui::IPointerExitHandler,
                    public ui::IPointerEnterHandler,
                    public ui::IPointerDownHandler,
                    public ui::IPointerUpHandler {
public:
    float MinimalSwipeLength = 50;  // a release farther than this from the press is a swipe
    float MaximumPressLength = 10;  // a release nearer than this is a press
    ui::UiEvent<const HmSwipeEvent&> ZoneSwiped;
    ui::UiEvent<> ZonePressed;
    // With false the finger entering the zone is the press and leaving it the release (a touch
    // sliding over the zone); with true the pointer's own down and up are.
    bool MouseMode = false;

    void OnPointerExit(ui::PointerEventData& e) override;
    void OnPointerEnter(ui::PointerEventData& e) override;
    virtual void Swipe();
    virtual void Press();
    void OnPointerDown(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;
    virtual HmPossibleSwipeDirections AngleToSwipeDirection(float angle);

    // The last gesture.
    Vec2 firstTouchPosition() const { return _firstTouchPosition; }
    float angle() const { return _angle; }
    float length() const { return _length; }
    HmPossibleSwipeDirections swipeDirection() const { return _swipeDirection; }

protected:
    void Begin(Vec2 position);
    void End(Vec2 position);

    Vec2 _firstTouchPosition;
    float _angle = 0;
    float _length = 0;
    Vec2 _destination;
    Vec2 _deltaSwipe;
    HmPossibleSwipeDirections _swipeDirection = HmPossibleSwipeDirections::Up;
};

}  // namespace engine::tools
