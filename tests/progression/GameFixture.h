/*
 * Gives a progression test a started engine with one message bus and one data controller, then
 * restores the data path and resets the services afterwards. SetUp redirects the data path and
 * empties the analytics log and the service registry before it creates the two components, steps
 * one frame and loads the game data. A suite that derives from it must run this SetUp first,
 * because bus, dc and data() are usable only after it. Queue() and Earned() flatten the item queue
 * and the analytics log into plain lists that a test can compare with expected ones.
 */
#pragma once
// A running engine on a fake clock with the bus and a data controller over the game's own content
// pack (data/config), a new player record and a fresh persistent folder.
#include "merge/SourcePaths.h"
#include "../engine/TestEngine.h"

#include "board/ItemIcons.h"
#include "engine/Files.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AnalyticsService.h"

#include <string>
#include <tuple>
#include <vector>

namespace progtest {

struct GameFixture : enginetest::EngineFixture {
    game::DataController* dc = nullptr;
    game::MessageManager* bus = nullptr;
    std::filesystem::path savedDataPath;

    void SetUp() override {
        EngineFixture::SetUp();
        // Read before the redirect, since the path is static state that would otherwise carry over
        // into the next test.
        savedDataPath = engine::Files::DataPath();
        engine::Files::SetDataPath(std::filesystem::path(MERGE_SOURCE_DIR) / "data");
        platform::AnalyticsService::Instance().Clear();
        game::ResetServices();
        game::ItemIcons::Register();
        bus = engine::GameObject::Create("Bus")->AddComponent<game::MessageManager>();
        dc = engine::GameObject::Create("DataController")->AddComponent<game::DataController>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->isInitData = true;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Files::SetDataPath(savedDataPath);
        game::ResetServices();
    }

    game::GameData& data() { return dc->GetGameData(); }
    std::vector<std::string> Queue() {
        std::vector<std::string> ids;
        for (const auto& item : data().ListItemInQueue) ids.push_back(item.ID);
        return ids;
    }
    // (currency, amount, source) of every earn event so far.
    static std::vector<std::tuple<std::string, long long, std::string>> Earned() {
        std::vector<std::tuple<std::string, long long, std::string>> out;
        for (const auto& e : platform::AnalyticsService::Instance().Events()) {
            if (e.name != platform::AnalyticsService::kEventEarnVirtualCurrency) continue;
            // Declared inside the loop, so an event without one of the parameters yields an empty
            // string or 0 and not the value of the event before it.
            std::string currency, source;
            long long value = 0;
            for (const auto& p : e.params) {
                if (p.name == platform::AnalyticsService::kParamVirtualCurrencyName) currency = std::get<std::string>(p.value);
                if (p.name == platform::AnalyticsService::kParamItemName) source = std::get<std::string>(p.value);
                if (p.name == platform::AnalyticsService::kParamValue) value = std::get<long long>(p.value);
            }
            out.emplace_back(currency, value, source);
        }
        return out;
    }
};

}  // namespace progtest
