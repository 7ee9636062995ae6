#pragma once
// Shared by the bus, clock, pool and audio tests: a fresh engine on a fake clock with a temporary
// persistent folder, and the long-lived bus made and started.
#include "../engine/TestEngine.h"

#include "foundation/MessageManager.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"

using namespace game;

namespace bustest {

using enginetest::TempDir;

struct Fixture : enginetest::EngineFixture {
    MessageManager* bus = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        bus = engine::GameObject::Create("Bus")->AddComponent<MessageManager>();
        eng->Step(0);  // starts the bus, so MessageManager::Instance() answers
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetServices();
    }
};

}  // namespace bustest
