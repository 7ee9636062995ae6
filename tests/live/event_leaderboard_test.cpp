// The ranking panel on a board from the backend: the list, the pinned own row, the rank
// animation since the last look, the loading wait, the end panel's one claim, and the card.
#include "LiveFixture.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "live/EventChest.h"
#include "live/EventLeaderboard.h"
#include "live/RankingRules.h"
#include "live/EventPopups.h"
#include "platform/DeviceInfo.h"
#include "platform/RemoteConfig.h"
#include "progression/RewardPanelController.h"

#include <cmath>

using namespace game;
using engine::GameObject;

namespace {

// Climbs to the topmost parent, so that destroying the result takes away the whole tree the panel
// sits in and not only the panel's own object.
GameObject* RootOfPanel(engine::Component* c) {
    GameObject* root = &c->gameObject();
    while (root->parent()) root = root->parent();
    return root;
}

// Each test starts logged in, with the event lb-1 known and its board requested but not answered.
// Board() gives that answer; a test that does not call it sees the panel and the card without a
// board.
struct RankingTest : livetest::LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRewardPopup();
        RegisterEventPopups();
        RegisterEventLeaderboard();
        RegisterEventChest();
        SetLevel(12);
        data().PlayerName = "Me";
        api->Init();
        // The login has to be in place before the tick, since that tick is expected to send the
        // request for the active events.
        backend->loggedIn = true;
        api->Tick();
        ASSERT_FALSE(backend->activeRequests.empty());
        auto ev = livetest::Event("lb-1", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400);
        // Two reward bands, ranks 1 to 3 and 4 to 10. A rank past 10 has no band.
        ev.rewards = {{1, 3, R"({"Gem":100})"}, {4, 10, R"({"Coin":500})"}};
        backend->activeRequests.back()({ev});
        // Answering with the event must have made the facade ask for its board; Board() needs that
        // pending answer.
        ASSERT_FALSE(backend->boardAnswers.empty());
    }
    // A first look at a board of `rows` rows with us at `rank`.
    void Board(int rows, int rank) {
        // Scores fall with the rank, 1000 - k at rank k, so rank 5 holds 995. The row at `rank` is
        // marked as ours, and a rank outside 1..rows would give a board without us.
        std::vector<vorn::UserData> list;
        for (int k = 1; k <= rows; ++k)
            list.push_back(k == rank ? livetest::Row("Me", 1000 - k, true) : livetest::Row("P" + std::to_string(k), 1000 - k));
        backend->boardAnswers.back()(list);
        // A fatal failure here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(api->IsLoadedLBData());
    }
    static std::string Text(const engine::Handle<engine::ui::Text>& t) { return t.Get() ? t.Get()->text : "<none>"; }
    static bool Shown(const engine::Handle<LeaderboardElementController>& c) { return c.Get() && c.Get()->gameObject().activeSelf(); }
    static bool Active(const engine::Handle<GameObject>& g) { return g.Get() && g.Get()->activeSelf(); }
};

TEST_F(RankingTest, AFirstLookAtRankSevenOfThirtyMovesTheListFromCell25To4In2Point6Seconds) {
    Board(30, 7);
    EXPECT_EQ(progress().LBTop, 30);  // the facade starts the last look at the board's end
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    // The top three stand apart, so 30 rows leave 27 in the list, and rank r sits at index r - 4.
    EXPECT_EQ(panel->items.size(), 27u);  // ranks 4..30
    EXPECT_EQ(panel->items.front().top, 4);
    // The scroll position is the cell less 3. Rank 30 would be cell 27, but the last position that
    // fills the five-row view is 27 - 5 = 22, so the start is held at cell 25. Rank 7 ends at cell
    // 4, position 1.
    EXPECT_EQ(panel->animFromCell, 25);
    EXPECT_EQ(panel->animToCell, 4);
    EXPECT_DOUBLE_EQ(panel->animSeconds, 2.6);
    EXPECT_TRUE(panel->isAnimating());
    EXPECT_TRUE(Active(panel->blocker));
    // During the animation the own row is a separate moving element drawn over the list, still
    // showing the old rank. It goes away, together with the blocker, when the list arrives.
    EXPECT_TRUE(Shown(panel->moving));
    EXPECT_EQ(Text(panel->moving->txtRank), "30");
    EXPECT_NEAR(panel->moving->gameObject().transform.localPosition.y, -160, 0.01);  // the last place
    EXPECT_FLOAT_EQ(panel->scroller->position(), 22);  // cell 25: rank 26 at the top, the last five rows
    // Top three apart, with their own ranks and names.
    EXPECT_EQ(Text(panel->topViews[0]->GetComponent<LeaderboardElementController>()->txtName), "P1");
    EXPECT_EQ(Text(panel->topViews[2]->GetComponent<LeaderboardElementController>()->txtRank), "3");

    // Two seconds fall short of the 2.6 and four are past them, so the checks fall on either side
    // of the end.
    eng->StepFor(2.0, 0.05);
    EXPECT_EQ(progress().LBTop, 30) << "the last look moves only when the animation ends";
    eng->StepFor(2.0, 0.05);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_FLOAT_EQ(panel->scroller->position(), 1);  // cell 4: rank 5 at the top, ours third
    // Third place in the view, two rows above the -160 where the moving row began.
    EXPECT_NEAR(panel->moving->gameObject().transform.localPosition.y, 230, 0.01);
    EXPECT_FALSE(Shown(panel->moving));
    EXPECT_FALSE(Active(panel->blocker));
    EXPECT_EQ(progress().LBTop, 7);
    EXPECT_TRUE(engine::Files::ReadAll(Main()).has_value());  // saved

    // The own row scrolled out of view shows its pinned copy at the edge it left by.
    struct Case {
        float position;
        bool upper, lower;
    };
    // Rank 7 is at index 3. At position 3 it is the top row and still whole, at 3.5 it is cut by
    // the upper edge and the pin takes over. The lower pin never shows here, because position 0
    // already has the row in view.
    for (const Case& c : {Case{0, false, false}, Case{3, false, false}, Case{3.5f, true, false}, Case{10, true, false}}) {
        SCOPED_TRACE(c.position);
        panel->scroller->SetPosition(c.position);
        EXPECT_EQ(Shown(panel->pinUpper), c.upper);
        EXPECT_EQ(Shown(panel->pinLower), c.lower);
    }
    EXPECT_EQ(Text(panel->pinUpper->txtMyName), "Me");
    EXPECT_TRUE(Active(panel->pinUpper->myLook));
}

// Rank 2 belongs to the top three, so the list holds no row of ours that could move or be pinned,
// whatever the scroll position.
TEST_F(RankingTest, RankTwoHasNoPinsAndNoAnimationAndRankTwentyPinsBelowUntilItsRowComesIn) {
    Board(30, 2);
    progress().LBTop = 9;
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_FALSE(Active(panel->blocker));
    EXPECT_FALSE(panel->keepCell);
    for (float p : {0.0f, 5.0f, 20.0f}) {
        panel->scroller->SetPosition(p);
        EXPECT_FALSE(Shown(panel->pinUpper) || Shown(panel->pinLower)) << p;
    }
    eng->StepFor(1, 0.05);
    // The last look is written at the end of the animation; with none, the 9 stays although the
    // rank is 2.
    EXPECT_EQ(progress().LBTop, 9);
    EXPECT_TRUE(Active(panel->topViews[1]->GetComponent<LeaderboardElementController>()->myLook));
    EXPECT_FALSE(Active(panel->topViews[0]->GetComponent<LeaderboardElementController>()->myLook));
}

TEST_F(RankingTest, RowsShowTheirBandsGiftAndOnlyTheOwnRowTheOwnLook) {
    Board(30, 20);
    // The last look equals the rank, so the panel opens at its final position without an
    // animation.
    progress().LBTop = 20;
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    EXPECT_FALSE(panel->isAnimating());
    // Position 14 has rank 18 at the top, which puts rank 20 third in the view, the same place as
    // rank 7 after its animation.
    EXPECT_FLOAT_EQ(panel->scroller->position(), 14);  // cell 17
    int own = 0;
    for (const auto& h : panel->scroller->cells()) {
        // The scroller can hold inactive cells as well, and only the active ones show a rank.
        if (!h->activeSelf()) continue;
        auto* row = h->GetComponent<LeaderboardElementController>();
        ASSERT_NE(row, nullptr);
        const int rank = row->leaderboardElementData.top;
        EXPECT_EQ(row->isMe, rank == 20) << rank;
        own += row->isMe;
        // Milestones 1, 2, 3, 10, 20: ranks past 10 take the fifth gift look (past the last
        // milestone too); only ranks 4..10 have a band and so a gift button.
        EXPECT_EQ(Active(row->gifts[4]), rank > 10) << rank;
        EXPECT_FALSE(Active(row->giftBtn)) << rank;
    }
    // Checked by count as well, since the loop alone would pass if our row were not among the
    // cells.
    EXPECT_EQ(own, 1);
    // The top of the list shows ranks 4 to 8, so rank 20 lies below the view.
    panel->scroller->SetPosition(0);
    EXPECT_TRUE(Shown(panel->pinLower));
    EXPECT_FALSE(Shown(panel->pinUpper));
}

// Loading ends only when both the login and the board are there. Each is supplied in turn to show
// that the login by itself is not enough.
TEST_F(RankingTest, WithoutABoardThePanelWaitsLoggingInAgainEveryThreeSecondsThenShowsIt) {
    backend->loggedIn = false;
    const int before = backend->relogins;
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isLoading());
    // Seven seconds cover the attempts at 0, 3 and 6 s and stop short of the one at 9 s.
    eng->StepFor(7, 0.1);
    EXPECT_EQ(backend->relogins - before, 3);  // at 0, 3 and 6 s
    backend->loggedIn = true;
    eng->StepFor(2, 0.1);
    EXPECT_TRUE(panel->isLoading());  // logged in, no board yet
    Board(12, 5);
    eng->StepFor(2, 0.1);  // the wait ends a second after the login, and 0.2 s after the board
    EXPECT_FALSE(panel->isLoading());
    // Twelve rows less the top three.
    EXPECT_EQ(panel->items.size(), 9u);
}

struct EndCase {
    const char* milestones;
    int top;
    bool offered;
};

TEST_F(RankingTest, TheEndPanelIsOfferedForARankedFinishWhoseMilestonesGoPastFive) {
    // The last milestone decides: 20 is past five, while 5 itself is not. Milestones that cannot
    // be parsed do not stop the offer, but a rank of 0 does, even with good milestones.
    const EndCase cases[] = {{"[1,2,3,10,20]", 4, true}, {"[1,2,5]", 4, false}, {"not json", 4, true},
                             {"[1,2,3,10,20]", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milestones);
        api->EventFinishData = vorn::EventFinishedData{"old-1", c.top, R"({"Gem":30})", c.milestones, {}};
        EXPECT_EQ(live->CanShowEndLeaderboard(), c.offered);
        // Closes whatever this case opened, so the next one starts without a panel.
        // DestroyImmediate is needed for the loop to end, because the search must stop finding the
        // panel at once.
        for (auto* p = engine::FindObjectOfType<LeaderboardEndPanelController>(); p;
             p = engine::FindObjectOfType<LeaderboardEndPanelController>())
            engine::Engine::Get().DestroyImmediate(RootOfPanel(p));
    }
}

// The second tap must not send another claim while the first is unanswered, and the gems come only
// with the backend's answer.
TEST_F(RankingTest, ADoubleTapSendsOneClaimWhichCreditsOnceOnSuccess) {
    const int gem = dc->Gem();
    api->EventFinishData = vorn::EventFinishedData{"old-1", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    auto* panel = engine::FindObjectOfType<LeaderboardEndPanelController>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel->txtTop), "4");
    EXPECT_EQ(Text(panel->txtDescription), "You placed 4 and get the following rewards!");
    panel->OnClickClaim();
    panel->OnClickClaim();
    ASSERT_EQ(backend->claims, (std::vector<std::string>{"old-1"}));
    EXPECT_EQ(dc->Gem(), gem);  // nothing before the backend agrees
    // Each pending claim holds a pair of callbacks, `first` for success and `second` for failure.
    backend->claimAnswers.front().first();
    EXPECT_EQ(dc->Gem(), gem + 30);
    EXPECT_FALSE(api->EventFinishData.has_value());
    EXPECT_TRUE(engine::Files::ReadAll(Main()).has_value());
    backend->claimAnswers.front().first();  // a stray second answer
    EXPECT_EQ(dc->Gem(), gem + 30);
}

// What the analytics heard of an event kind, in order.
std::vector<std::string> Sources(const char* event) {
    std::vector<std::string> out;
    for (const auto& e : platform::AnalyticsService::Instance().Events())
        if (e.name == event)
            for (const auto& p : e.params) out.push_back(std::get<std::string>(p.value));
    return out;
}

// The band is the index of the first milestone not below the rank: for rank 15 that is 20, index
// 4. Rank 25 is past the last one and gives -1, which shares the "wood" skin with band 4. Rank 0
// also gives -1, although the first milestone is above it.
TEST(RewardChest, ARankTakesTheSkinOfTheFirstMilestoneAtOrAboveIt) {
    const std::vector<int> m{1, 2, 3, 10, 20};
    struct Case {
        int rank, band;
        const char* skin;
    };
    for (const Case& c : {Case{1, 0, "red"}, Case{2, 1, "green"}, Case{3, 2, "blue"}, Case{10, 3, "purple"},
                          Case{15, 4, "wood"}, Case{25, -1, "wood"}, Case{0, -1, "wood"}}) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(ChestBandOf(c.rank, m), c.band);
        EXPECT_EQ(ChestSkinOf(ChestBandOf(c.rank, m)), c.skin);
    }
    EXPECT_EQ(ChestBandOf(1, {}), -1);
}

TEST_F(RankingTest, APaidClaimOpensTheChestOfItsBandInTheRewardPopup) {
    api->EventFinishData = vorn::EventFinishedData{"old-1", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    engine::FindObjectOfType<LeaderboardEndPanelController>()->OnClickClaim();
    // Cleared between the tap and the answer, so that only what the paid claim logs is compared
    // below.
    platform::AnalyticsService::Instance().Clear();
    backend->claimAnswers.back().first();
    auto* chest = engine::FindObjectOfType<ChestRewardAnimController>();
    ASSERT_NE(chest, nullptr);
    auto* popup = engine::FindObjectOfType<RewardPanelController>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->pack.Items.size(), 1u);
    eng->Step(0.016);
    EXPECT_EQ(chest->skin, "purple");  // rank 4: the fourth milestone, 10
    EXPECT_EQ(Sources("event_ranking"), std::vector<std::string>{"reward_threshold_4"});
    // The chest is still closed one frame in and opens by itself within the next 1.3 s, with no
    // tap.
    EXPECT_FALSE(chest->opened);
    eng->StepFor(1.3, 0.05);
    EXPECT_TRUE(chest->opened);
    EXPECT_EQ(chest->figure->history(), (std::vector<std::string>{"start", "start_idle", "open"}));
    EXPECT_TRUE(chest->glow->activeSelf());
}

// The booking must not depend on the panel: its whole tree is destroyed while the claim is in
// flight, and the late success still credits the gems, drops the finish and clears the pending id.
TEST_F(RankingTest, AnAnswerThatComesAfterThePanelIsGoneIsStillBookedOnce) {
    const int gem = dc->Gem();
    api->EventFinishData = vorn::EventFinishedData{"old-1", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    auto* panel = engine::FindObjectOfType<LeaderboardEndPanelController>();
    panel->OnClickClaim();
    engine::Engine::Get().DestroyImmediate(RootOfPanel(panel));
    backend->claimAnswers.back().first();
    EXPECT_EQ(dc->Gem(), gem + 30);
    EXPECT_FALSE(api->EventFinishData.has_value()) << "not offered again for a claim the backend paid";
    EXPECT_TRUE(progress().RankingClaimId.empty());
}

TEST_F(RankingTest, AClaimCutShortByAKillIsCreditedOnceWhenTheBackendTookItAndOfferedAgainWhenNot) {
    const int gem = dc->Gem();
    // A fresh start: the record as saved, no claim in flight, the finished events not fetched yet.
    auto killAndRestart = [&] {
        // A panel left open would hold on to the old claim across the restart.
        for (auto* p = engine::FindObjectOfType<LeaderboardEndPanelController>(); p;
             p = engine::FindObjectOfType<LeaderboardEndPanelController>())
            engine::Engine::Get().DestroyImmediate(RootOfPanel(p));
        data() = ReadBack(Main());
        api->rankingClaimInFlight = false;
        api->EventFinishData.reset();
        api->GetListEventRanking(true);
        ASSERT_FALSE(backend->finishRequests.empty());
    };
    api->EventFinishData = vorn::EventFinishedData{"old-1", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    engine::FindObjectOfType<LeaderboardEndPanelController>()->OnClickClaim();
    // The id has to be on disk before the request leaves. Without it a restart could not tell that
    // a claim had been under way.
    EXPECT_EQ(ReadBack(Main()).LiveopsData.RankingClaimId, "old-1") << "written down before it is sent";

    // Killed after the backend took the claim: the backend no longer lists the event.
    killAndRestart();
    EXPECT_EQ(dc->Gem(), gem);
    // An empty list together with a saved claim id means that the backend took the claim, so the
    // 30 gems are credited now, although EventFinishData was reset.
    backend->finishRequests.back()({});
    EXPECT_EQ(dc->Gem(), gem + 30);
    EXPECT_TRUE(ReadBack(Main()).LiveopsData.RankingClaimId.empty());
    // Reading the record back once more shows that the gems and the cleared id were saved
    // together; otherwise another restart could pay twice or not at all.
    data() = ReadBack(Main());
    EXPECT_EQ(dc->Gem(), gem + 30) << "saved with the booking";
    api->GetListEventRanking(true);
    // The same empty list again: with no id pending it must credit nothing.
    backend->finishRequests.back()({});
    EXPECT_EQ(dc->Gem(), gem + 30) << "once";

    // Killed before the claim reached the backend: still listed, so it is only offered again.
    api->EventFinishData = vorn::EventFinishedData{"old-2", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    engine::FindObjectOfType<LeaderboardEndPanelController>()->OnClickClaim();
    killAndRestart();
    // The event is still listed, so the claim did not arrive. The pending id is dropped without a
    // credit, and the gems can come only from a new claim.
    backend->finishRequests.back()({vorn::EventFinishedData{"old-2", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}}});
    EXPECT_EQ(dc->Gem(), gem + 30);
    EXPECT_TRUE(progress().RankingClaimId.empty());
    EXPECT_TRUE(live->CanShowEndLeaderboard());
}

// Blanks around the number and a leading sign are accepted, and 1000000 is the largest value that
// passes. Everything else gives no value, including hex, exponents, fractions and a lone sign, so
// a partly numeric text such as "12a" is not read as 12.
TEST(RankingRulesTyped, TheScoreBoxTakesOnlyABoundedWholeNumber) {
    struct Case {
        const char* typed;
        std::optional<int> score;
    };
    for (const Case& c : {Case{"250", 250}, Case{" 40 ", 40}, Case{"-30", -30}, Case{"+7", 7}, Case{"1000000", 1000000},
                          Case{"1000001", std::nullopt}, Case{"99999999", std::nullopt}, Case{"", std::nullopt},
                          Case{"  ", std::nullopt}, Case{"-", std::nullopt}, Case{"12a", std::nullopt},
                          Case{"1.5", std::nullopt}, Case{"0x10", std::nullopt}, Case{"1e3", std::nullopt},
                          Case{"../1", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ParseTypedScore(c.typed), c.score);
    }
}

TEST_F(RankingTest, TheScoreBoxPostsOnATestDeviceOnlyAndShowsTheBoardAgain) {
    Board(12, 5);
    // Equal to the rank on the board, so no animation runs while the box is used.
    progress().LBTop = 5;
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->scoreInput.Get(), nullptr);
    EXPECT_FALSE(Active(panel->btnTest));
    const int before = progress().LBPoint;
    panel->scoreInput->SetText("500");
    // OnCheat is called directly, past the hidden button, to show that it checks the device
    // itself.
    panel->OnCheat();
    EXPECT_EQ(progress().LBPoint, before) << "not a test device";

    // Listing this device's own id makes it a test device. The panel has to be initialised again
    // for the button to follow.
    platform::RemoteConfig::Instance().SetActiveValues({{"test_ids", R"({"ids":[")" + platform::DeviceInfo::DeviceId() + R"("]})"}});
    panel->Init(api->LeaderboardRunningData);
    EXPECT_TRUE(Active(panel->btnTest));
    panel->scoreInput->SetText("5000");
    panel->OnCheat();
    // Rank 5 of the helper's board has 1000 - 5 = 995 points, and the typed number is added to
    // them, not put in their place.
    EXPECT_EQ(progress().LBPoint, 995 + 5000);  // posted onto the board's own score
    // 5995 points beat the 999 of P1, and the board is re-sorted without a new answer from the
    // backend.
    EXPECT_EQ(api->LeaderboardRunningData->top, 1);  // re-ranked on the device
    EXPECT_EQ(Text(panel->pinUpper->txtRank), "1");  // the board shown again
    // RemoteConfig is a singleton, so without this the device would stay a test device for later
    // tests.
    platform::RemoteConfig::Instance().Reset();
}

// The time is (position + 1) / (view + 1), held within 0 and 1. With five cells in view, position
// 2 gives 3 / 6 = 0.5 and position 0 gives 1 / 6, while -4 and 9 end at the limits.
TEST(RankingRows, ARowsScrollTimeRunsFromAboveTheViewToBelowIt) {
    struct Case {
        float position, time;
    };
    for (const Case& c : {Case{-1, 0}, Case{2, 0.5f}, Case{5, 1}, Case{-4, 0}, Case{9, 1}, Case{0, 1.0f / 6}})
        EXPECT_NEAR(LeaderboardScrollTime(c.position, 5), c.time, 1e-5) << c.position;
    // A view of zero cells gives 0 for any position; the formula alone would end at 1 here.
    EXPECT_EQ(LeaderboardScrollTime(3, 0), 0);
}

// The "scroll" clip is not played over time. Each row holds it at the point given by its place in
// the view, so a row's look depends only on the scroll position.
TEST_F(RankingTest, ListRowsHoldTheirScrollClipAtTheirPlaceInTheView) {
    Board(30, 20);
    progress().LBTop = 20;
    auto* panel = LeaderboardPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    const float view = panel->scroller->ViewCells();
    int checked = 0;
    for (const auto& h : panel->scroller->cells()) {
        if (!h->activeSelf()) continue;
        auto* row = h->GetComponent<LeaderboardElementController>();
        ASSERT_NE(row->animator.Get(), nullptr);
        EXPECT_EQ(row->animator->currentClip(), "scroll");
        EXPECT_NEAR(row->animator->normalizedTime(), LeaderboardScrollTime(row->currentPosition, view), 1e-4);
        ++checked;
    }
    // Makes sure the loop really compared a full view of rows.
    EXPECT_GE(checked, 5);
    // The middle row of the view shows at full size, the edges smaller.
    panel->scroller->SetPosition(10);
    for (const auto& h : panel->scroller->cells()) {
        if (!h->activeSelf()) continue;
        auto* row = h->GetComponent<LeaderboardElementController>();
        // Position 2 is the third of five rows and has a clip time of 0.5, the middle of the clip.
        if (std::abs(row->currentPosition - 2) < 0.01f) {
            EXPECT_NEAR(h->transform.localScale.x, 1, 1e-3);
        }
        if (row->currentPosition < 0.5f) {
            EXPECT_LT(h->transform.localScale.x, 0.97f);
        }
    }
}

TEST_F(RankingTest, AFailedClaimStaysPendingAndAnEmptyRewardCreditsNothingAndDropsTheFinish) {
    const int gem = dc->Gem();
    api->EventFinishData = vorn::EventFinishedData{"old-1", 4, R"({"Gem":30})", "[1,2,3,10,20]", {}};
    ASSERT_TRUE(live->CanShowEndLeaderboard());
    engine::FindObjectOfType<LeaderboardEndPanelController>()->OnClickClaim();
    // The failure callback: nothing is credited and the finish is kept, so the same reward can be
    // offered again.
    backend->claimAnswers.back().second();
    EXPECT_EQ(dc->Gem(), gem);
    EXPECT_TRUE(api->EventFinishData.has_value());
    eng->StepFor(0.5, 0.05);  // the failed panel closes
    EXPECT_EQ(engine::FindObjectOfType<LeaderboardEndPanelController>(), nullptr);
    EXPECT_TRUE(live->CanShowEndLeaderboard()) << "offered again";
    eng->StepFor(0.1, 0.05);

    // Rank 40 lies within the last milestone, 50, so the panel is offered although there is no
    // reward to pay.
    api->EventFinishData = vorn::EventFinishedData{"old-2", 40, "", "[1,2,3,10,50]", {}};
    bool called = false;
    // The panel offered again for old-1 is still open. It has to go first, or the search below
    // could return it instead of the one for old-2.
    for (auto* p = engine::FindObjectOfType<LeaderboardEndPanelController>(); p;
         p = engine::FindObjectOfType<LeaderboardEndPanelController>())
        engine::Engine::Get().DestroyImmediate(RootOfPanel(p));
    ASSERT_TRUE(live->CanShowEndLeaderboard([&] { called = true; }));
    auto* empty = engine::FindObjectOfType<LeaderboardEndPanelController>();
    EXPECT_FALSE(empty->hasReward);
    empty->OnClickClaim();
    // Even with nothing to pay the claim goes to the backend, and its success both drops the
    // finish and runs the callback that was passed with the offer.
    backend->claimAnswers.back().first();
    EXPECT_TRUE(called);
    EXPECT_EQ(dc->Gem(), gem);
    EXPECT_FALSE(api->EventFinishData.has_value());
}

// The card needs the board as well as the running event. UpdateData is called again after the
// board arrives, and the same call that hid the card before now shows it.
TEST_F(RankingTest, TheCardShowsTheRankWhileTheEventRunsWithItsBoard) {
    GameObject* go = engine::Templates::Instantiate(EventLeaderboardTaskController::kTemplate);
    ASSERT_NE(go, nullptr);
    auto* card = go->GetComponent<EventLeaderboardTaskController>();
    card->UpdateData();
    EXPECT_FALSE(go->activeSelf());  // no board yet
    Board(12, 5);
    card->UpdateData();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Text(card->txtTop), "5");
}

// Gems and coins get a readable name, and another reward keeps its raw id. The line breaks stand
// only between the entries, with none after the last.
TEST(RewardTooltip, ListsTheRewardsOneALine) {
    EXPECT_EQ(RewardTooltipController::Describe({{"Gem", "100"}, {"Coin", "2000"}, {"5001_4_2", "1"}}),
              "100 Gems\n2000 Coins\n1 5001_4_2");
}

}  // namespace
