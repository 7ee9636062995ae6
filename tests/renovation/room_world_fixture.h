#pragma once
// A room world for the camera, character and cloud tests: the data controller and the bus, a world
// root seen by a camera of size 5 on a 1080 x 1920 screen (192 pixels per unit), and clean fingers.
#include "../foundation/DataFixture.h"

#include "engine/Camera.h"
#include "engine/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "foundation/MessageManager.h"

namespace roomtest {

struct RoomFixture : datatest::DataFixture {
    game::MessageManager* bus = nullptr;
    engine::GameObject* world = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* rig = nullptr;

    void SetUp() override {
        DataFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        engine::Touch::Current().Reset();
        engine::ui::EventSystem::Current().Reset();
        bus = engine::GameObject::Create("Bus")->AddComponent<game::MessageManager>();
        world = engine::GameObject::Create("World");
        world->AddComponent<engine::WorldSpace>();
        rig = engine::GameObject::Create("Rig", world);
        camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        camera->world = engine::Handle<engine::WorldSpace>(world->GetComponent<engine::WorldSpace>());
        camera->follow = engine::Handle<engine::GameObject>(rig);
        eng->Step(0.016);
    }
    void TearDown() override {
        engine::Touch::Current().Reset();
        DataFixture::TearDown();
    }
    engine::GameObject* At(const char* name, engine::Vec3 p) {
        engine::GameObject* go = engine::GameObject::Create(name, world);
        go->transform.localPosition = p;
        return go;
    }
    engine::Vec3 Pos(const engine::GameObject& go) const { return engine::WorldSpace::Position(go); }
};

}  // namespace roomtest
