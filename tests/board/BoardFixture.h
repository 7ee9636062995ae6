#pragma once
// A running engine on a fake clock with the bus, the one-second clock and a data controller over
// the game's own content, and a fresh persistent folder.
#include "../engine/TestEngine.h"

#include "board/BoardRandom.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFiles.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"

namespace boardtest {

struct BoardFixture : enginetest::EngineFixture {
    game::DataController* dc = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        game::ResetServices();
        game::BoardRandom::ClearScript();
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<game::MessageManager>();
        managers->AddComponent<game::GlobalTimer>();
        dc = managers->AddComponent<game::DataController>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->isInitData = true;
    }
    void TearDown() override {
        game::BoardRandom::ClearScript();
        EngineFixture::TearDown();
        game::ResetServices();
    }
    game::GameData& data() { return dc->GetGameData(); }
    bool MainSaveExists() const { return std::filesystem::exists(dir / game::SaveFiles::kMainFile); }
    double Now() const { return game::GlobalTimer::Instance()->GetUnixTimeStampNow(false); }
};

}  // namespace boardtest
