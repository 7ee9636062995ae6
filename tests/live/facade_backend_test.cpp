// The facade over the real SDK against the local backend serving a week of events: the session,
// the clock offset, the event fetch, the board with our own row, score posts, the profile, gift
// codes and a new login.
#include "../sdk/SdkTestSupport.h"
#include "merge/SourcePaths.h"

#include "engine/Files.h"
#include "foundation/DataController.h"
#include "live/APIController.h"
#include "live/LiveopsController.h"
#include "live/VornLiveBackend.h"

#include <chrono>
#include <fstream>

using namespace game;

namespace {

class FacadeBackendTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // The device clock on real time, so the backend's offset is all there is.
        const double real = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        engine_->fakeClock()->SetUtcOffset(0);
        engine_->fakeClock()->SetLocal(*engine::DateTime::FromEpochSeconds(real));
        const auto seed = dir_->path() / "seed.json";
        std::ofstream(seed) << R"({"serverOffsetSeconds": 300,
          "week": {"rankingHours": 72, "finishedHoursAgo": 20, "collectToday": true, "peers": 5},
          "giftCodes": {"WELCOME": {"giftType": 1, "quota": -1,
            "gift": "{\"PackID\":\"\",\"Price\":0,\"PackName\":\"\",\"Items\":[{\"Key\":\"Gem\",\"Value\":\"50\"}],\"packLifeTime\":0}"}}})";
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed.string());
        savedData_ = engine::Files::DataPath();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        dc_ = engine::GameObject::Create("DataController")->AddComponent<DataController>();
        engine_->Step(0.016);
        dc_->PrepareGameData();
        dc_->GetGameData().Level = 11;
        core_ = MakeCore(backend_->origin());
        api_ = std::make_unique<APIController>(std::make_unique<VornLiveBackend>(), [this] { return engine_->time(); },
                                               [this] { return engine_->clock().UtcNow(); });
        live_ = std::make_unique<LiveopsController>();
    }
    void TearDown() override {
        live_.reset();
        api_.reset();
        engine::Files::SetDataPath(savedData_);
        SdkTest::TearDown();
    }
    std::unique_ptr<sdktest::BackendProcess> backend_;
    std::filesystem::path savedData_;
    DataController* dc_ = nullptr;
    vorn::VornCore* core_ = nullptr;
    std::unique_ptr<APIController> api_;
    std::unique_ptr<LiveopsController> live_;
};

TEST_F(FacadeBackendTest, AWeekOfEventsReachesTheGameThroughTheRealSdk) {
    dc_->GetGameData().PlayerName = "Tester";
    api_->Init();
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return api_->LeaderboardRunningData.has_value(); }, 10));

    EXPECT_NEAR(static_cast<double>(api_->DiffTime), 300, 2);
    EXPECT_EQ(api_->ScoreType(), "TR01");
    EXPECT_TRUE(api_->HasEventRanking);
    EXPECT_FALSE(api_->HasEventRush);
    EXPECT_TRUE(live_->IsInLBEvent());
    ASSERT_TRUE(PumpUntil([this] { return api_->EventFinishData.has_value(); }));
    EXPECT_EQ(api_->EventFinishData->top, 7);
    // The backend's configuration is the development one: its test day shift arrived.
    EXPECT_GE(api_->CheatDay, 0);
    EXPECT_TRUE(live_->IsInCollectEvent());

    const auto& board = *api_->LeaderboardRunningData;
    ASSERT_EQ(board.userDatas.size(), 6u);  // five peers and us, with no points yet
    EXPECT_TRUE(board.hasOwnRow);
    EXPECT_EQ(board.top, 6);
    EXPECT_EQ(dc_->LiveopsData().LBTop, 6);
    EXPECT_EQ(api_->GetReward(1), "{\"Gem\":100,\"Coin\":2000}");

    // A post moves us up at once; the next refresh carries the saved total to the server.
    api_->PostScore(2000);
    EXPECT_EQ(api_->LeaderboardRunningData->top, 1);
    api_->LeaderboardRunningData.reset();
    api_->GetLeaderboardAndPostScore();
    ASSERT_TRUE(PumpUntil([this] { return api_->LeaderboardRunningData.has_value(); }));
    EXPECT_EQ(api_->LeaderboardRunningData->top, 1);
    EXPECT_EQ(api_->LeaderboardRunningData->score, 2000);
    // Our saved name went to the server with the first board.
    EXPECT_EQ(api_->LeaderboardRunningData->userDatas.front().username, "Tester");

    std::string gift;
    api_->RedeemGiftCode("WELCOME", [&](const Pack& p) { gift = p.Items.at(0).Key + p.Items.at(0).Value; }, {});
    ASSERT_TRUE(PumpUntil([&] { return !gift.empty(); }));
    EXPECT_EQ(gift, "Gem50");
    std::string refused;
    api_->RedeemGiftCode("NO-SUCH-CODE", {}, [&](const std::string& e) { refused = e.empty() ? "?" : e; });
    ASSERT_TRUE(PumpUntil([&] { return !refused.empty(); }));

    // A task log before a session waits in the queue; one after goes straight out.
    api_->TrackTask("ta_1", TaskQuestStatus::Done);
    EXPECT_TRUE(api_->listTaskTracking.empty());

    api_->ReLogIn();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }, 10));
}

}  // namespace
