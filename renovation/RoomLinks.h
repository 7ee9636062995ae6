#pragma once
// The room's camera and walking character as the furniture and the main screen reach them. The
// components that move them register themselves here while they are enabled; with none
// registered the room works without camera moves and character reactions.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <optional>

namespace game {

struct IRoomCamera {
    virtual ~IRoomCamera() = default;
    // Moves the view to the target; the move's length in seconds (at most 1).
    virtual float Focus(engine::GameObject& target) = 0;
    virtual void FocusImmediately(engine::GameObject& target) = 0;
    // The camera's position in room units (a press is cancelled once it moves by more than 1).
    virtual engine::Vec2 CameraPosition() const = 0;
};

struct IRoomCharacter {
    virtual ~IRoomCharacter() = default;
    virtual void Focus(engine::GameObject& target) = 0;
    virtual void OnDecorationCompleted(engine::GameObject& target, float moveTime, bool isTaskDecoration) = 0;
    // Where the character stands, in interface space (rewards fly from there).
    virtual engine::Vec2 WorldPosition() const = 0;
};

class RoomLinks {
public:
    static IRoomCamera* camera();
    static IRoomCharacter* character();
    // Registration by the components themselves; clearing only clears the one registered.
    static void SetCamera(IRoomCamera* c);
    static void ClearCamera(IRoomCamera* c);
    static void SetCharacter(IRoomCharacter* c);
    static void ClearCharacter(IRoomCharacter* c);
};

}  // namespace game
