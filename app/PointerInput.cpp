/*
 * Hands each press, move and lift first to the touch input as finger 0 and then to the interface's
 * event system, while the wheel goes to both with its position and no finger.
 */
#include "app/PointerInput.h"

#include "engine/Touch.h"
#include "engine/ui/Events.h"

namespace PointerInput {

void Down(engine::Vec2 screen) {
    engine::Touch::Current().Down(0, screen);
    engine::ui::EventSystem::Current().PointerDown(screen);
}

void Move(engine::Vec2 screen) {
    engine::Touch::Current().Move(0, screen);
    engine::ui::EventSystem::Current().PointerMove(screen);
}

void Up(engine::Vec2 screen) {
    engine::Touch::Current().Up(0, screen);
    engine::ui::EventSystem::Current().PointerUp(screen);
}

void Wheel(engine::Vec2 screen, float notches) {
    engine::Touch::Current().Wheel(screen, notches);
    engine::ui::EventSystem::Current().Scroll(screen, notches);
}

}  // namespace PointerInput
