// The collect event's claim sequence, its widget at the window's end, the event popups' chains and
// the crediting of event rewards.
#include "LiveFixture.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "live/EventCollect.h"
#include "live/EventPopups.h"
#include "platform/AnalyticsService.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"
#include "records/ItemAmountTables.h"

using namespace game;
using engine::DateTime;
using engine::GameObject;

namespace {

// Every test here starts in a running collect event at level 8 with a four-step ladder of 10, 20,
// 30 and 40 points. A claimed step takes its own cost off the points, so the first three steps
// cost 10 + 20 + 30 = 60, not 30.
struct CollectTest : livetest::LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        engine::Files::SetDataPath(MERGE_DATA_DIR);  // the game's templates and items
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRewardPopup();
        RegisterEventCollect();
        RegisterEventPopups();
        // With a zero offset local time and UTC coincide, so the dates in these tests mean the
        // same on either clock.
        clock->SetUtcOffset(0);
        At(DateTime::Make(2024, 3, 5, 10));  // a Tuesday: the collect event runs
        SetLevel(8);
        // The ladder goes in before CheckEvent so that the check already sees these steps. The
        // third step pays two rewards, one of them an item that is worth gold.
        live->eventCollectConfig.RewardThresholds = {{10, {{"Coin", "100"}}},
                                                     {20, {{"Energy", "5"}}},
                                                     {30, {{"Gem", "3"}, {"204_4_1", "1"}}},
                                                     {40, {{"Gem", "1"}}}};
        live->CheckEvent();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on outside
        // the event.
        ASSERT_TRUE(live->IsInCollectEvent());
        // Cleared last, so that whatever the setup logged cannot show up in CollectSources.
        platform::AnalyticsService::Instance().Clear();
    }
    // Flattens the parameter values of the logged "event_collect" events in order. It expects
    // string values; std::get would throw on a parameter of another type.
    std::vector<std::string> CollectSources() const {
        std::vector<std::string> out;
        for (const auto& e : platform::AnalyticsService::Instance().Events())
            if (e.name == "event_collect")
                for (const auto& p : e.params) out.push_back(std::get<std::string>(p.value));
        return out;
    }
    // Counts reward popups over all the scene's roots, adding each root's finds to the same
    // vector. Roots already being destroyed are skipped, so a popup on its way out is not taken
    // for a second one.
    int Popups() const {
        std::vector<RewardPanelController*> found;
        for (const auto& root : engine::Engine::Get().activeScene().roots())
            if (!root->IsDestroying()) root->GetComponentsInChildren(found);
        return static_cast<int>(found.size());
    }
    // Null when no reward popup is open, so check Popups() before using the result.
    RewardPanelController* Popup() const { return engine::FindObjectOfType<RewardPanelController>(); }
};

// Sixty points are used up completely by 10 + 20 + 30, which leaves 0 points and the ladder at
// step 3. The fourth step stays unclaimed.
TEST_F(CollectTest, OneOpeningClaimsEveryStepThePointsReachAndPaysThemInOnePopup) {
    progress().CollectPoint = 60;  // exactly the first three steps
    const int gold = dc->Gold(), gem = dc->Gem();
    auto* panel = EventCollectPanelController::Open(*live);
    ASSERT_NE(panel, nullptr);
    // The claims play out over frames, so the test runs 200 frames of 0.05 s before it looks at
    // the result.
    eng->StepFor(10, 0.05);
    EXPECT_EQ(progress().CollectThreshold, 3);
    EXPECT_EQ(progress().CollectPoint, 0);
    EXPECT_EQ(CollectSources(),
              (std::vector<std::string>{"completed_threshold_1", "completed_threshold_2", "completed_threshold_3"}));
    // Fatal, because Popup() is dereferenced next.
    ASSERT_EQ(Popups(), 1);
    EXPECT_EQ(Popup()->pack.Items.size(), 4u);  // the three lists joined
    // The item 204_4_1 from the third step is credited as gold, by the table's amount for type
    // 204, level 1. That is why the gold expected below is more than the 100 coins of the first
    // step.
    const int goldItem = ItemAmountTables{}.Amount(204, 1).value_or(0);
    EXPECT_EQ(dc->Gold(), gold + 100 + goldItem);
    EXPECT_EQ(dc->Gem(), gem + 3);
    EXPECT_FALSE(panel->claiming());
    EXPECT_TRUE(engine::Files::ReadAll(Main()).has_value());  // the claim saved the record
}

// Nine points are one short of the first step. Opening the panel must then leave points and step
// alone, log nothing and open no reward popup.
TEST_F(CollectTest, PointsShortOfTheStepClaimNothing) {
    progress().CollectPoint = 9;
    ASSERT_NE(EventCollectPanelController::Open(*live), nullptr);
    eng->StepFor(5, 0.05);
    EXPECT_EQ(progress().CollectThreshold, 0);
    EXPECT_EQ(progress().CollectPoint, 9);
    EXPECT_TRUE(CollectSources().empty());
    EXPECT_EQ(Popups(), 0);
}

TEST_F(CollectTest, TheWidgetHidesAtTheWindowsEndAndQueuesTheEndPopup) {
    GameObject* go = engine::Templates::Instantiate(EventCollectTaskController::kTemplate);
    ASSERT_NE(go, nullptr);
    auto* widget = go->GetComponent<EventCollectTaskController>();
    // One frame lets the new widget start up before its state is read.
    eng->Step(0.02);
    ASSERT_TRUE(go->activeSelf());
    progress().CollectPoint = 4;
    // The points go in through the controller, and the widget must pick up 4 + 3 = 7 by itself:
    // nothing here asks it to refresh. Its target is the first step's 10.
    live->AddCollectPoints(3);
    EXPECT_EQ(progress().CollectPoint, 7);
    EXPECT_EQ(widget->point, 7);
    EXPECT_EQ(widget->pointLevel, 10);

    // Two seconds into Thursday, when the window that was open on Tuesday has closed.
    At(DateTime::Make(2024, 3, 7, 0, 0, 2));
    // Ticked by hand, so the widget reacts to the new time without any frames being stepped. The
    // tick both hides it and raises the flag that ShowEventEndPopups reads.
    widget->OnTick();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(live->IsShowEndCollect);
    // The chance stays until the next check; the check turns it off.
    live->CheckEvent();
    EXPECT_EQ(live->CollectSpawnPercent(), 0);
}

TEST_F(CollectTest, WithTheTestSwitchTheWidgetKeepsRunningPastTheEnd) {
    // Settings is a singleton, so the switch outlives the objects of this test and has to be
    // turned off again at its end.
    engine::Settings::Instance().SetString(LiveopsController::kCheatCollect, "true");
    live->CheckEvent();
    GameObject* go = engine::Templates::Instantiate(EventCollectTaskController::kTemplate);
    eng->Step(0.02);
    // Friday, past the end that hides the widget in the test above. Here the same tick must
    // neither hide it nor queue the end popup.
    At(DateTime::Make(2024, 3, 8));
    go->GetComponent<EventCollectTaskController>()->OnTick();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(live->IsShowEndCollect);
    // The checks above are non-fatal, so this runs even when one of them fails.
    engine::Settings::Instance().SetString(LiveopsController::kCheatCollect, "false");
}

TEST_F(CollectTest, EventRewardsAreCreditedWithTheirSourcesAndBadAmountsAreSkipped) {
    const int gold = dc->Gold(), gem = dc->Gem();
    const size_t queued = data().ListItemInQueue.size();
    // Five entries, each with its own outcome: three units of a gold item, a negative and a zero
    // amount that are skipped, 5 gems, and an item amount that is cut to kMaxEventItemUnits queue
    // entries instead of a million.
    LiveopsController::GrantEventRewards({{"204_4_2", "3"}, {"Coin", "-50"}, {"Energy", "0"}, {"Gem", "5"}, {"2001_4_1", "1000000"}},
                                         EventRewardSource::Ranking);
    const int goldItem = ItemAmountTables{}.Amount(204, 2).value_or(0);
    // With an amount of 0 the gold check below would pass without anything being credited.
    ASSERT_GT(goldItem, 0);
    EXPECT_EQ(dc->Gold(), gold + 3 * goldItem);
    EXPECT_EQ(dc->Gem(), gem + 5);
    EXPECT_EQ(data().ListItemInQueue.size(), queued + kMaxEventItemUnits);
    int coinLogs = 0;
    for (const auto& e : platform::AnalyticsService::Instance().Events())
        if (e.name == platform::AnalyticsService::kEventEarnVirtualCurrency)
            for (const auto& p : e.params)
                if (p.value == decltype(p.value){std::string("coin_earn_event_ranking")}) ++coinLogs;
    // One log for each of the three gold units; the skipped -50 coins leave none.
    EXPECT_EQ(coinLogs, 3);
}

TEST_F(CollectTest, TheIntroChainFallsThroughToWhatIsDue) {
    // The collect intro shows once per run; with it seen and nothing else, nothing shows (level 6:
    // below the rush).
    SetLevel(6);
    live->CheckEvent();
    live->ShowEventPopups(0);
    ASSERT_EQ(live->shownPopups.size(), 1u);
    EXPECT_EQ(live->shownPopups[0].kind, "collect_intro");
    // The intro counts as seen after the first call, so a repeat records nothing.
    live->ShowEventPopups(0);
    EXPECT_EQ(live->shownPopups.size(), 1u);
    engine::FindObjectOfType<EventIntroPanelController>()->OnHide();  // its close goes on: nothing else is due
    eng->StepFor(1, 0.05);
    EXPECT_EQ(live->shownPopups.size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<EventIntroPanelController>(), nullptr);

    // Seen intro, no achievement, the ranking teaser due: the teaser, and its close goes on to the rush.
    SetLevel(11);
    At(DateTime::Make(2024, 3, 6, 12));
    live->CheckEvent();
    live->ShowEventPopups(0);
    ASSERT_EQ(live->shownPopups.size(), 2u);
    EXPECT_EQ(live->shownPopups[1].kind, "ranking_teaser");
    EXPECT_TRUE(live->shownPopups[1].isUTC);
    auto* popup = engine::FindObjectOfType<EventIntroPanelController>();
    ASSERT_NE(popup, nullptr);
    // From noon on Wednesday to midnight UTC: 12 * 3600 = 43200 seconds.
    EXPECT_EQ(popup->SecondsLeft(), 12 * 3600);
    popup->OnHide();
    // The next popup is recorded inside OnHide itself, with no frame stepped in between.
    ASSERT_EQ(live->shownPopups.size(), 3u);
    EXPECT_EQ(live->shownPopups[2].kind, "rush_intro");
}

// With both flags set the collect end comes first and the achievement flag waits for the next
// call. Each call uses up the flag it shows, so the third finds nothing to show.
TEST_F(CollectTest, EndPopupsShowOnePerCall) {
    live->IsShowEndCollect = true;
    live->IsShowEndAchievement = true;
    live->ShowEventEndPopups();
    ASSERT_EQ(live->shownPopups.size(), 1u);
    EXPECT_EQ(live->shownPopups[0].kind, "collect_end");
    EXPECT_TRUE(live->IsShowEndAchievement);
    live->ShowEventEndPopups();
    EXPECT_EQ(live->shownPopups.back().kind, "achievement_end");
    live->ShowEventEndPopups();
    EXPECT_EQ(live->shownPopups.size(), 2u);
}

TEST_F(CollectTest, TheThemeFollowsTheWeek) {
    At(DateTime::Make(2024, 3, 12, 10));  // Monday 2024-03-11, day 71: index 2
    live->CheckEvent();
    auto* panel = EventCollectPanelController::Open(*live);
    ASSERT_NE(panel, nullptr);
    eng->Step(0.02);
    auto* theme = panel->gameObject().GetComponentInChildren<EventCollectThemeController>();
    ASSERT_NE(theme, nullptr);
    // The spawned item, the figure's skin and the active theme object all depend on the same week
    // index and have to agree.
    EXPECT_EQ(live->CollectItem(), "2003_4_1");
    EXPECT_EQ(theme->npc->skin, "tako");
    EXPECT_TRUE(theme->themes[2]->activeSelf());
    EXPECT_FALSE(theme->themes[0]->activeSelf());
}

}  // namespace

namespace {

// The two seconds run from the latest OnShow. The shows come half a second apart, so a timer kept
// from the first one would already have run out during the 1.9 s wait below.
TEST_F(CollectTest, ToastsWithinTwoSecondsSlideInOncePulseAndLeaveAfterTheLast) {
    auto* toast = GameObject::Create("Toast")->AddComponent<FloatNotificationController>();
    eng->Step(0.02);
    toast->OnShow(3, 1, 2);
    eng->StepFor(0.5, 0.05);
    toast->OnShow(5, 10, 20);
    eng->StepFor(0.5, 0.05);
    toast->OnShow(9, 20, 20);  // an unknown id keeps the last icon; the target reached shows the tick
    EXPECT_EQ(toast->iconName, "Coin");
    EXPECT_EQ(toast->moves, (std::vector<std::string>{"in", "pulse", "pulse"}));
    // 1.9 s after the last show is still inside the two seconds; the further 0.5 s makes 2.4 and
    // passes them.
    eng->StepFor(1.9, 0.05);
    EXPECT_EQ(toast->moves.size(), 3u);
    eng->StepFor(0.5, 0.05);
    EXPECT_EQ(toast->moves.back(), "out");
    // Back at zero, so the count does not carry over into a later run of toasts.
    EXPECT_EQ(toast->showCount, 0);
}

}  // namespace

namespace {

TEST_F(CollectTest, ClaimingTheLastStepTurnsTheTokensIntoCoinsAndAnEarlierStepLeavesThem) {
    IngameItemData token;
    token.ID = "2002_4_1";
    data().ListItemInQueue.push_back(token);
    progress().CollectPoint = 30;  // the third step of four
    progress().CollectThreshold = 2;
    EventCollectPanelController::Open(*live);
    eng->StepFor(6, 0.05);
    ASSERT_EQ(progress().CollectThreshold, 3);
    // The token is still last in the queue, which also shows that the step's own 204_4_1 was not
    // queued behind it.
    EXPECT_EQ(data().ListItemInQueue.back().ID, "2002_4_1");

    // 45 points against a cost of 40 leave 5, which stay on the record although the ladder is
    // finished.
    progress().CollectPoint = 45;  // the last step, with points to spare
    EventCollectPanelController::Open(*live);
    eng->StepFor(6, 0.05);
    EXPECT_EQ(progress().CollectThreshold, 4);
    EXPECT_EQ(progress().CollectPoint, 5);
    EXPECT_TRUE(live->IsEndCollect());
    // The queue held no 204_4_1 before this claim, so finding one, with no 2002_4_1 left, shows
    // that the token was converted and not just removed.
    EXPECT_NE(std::find_if(data().ListItemInQueue.begin(), data().ListItemInQueue.end(),
                           [](const IngameItemData& i) { return i.ID == "204_4_1"; }),
              data().ListItemInQueue.end());
    EXPECT_TRUE(std::none_of(data().ListItemInQueue.begin(), data().ListItemInQueue.end(),
                             [](const IngameItemData& i) { return i.ID == "2002_4_1"; }));
    // A finished ladder drops no more tokens.
    live->CheckEvent();
    EXPECT_EQ(live->CollectSpawnPercent(), 0);
}

}  // namespace
