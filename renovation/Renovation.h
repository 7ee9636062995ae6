#pragma once
// The room and main screen's one registration: the furniture service, and every component the
// room's templates use. The app calls it once, before the first scene.
#include "engine/GameObject.h"

#include <memory>
#include <string>

namespace game {

void RegisterRenovation();

// On the room's interface root: builds the room itself (the world the camera looks at) as a
// second root object of the scene.
class RoomScene : public engine::Component {
public:
    std::string worldTemplate = "Room";
    engine::Handle<engine::GameObject> world;
    RoomScene();
    ~RoomScene() override;
    void Awake() override;
    void OnDestroy() override;

private:
    // The furniture's view of the room's camera and character, while the room world is mounted.
    struct Links;
    std::unique_ptr<Links> links_;
};

}  // namespace game
