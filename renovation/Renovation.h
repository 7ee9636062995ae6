#pragma once
// The room and main screen's one registration: the furniture service, and every component the
// room's templates use. The app calls it once, before the first scene.
#include "engine/GameObject.h"

#include <string>

namespace game {

void RegisterRenovation();

// On the room's interface root: builds the room itself (the world the camera looks at) as a
// second root object of the scene.
class RoomScene : public engine::Component {
public:
    std::string worldTemplate = "Room";
    engine::Handle<engine::GameObject> world;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
