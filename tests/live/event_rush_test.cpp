// The rush event: lanes (the cap, medals, the road), the rivals' order, the reward texts, the
// theme, the panel on a board and the end panel's one claim.
#include "LiveFixture.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "live/EventChest.h"
#include "live/EventPopups.h"
#include "live/EventRush.h"
#include "live/MainMenuEventButtons.h"
#include "progression/RewardPanelController.h"

using namespace game;
using engine::GameObject;

namespace {

// Shown scores clamp to the range 0 to 1000. A reward text counts only when it is a JSON object
// with integer values, so the quoted "100", the array and 1.5 each give an empty list, as do empty
// and malformed texts.
TEST(RushRules, ScoresAreCappedAndUnreadableRewardsGiveNothing) {
    EXPECT_EQ(RushShownScore(1350), 1000);
    EXPECT_EQ(RushShownScore(999), 999);
    EXPECT_EQ(RushShownScore(-5), 0);
    struct Case {
        const char* text;
        size_t entries;
    };
    const Case cases[] = {{R"({"Gem":100,"Coin":2000})", 2}, {"{}", 0}, {"", 0}, {"not json", 0},
                          {R"({"Gem":"100"})", 0}, {R"(["Gem",1])", 0}, {R"({"Gem":1.5})", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseRewardObject(c.text).size(), c.entries) << c.text;
    // The number 100 in the JSON comes back as text, because the entry's Value is a string.
    EXPECT_EQ(ParseRewardObject(R"({"Gem":100})").front().Value, "100");
}

// A known score type decides before the number does: the same 100 gives theme 0 for RU01 and 2 for
// RU03. For the unknown "XX" the number decides, and it wraps, as 15 gives theme 2 but 29 is back
// at 0.
TEST(RushRules, ThemesFollowTheScoreTypeOrTheWeek) {
    EXPECT_EQ(RushThemeIndex("RU01", 100), 0);
    EXPECT_EQ(RushThemeIndex("RU03", 100), 2);
    EXPECT_EQ(RushThemeIndex("XX", 1), 0);
    EXPECT_EQ(RushThemeIndex("XX", 15), 2);
    EXPECT_EQ(RushThemeIndex("XX", 29), 0);
}

// Our own row is dropped first, then the nine left are sorted by name and cut to five. The names
// are pushed in reverse alphabetical order, so picking by rank would give Ivy, Hal, Gus, Fay and
// Eve instead.
TEST(RushRules, NineRivalsOnFiveLanesAreTheFirstFiveByName) {
    LeaderboardData board;
    const char* names[] = {"Ivy", "Hal", "Gus", "Me", "Fay", "Eve", "Dan", "Cal", "Bea", "Ann"};
    for (int i = 0; i < 10; ++i) board.userDatas.push_back({"id", names[i], "1", 100 - i, i + 1, ""});
    board.hasOwnRow = true;
    // Rank 4 points at "Me", the row at index 3. All rows share the same "id", so the id cannot
    // tell ours apart.
    board.top = 4;
    const auto rivals = RushRivals(board, 5);
    std::vector<std::string> shown;
    std::vector<int> ranks;
    for (const auto& r : rivals) {
        shown.push_back(r.userData.username);
        ranks.push_back(r.top);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann", "Bea", "Cal", "Dan", "Eve"}));
    // Rivals keep their rank on the board instead of their place in the list: Ann was pushed last,
    // so she shows first with rank 10.
    EXPECT_EQ(ranks, (std::vector<int>{10, 9, 8, 7, 6}));
}

// Each test starts logged in, with a running rush and a loaded board. The fake backend holds its
// callbacks in lists, so SetUp plays the server: it answers the event request first, and only then
// is there a board request to answer.
struct RushTest : livetest::LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRewardPopup();
        RegisterEventPopups();
        RegisterEventRush();
        RegisterEventChest();
        SetLevel(12);
        data().PlayerName = "Me";
        // The backend reports a rush; its board has us at rank 7 of 9.
        api->Init();
        backend->loggedIn = true;
        api->Tick();
        ASSERT_FALSE(backend->activeRequests.empty());
        auto ev = livetest::Event("rush-1", "RU03", LiveopsController::Stamp(clock->UtcNow()) + 7200);
        // Two bands, rank 1 alone and ranks 2 to 5, leave our rank 7 without a reward. The claim
        // tests need both situations.
        ev.rewards = {{1, 1, R"({"Gem":100,"Coin":2000})"}, {2, 5, R"({"Gem":50})"}};
        backend->activeRequests.back()({ev});
        ASSERT_FALSE(backend->boardAnswers.empty());
        std::vector<vorn::UserData> rows;
        for (const char* n : {"Zed", "Yan", "Xia", "Wes", "Val", "Uma"}) rows.push_back(livetest::Row(n, 900));
        // Six rows stand ahead of ours, which makes us seventh, and only our row is passed with
        // true.
        rows.push_back(livetest::Row("Me", progress().LBPoint, true));
        rows.push_back(livetest::Row("Bob", 10));
        rows.push_back(livetest::Row("Al", 5));
        backend->boardAnswers.back()(rows);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check the
        // board or the rush again.
        ASSERT_TRUE(api->IsLoadedLBData());
        ASSERT_TRUE(live->IsInRushEvent());
    }
    static std::string Text(const engine::Handle<engine::ui::Text>& t) { return t.Get() ? t.Get()->text : "<none>"; }
    static bool Active(const engine::Handle<GameObject>& g) { return g.Get() && g.Get()->activeSelf(); }
};

// The road is 474 units times the capped score over 1000, plus a base of 50. Score 1350 therefore
// gives 524, and the pair 127 and 126, at about 110.2 and 109.7, sits on either side of the length
// where the score text hides.
TEST_F(RushTest, LanesCapTheScoreShowMedalsToRankFiveAndHideTheScoreOnAShortRoad) {
    auto* panel = EventRushPanelController::Open();
    ASSERT_NE(panel, nullptr);
    GameObject* go = panel->lanes.front().Get();
    ASSERT_NE(go, nullptr);
    auto* lane = go->GetComponent<EventRushLaneController>();
    struct Case {
        int rank, score;
        const char* shown;
        float road;
        bool scoreText, gift;
    };
    const Case cases[] = {{1, 1350, "1000", 474 + 50, true, true}, {5, 127, "127", 474 * 0.127f + 50, true, true},
                          {6, 126, "126", 474 * 0.126f + 50, false, false}, {0, 0, "0", 50, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // One lane is initialised again for each case, so Init must also undo the previous look,
        // such as the medal of rank 1 when rank 5 follows.
        lane->Init({c.rank, "R", "2", c.score, ""}, false);
        EXPECT_EQ(Text(lane->txtScore), c.shown);
        ASSERT_NE(lane->road.Get(), nullptr);
        EXPECT_NEAR(lane->road.Get()->transform.sizeDelta.y, c.road, 0.01);
        EXPECT_EQ(lane->txtScore.Get()->gameObject().activeSelf(), c.scoreText);
        EXPECT_EQ(Active(lane->giftBtn), c.gift);
        // The medal index is the rank minus one. Rank 0 gives -1, which matches no index, so all
        // medals must be off; the cast to int keeps that comparison signed.
        for (size_t m = 0; m < lane->medals.size(); ++m) EXPECT_EQ(Active(lane->medals[m]), static_cast<int>(m) == c.rank - 1);
    }
}

TEST_F(RushTest, ThePanelOpensInTheSecondLookWithRivalsByNameAndTheClaimAtTheTarget) {
    auto* panel = EventRushPanelController::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject().name, EventRushPanelController::kTemplate2);  // RU03
    std::vector<std::string> names;
    for (auto& h : panel->lanes) names.push_back(Text(h.Get()->GetComponent<EventRushLaneController>()->txtName));
    // Eight rivals are sorted by name and cut to five, so Xia, Yan and Zed fall off although their
    // 900 points beat Al and Bob.
    EXPECT_EQ(names, (std::vector<std::string>{"Al", "Bob", "Uma", "Val", "Wes"}));
    EXPECT_TRUE(Active(panel->btnPlay));
    EXPECT_FALSE(Active(panel->btnClaim));
    EXPECT_EQ(api->LeaderboardRunningData->reward, "");  // rank 7 has no band

    // Init gets a changed copy, so the controller's own board keeps its score. At 1000 points the
    // claim button replaces the play button.
    LeaderboardData reached = *api->LeaderboardRunningData;
    reached.score = 1000;
    panel->Init(reached);
    EXPECT_FALSE(Active(panel->btnPlay));
    EXPECT_TRUE(Active(panel->btnClaim));
}

TEST_F(RushTest, TheEndClaimPaysOnceAndAClaimWithoutABandLeavesTheRushOpen) {
    const int gem = dc->Gem(), gold = dc->Gold();
    // Rank 7 is outside both bands, so GetReward gives an empty text and hasReward stays false.
    // The click must then neither pay nor mark the rush as ended.
    auto* none = EventRushEndPanelController::Open(EventRushEndPanelController::kTemplate, 7, api->GetReward(7));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->hasReward);
    none->OnClickClaim();
    EXPECT_EQ(dc->Gem(), gem);
    EXPECT_FALSE(progress().IsEndRush);
    EXPECT_TRUE(live->IsInRushEvent());

    auto* first = EventRushEndPanelController::Open(EventRushEndPanelController::kTemplate, 1, api->GetReward(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->txtTop), "1");
    first->OnClickClaim();
    first->OnClickClaim();  // a double tap
    EXPECT_EQ(dc->Gem(), gem + 100);
    EXPECT_EQ(dc->Gold(), gold + 2000);
    // The paid claim sets IsEndRush, and from then on IsInRushEvent is false even though the event
    // itself is still running on the backend.
    EXPECT_TRUE(progress().IsEndRush);
    EXPECT_FALSE(live->IsInRushEvent());
    EXPECT_TRUE(engine::Files::ReadAll(Main()).has_value());  // saved with the claim
    // A second end panel (a reopened popup) pays nothing more.
    auto* again = EventRushEndPanelController::Open(EventRushEndPanelController::kTemplate, 1, api->GetReward(1));
    again->OnClickClaim();
    EXPECT_EQ(dc->Gem(), gem + 100);
}

// Flattens the parameter values of all event_rush events into one list. std::get throws if a value
// is not a string, and the service is shared, so callers clear it before the step they measure.
std::vector<std::string> RushSources() {
    std::vector<std::string> out;
    for (const auto& e : platform::AnalyticsService::Instance().Events())
        if (e.name == "event_rush")
            for (const auto& p : e.params) out.push_back(std::get<std::string>(p.value));
    return out;
}

TEST_F(RushTest, TheEndClaimsPopupOpensTheChestOfTheRanksBand) {
    platform::AnalyticsService::Instance().Clear();
    auto* first = EventRushEndPanelController::Open(EventRushEndPanelController::kTemplate, 1, api->GetReward(1));
    first->OnClickClaim();
    auto* chest = engine::FindObjectOfType<ChestRewardAnimController>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->kind, ChestKind::Rush);
    // The chest needs time to play its opening, so 1.3 seconds are stepped in small frames before
    // its state is read.
    eng->StepFor(1.3, 0.05);
    EXPECT_EQ(chest->skin, "red");
    EXPECT_TRUE(chest->opened);
    EXPECT_EQ(RushSources(), std::vector<std::string>{"reward_threshold_1"});

    // Past the bands: rank 15 is inside the last milestone (20) and reported, 25 is not.
    auto* popup = engine::FindObjectOfType<RewardPanelController>();
    ASSERT_NE(popup, nullptr);
    for (int rank : {15, 25}) {
        platform::AnalyticsService::Instance().Clear();
        // Both ranks get the wooden skin, so only the analytics event tells a rank within the
        // milestones from one past them.
        auto* c = ChestRewardAnimController::Attach(*popup, ChestKind::Rush, rank, {1, 2, 3, 10, 20});
        ASSERT_NE(c, nullptr);
        eng->Step(0.016);
        EXPECT_EQ(c->skin, "wood") << rank;
        EXPECT_EQ(RushSources().size(), rank == 15 ? 1u : 0u) << rank;
    }
}

// The card shows the posted points less those still in flight. With 700 posted and 300 flying it
// reads 400, after 100 land it reads 500, and after 200 more it reads 700.
TEST_F(RushTest, TheCardCountsPostedPointsWhenTheirFlightLands) {
    GameObject* go = engine::Templates::Instantiate(EventRushTaskController::kTemplate);
    ASSERT_NE(go, nullptr);
    auto* card = go->GetComponent<EventRushTaskController>();
    eng->Step(0.016);
    progress().LBPoint = 400;
    card->UpdateData();
    EXPECT_EQ(Text(card->txtPoint), "400/1000");
    // An order posts 300 points and sends them flying; a refresh meanwhile still shows 400.
    progress().LBPoint = 700;
    live->AddRushPointsInFlight(300);
    live->CheckEvent();
    card->UpdateData();
    EXPECT_EQ(Text(card->txtPoint), "400/1000");
    // No UpdateData call follows, so the landing itself has to refresh the card.
    live->OnRushPointsLanded(100);
    EXPECT_EQ(Text(card->txtPoint), "500/1000");
    live->OnRushPointsLanded(200);
    EXPECT_EQ(Text(card->txtPoint), "700/1000");
    EXPECT_NEAR(card->progress->transform.sizeDelta.x, 0.7f * EventRushTaskController::kBarWidth, 0.01);
    live->OnRushPointsLanded(50);  // more landings than flights count nothing extra
    EXPECT_EQ(Text(card->txtPoint), "700/1000");
    // Flights of an earlier screen never land: a new card starts with none in flight.
    live->AddRushPointsInFlight(90);
    GameObject* next = engine::Templates::Instantiate(EventRushTaskController::kTemplate);
    eng->Step(0.016);
    // If the 90 points from before had carried over, the new card would read 610.
    EXPECT_EQ(Text(next->GetComponent<EventRushTaskController>()->txtPoint), "700/1000");
}

TEST_F(RushTest, WithoutABoardThePanelWaitsLoggingInAgainEveryThreeSeconds) {
    backend->loggedIn = false;
    auto* panel = EventRushPanelController::Open();
    ASSERT_NE(panel, nullptr);
    // The count is taken after Open, so only logins started by the waiting panel are measured.
    const int before = backend->relogins;
    panel->Init(std::nullopt);
    EXPECT_TRUE(panel->isLoading());
    EXPECT_TRUE(Active(panel->loading));
    eng->StepFor(7, 0.1);
    EXPECT_EQ(backend->relogins - before, 3);  // at 0, 3 and 6 s
    backend->loggedIn = true;
    // Four seconds outlast the three-second interval, so at least one retry falls after the login
    // succeeds and can end the loading.
    eng->StepFor(4, 0.1);
    EXPECT_FALSE(panel->isLoading());
    EXPECT_FALSE(Active(panel->loading));
}

}  // namespace
