/*
 * Keeps the current room camera and character as two plain pointers it does not own, null until a
 * component registers.
 */
#include "renovation/RoomLinks.h"

namespace game {

namespace {
IRoomCamera* g_camera = nullptr;
IRoomCharacter* g_character = nullptr;
}  // namespace

IRoomCamera* RoomLinks::camera() { return g_camera; }
IRoomCharacter* RoomLinks::character() { return g_character; }
void RoomLinks::SetCamera(IRoomCamera* c) { g_camera = c; }
// A late clear from a replaced camera leaves its successor registered.
void RoomLinks::ClearCamera(IRoomCamera* c) {
    if (g_camera == c) g_camera = nullptr;
}
void RoomLinks::SetCharacter(IRoomCharacter* c) { g_character = c; }
void RoomLinks::ClearCharacter(IRoomCharacter* c) {
    if (g_character == c) g_character = nullptr;
}

}  // namespace game
