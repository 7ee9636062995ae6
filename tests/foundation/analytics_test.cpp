/*
 * Checks which analytics events the logging calls send, and that a device on the content's test
 * list sends fewer of them. Both tests read back what the shared AnalyticsService recorded and
 * clear it before each case, so the events of one case cannot leak into the next.
 */
#include "DataFixture.h"

#include "foundation/FirebaseServiceController.h"
#include "platform/DeviceInfo.h"

#include <fstream>
#include <functional>

using datatest::DataFixture;
using game::FirebaseServiceController;
using platform::AnalyticsParam;

TEST_F(DataFixture, AnalyticsOperationsSendTheirExactEvents) {
    using F = FirebaseServiceController;
    // The events are the full list in sending order, so an empty list means the call must send
    // nothing. The parameters belong to the last event, and leaving them empty skips that check.
    struct Case {
        std::function<void()> call;
        std::vector<std::string> events;
        std::vector<AnalyticsParam> lastParams;
    };
    const Case cases[] = {
        {[] { F::LogCompleteRes(4); }, {}, {}},
        {[] { F::LogJoinRes(2); }, {"Join_Res_2"}, {}},
        {[] { F::LogSpend("coin", 50, "coin_spend_item_buy"); },
         {"Spend_Coin", "spend_virtual_currency"},
         {{"virtual_currency_name", std::string("coin")}, {"value", 50LL}, {"item_name", std::string("coin_spend_item_buy")}}},
        {[] { F::LogEarn("energy", 100, "energy_earn_gem"); }, {"earn_virtual_currency"}, {}},
        {[] { F::LogEarn("gem", 5, "gem_earn_Task"); }, {"Earn_Gem", "earn_virtual_currency"}, {}},
        {[] { F::LogEventBuyItemGem("2_1_1", 3); }, {"buy_item_gem"}, {{"source", std::string("2_1_1")}, {"value", 3.0}}},
        {[] { F::LogFinishEachDailyMission("4"); }, {"FinishEachDailyMission"}, {{"source", std::string("Mission_4")}}},
        {[] { F::LogAdsShow("Ad_Gem"); }, {"ads_show"}, {{"source_ads_show", std::string("Ad_Gem")}}},
        {[] { F::TrackingEventRush("start"); }, {"event_rush"}, {{"source", std::string("start")}}},
        {[] { F::LogEventBoosterUsed("x"); }, {}, {}},
    };
    auto& a = platform::AnalyticsService::Instance();
    for (size_t i = 0; i < std::size(cases); ++i) {
        a.Clear();
        cases[i].call();
        EXPECT_EQ(a.EventNames(), cases[i].events) << "case " << i;
        // Skipping empty expectations also keeps back() away from the cases that send no event at
        // all.
        if (!cases[i].lastParams.empty()) {
            EXPECT_EQ(a.Events().back().params, cases[i].lastParams) << "case " << i;
        }
    }
    // Both results fit first * 10000 + second * 1000 + third: 0 + 1000 + 12 = 1012, and 20000 +
    // 3000 + 4 = 23004.
    EXPECT_EQ(F::ConvertTaskID2Number("0_1_12"), "1012");
    EXPECT_EQ(F::ConvertTaskID2Number("2_3_4"), "23004");
}

TEST_F(DataFixture, TestDevicesSendNoGuideOrAdEvents) {
    // A copy of the content whose "test_ids" the test rewrites.
    const auto content = dir / "content";
    // The copy lies in the test's own folder, so the fixture files shared with other tests stay
    // unchanged.
    std::filesystem::copy(datatest::ContentDir(), content, std::filesystem::copy_options::recursive);
    engine::Files::SetDataPath(content);
    auto* firebase = engine::GameObject::Create("Firebase")->AddComponent<FirebaseServiceController>();
    firebase->isTestMode = true;  // built-in texts only
    auto& a = platform::AnalyticsService::Instance();
    const std::string id = platform::DeviceInfo::DeviceId();
    const struct {
        std::string text;
        bool listed;
    } cases[] = {
        {R"({"ids":["nobody-here"]})", false},
        {R"({"ids":[")" + id + R"("]})", true},
        {R"({"ids":["other",")" + id + R"("]})", true},
        // Only a listed id counts: not an id within a longer one, nor the text around the list.
        {R"({"ids":["x)" + id + R"(y"]})", false},
        {R"({"ids":[],"note":")" + id + R"("})", false},
    };
    for (const auto& [text, listed] : cases) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the new text is in the file
        // before the first log call.
        std::ofstream(content / "config" / "test_ids") << text;
        a.Clear();
        FirebaseServiceController::LogUserGuideByStep("1_game_start");
        FirebaseServiceController::LogAdsView("Ad_Bubble");
        FirebaseServiceController::LogEvent("other");
        // The cases go from unlisted to listed and back within one run, so the static flag must
        // follow the rewritten file in both directions.
        EXPECT_EQ(FirebaseServiceController::isTestDevide, listed);
        // A listed device drops the guide step and the ad view and keeps "other": one event
        // instead of three.
        EXPECT_EQ(a.EventNames().size(), listed ? 1u : 3u);
    }
}
