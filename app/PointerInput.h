#pragma once
// The one way the window and the script runner hand the pointer to the game: the interface's
// events and the world's fingers (the camera's drag and pinch, taps on the room) both hear it.
// The mouse is finger 0; the wheel becomes a pinch around the pointer. Points are screen points.
#include "engine/Math.h"

namespace PointerInput {
void Down(engine::Vec2 screen);
void Move(engine::Vec2 screen);
void Up(engine::Vec2 screen);
void Wheel(engine::Vec2 screen, float notches);
}  // namespace PointerInput
