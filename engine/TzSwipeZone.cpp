/*
 * Records where a gesture begins and ends and reports it as a swipe or a press. MouseMode chooses
 * which pair of pointer callbacks feeds Begin and End, so the other pair does nothing.
 */
#include "engine/TzSwipeZone.h"

#include "engine/HmMaths.h"

namespace engine::tools {

void TzSwipeZone::OnPointerExit(ui::PointerEventData& e) {
    if (!MouseMode) End(e.position);
}

void TzSwipeZone::OnPointerEnter(ui::PointerEventData& e) {
    if (!MouseMode) Begin(e.position);
}

void TzSwipeZone::OnPointerDown(ui::PointerEventData& e) {
    if (MouseMode) Begin(e.position);
}

void TzSwipeZone::OnPointerUp(ui::PointerEventData& e) {
    if (MouseMode) End(e.position);
}

void TzSwipeZone::Begin(Vec2 position) { _firstTouchPosition = position; }

// The results are stored before Swipe runs because it builds its event from these fields. The two
// length tests are independent, so overlapping limits would report both.
void TzSwipeZone::End(Vec2 position) {
    _destination = position;
    _deltaSwipe = _destination - _firstTouchPosition;
    _length = _deltaSwipe.Length();
    if (_length > MinimalSwipeLength) {
        _angle = HmMaths::AngleBetween(_deltaSwipe, {1, 0});
        _swipeDirection = AngleToSwipeDirection(_angle);
        Swipe();
    }
    if (_length < MaximumPressLength) Press();
}

void TzSwipeZone::Swipe() {
    const HmSwipeEvent swipe(_swipeDirection, _angle, _length, _firstTouchPosition, _destination);
    HmEventManager::TriggerEvent(swipe);
    ZoneSwiped.Invoke(swipe);
}

void TzSwipeZone::Press() { ZonePressed.Invoke(); }

// Takes degrees from 0 to 360. Right wraps around zero, and each lower bound is inclusive: 45 is
// Up, 315 is Right.
HmPossibleSwipeDirections TzSwipeZone::AngleToSwipeDirection(float angle) {
    if (angle < 45 || angle >= 315) return HmPossibleSwipeDirections::Right;
    if (angle < 135) return HmPossibleSwipeDirections::Up;
    if (angle < 225) return HmPossibleSwipeDirections::Left;
    return HmPossibleSwipeDirections::Down;
}

}  // namespace engine::tools
