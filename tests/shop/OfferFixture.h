#pragma once
// The game fixture with the shop installed (its panels, offers and the advertising facade over a
// scripted mediation client whose videos are always ready), on the fake clock of 2026-12-28.
#include "../progression/GameFixture.h"
#include "ShopFixture.h"

#include "engine/DateTime.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "foundation/ToolHelper.h"
#include "shop/AdsController.h"
#include "shop/AdsProviders.h"
#include "shop/ShopServices.h"

#include <memory>
#include <string>
#include <vector>

namespace shoptest {

struct MissionCounter final : game::IDailyMissionsController {
    std::vector<std::pair<int, int>>* counted;
    explicit MissionCounter(std::vector<std::pair<int, int>>* c) : counted(c) {}
    void OnAddDailyMissionsDataValue(int id, int amount) override { counted->emplace_back(id, amount); }
};

struct OfferFixture : progtest::GameFixture {
    FakeMediation* mediation = nullptr;
    std::vector<std::pair<int, int>> missions;

    void SetUp() override {
        GameFixture::SetUp();
        game::RegisterShopServices();
        auto m = std::make_unique<FakeMediation>();
        m->rewardedReady = true;
        mediation = m.get();
        auto& ads = game::AdsController::Instance();
        ads.SetMediation(std::move(m));
        ads.ResetData();
        game::Service<game::IDailyMissionsController>::Install(std::make_unique<MissionCounter>(&missions));
        engine::Random::Instance().Seed(48);
    }
    void TearDown() override {
        auto& ads = game::AdsController::Instance();
        ads.ResetData();
        // The facade outlives the test: later tests of this process meet the game's own client again.
        ads.SetMediation(game::MakeStandInMediation());
        GameFixture::TearDown();
    }

    // A time stamp of 2026-12-28 (or another day) at a local time.
    static double At(int h, int mi, int s = 0, int day = 28) {
        return game::ToolHelper::ConvertToUnixTime(engine::DateTime::Make(2026, 12, day, h, mi, s));
    }
    void SetLocal(int day, int h, int mi, int s = 0) { clock->SetLocal(engine::DateTime::Make(2026, 12, day, h, mi, s)); }
    void Wait(double seconds) { eng->StepFor(seconds, 0.05); }
};

}  // namespace shoptest
