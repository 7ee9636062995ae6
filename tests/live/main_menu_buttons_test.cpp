// The main screen's event buttons: which show, their countdowns and rank texts, the teaser day's
// "coming soon", the ended and claimed texts, and the dots.
#include "LiveFixture.h"

#include "engine/Engine.h"
#include "foundation/ToolHelper.h"
#include "live/MainMenuEventButtons.h"

using namespace game;
using engine::GameObject;

namespace {

// Puts a bare hierarchy of four event buttons under one MainMenuEventButtons component and drives
// it from a fake clock and a scripted backend. SetUp leaves the collect and the achievement
// running, and ServerEvent starts a rush or ranking by answering the active-events request and
// then the board request. The tests change the stored progress or the window ends, let CheckEvent
// decide what shows, and let UpdateCountdowns rewrite the labels. The outcome is read from active
// flags, label texts and the end-popup flags on the live controller, so nothing is rendered or
// clicked.
struct ButtonsTest : livetest::LiveFixture {
    MainMenuEventButtons* buttons = nullptr;
    GameObject *collect = nullptr, *lb = nullptr, *rush = nullptr, *achievement = nullptr;
    GameObject *lbRank = nullptr, *rushRank = nullptr;
    GameObject *collectDot = nullptr, *rushDot = nullptr, *achievementDot = nullptr;

    void SetUp() override {
        LiveFixture::SetUp();
        clock->SetUtcOffset(7 * 3600);  // local and UTC differ, so a wrong clock shows
        At(engine::DateTime::Make(2024, 3, 5, 10));  // a Tuesday: the collect runs
        SetLevel(12);
        live->eventCollectConfig.RewardThresholds = {{10, {{"Coin", "100"}}}, {20, {{"Gem", "1"}}}};
        live->eventAchievementConfig.RewardThresholds = {{30, {{"Coin", "100"}}}};
        live->eventAchievementConfig.Missions = {{1, 5, 10}, {2, 3, 10}};
        live->CheckEvent();  // builds the week; later checks keep the dates the tests set
        // The achievement runs at the week's end; here it runs alongside the collect.
        live->AchievementStartTime = live->LocalNow() - 3600;
        // Ending a day from now gives the achievement time left, so no test meets its end by
        // accident.
        live->AchievementEndTime = live->LocalNow() + 86400;
        live->CheckEvent();
        ASSERT_TRUE(live->IsInCollectEvent() && live->IsInAchievementEvent());
        GameObject* root = GameObject::Create("Events");
        // Builds one button, hidden at first, so a test that finds it active knows the component
        // switched it on. The countdown label goes straight into the handle passed in. The ranking
        // passes nullptr because it has no dot.
        auto make = [&](const char* name, engine::Handle<engine::ui::Text>& time, GameObject** dot) {
            GameObject* b = GameObject::Create(name, root);
            b->SetActive(false);
            time = engine::Handle<engine::ui::Text>(GameObject::Create("Time", b)->AddComponent<engine::ui::Text>());
            if (dot) *dot = GameObject::Create("Dot", b);
            return b;
        };
        // The component has to exist before the buttons, because make writes each label into one
        // of its handles.
        auto* m = root->AddComponent<MainMenuEventButtons>();
        collect = make("Collect", m->txtEventCollectTime, &collectDot);
        lb = make("Ranking", m->txtEventLBTime, nullptr);
        rush = make("Rush", m->txtEventRushTime, &rushDot);
        achievement = make("Achievement", m->txtEventAchievementTime, &achievementDot);
        lbRank = GameObject::Create("Rank", lb);
        rushRank = GameObject::Create("Rank", rush);
        m->txtLBTop = engine::Handle<engine::ui::Text>(GameObject::Create("Top", lbRank)->AddComponent<engine::ui::Text>());
        m->txtRushTop = engine::Handle<engine::ui::Text>(GameObject::Create("Top", rushRank)->AddComponent<engine::ui::Text>());
        m->goBtnEventCollect = engine::Handle<GameObject>(collect);
        m->goBtnEventLB = engine::Handle<GameObject>(lb);
        m->goBtnEventRush = engine::Handle<GameObject>(rush);
        m->goBtnEventAchievement = engine::Handle<GameObject>(achievement);
        m->goEventCollectNotif = engine::Handle<GameObject>(collectDot);
        m->goEventRushNotif = engine::Handle<GameObject>(rushDot);
        m->goEventAchievementNotif = engine::Handle<GameObject>(achievementDot);
        buttons = m;
        // The tests read the buttons right after live->CheckEvent or ServerEvent without calling
        // the component, so the live code has to reach this very instance.
        ASSERT_EQ(MainMenuEventButtons::Current(), m);
    }
    static std::string Text(const engine::Handle<engine::ui::Text>& t) { return t.Get() ? t.Get()->text : "<none>"; }
    // The plain clock without api->DiffTime. A test that sets a server offset has to add it
    // itself.
    double Utc() const { return clock->UtcNow(); }
    // The backend reports a rush (or ranking) ending in `seconds` and answers its board with us at
    // rank 4 of 5.
    void ServerEvent(const std::string& type, double seconds) {
        // The order matters: the Tick after the login issues the active-events request, and only
        // its answer brings the board request that is answered next.
        api->Init();
        backend->loggedIn = true;
        api->Tick();
        // A failed ASSERT leaves only this helper, not the calling test. It still has to stand
        // before back(), which is undefined on an empty list.
        ASSERT_FALSE(backend->activeRequests.empty());
        backend->activeRequests.back()({livetest::Event("ev-1", type, LiveopsController::Stamp(Utc()) + seconds)});
        ASSERT_FALSE(backend->boardAnswers.empty());
        data().PlayerName = "Me";
        // Our row carries the points stored at the moment of the call, so a test that wants
        // another score on the board must set LBPoint first. It is sent fourth, below 700 and
        // above 0.
        backend->boardAnswers.back()({livetest::Row("A", 900), livetest::Row("B", 800), livetest::Row("C", 700),
                                      livetest::Row("Me", progress().LBPoint, true), livetest::Row("D", 0)});
        ASSERT_TRUE(api->IsLoadedLBData());
    }
};

TEST_F(ButtonsTest, TheRankingTeaserSaysComingSoonThenTheRunningEventShowsItsRankAndCountdown) {
    // The start is moved to one hour ahead, inside the 24 hours in which the teaser shows. The
    // ranking has not begun, so there is no rank to display.
    live->LBStartTime = Utc() + 3600;
    live->LBEndTime = Utc() + 3600 + 86400;
    live->CheckEvent();
    EXPECT_TRUE(lb->activeSelf());
    EXPECT_EQ(Text(buttons->txtEventLBTime), "Coming soon");
    EXPECT_FALSE(lbRank->activeSelf());

    // The backend's event replaces the teaser window with one that is already running, which
    // brings out the rank.
    ServerEvent("TR01", 7200);
    EXPECT_TRUE(buttons->isInLBEvent);
    EXPECT_TRUE(lb->activeSelf());
    EXPECT_TRUE(lbRank->activeSelf());
    EXPECT_EQ(Text(buttons->txtLBTop), "4");
    // The fake clock has not moved since the event was reported, so all 7200 s remain: 2 hours and
    // 0 minutes.
    buttons->UpdateCountdowns();
    EXPECT_EQ(Text(buttons->txtEventLBTime), "2h 0m");
}

TEST_F(ButtonsTest, AClaimedRushSaysCompletedAndStopsItsCountdown) {
    ServerEvent("RU01", 7200);
    ASSERT_TRUE(buttons->isInRushEvent);
    EXPECT_EQ(Text(buttons->txtRushTop), "4");
    // The window still has its full 7200 s, so this flag alone must take the rush off the screen.
    progress().IsEndRush = true;
    buttons->CheckEvent();
    EXPECT_FALSE(buttons->isInRushEvent);
    EXPECT_EQ(Text(buttons->txtEventRushTime), "Completed");
    EXPECT_FALSE(rush->activeSelf());  // the button stays only while the reward is unclaimed
    live->RushEndTime = Utc() - 5;  // the countdown has stopped: no end popup is queued
    buttons->UpdateCountdowns();
    EXPECT_EQ(Text(buttons->txtEventRushTime), "Completed");
    EXPECT_FALSE(live->IsShowEndRush);
}

TEST_F(ButtonsTest, DotsLightWhenAStepOrAMissionCanBeClaimed) {
    // collectStep counts the collect steps already claimed and so is the index of the next one.
    // Each mission entry pairs a mission number with its progress, both as text, where -1 means
    // claimed.
    struct Case {
        const char* what;
        int collectPoint, collectStep, lbPoint, achievementPoint;
        std::vector<KeyValue> missions;
        bool collectDot, rushDot, achievementDot;
    };
    // Missions 1 and 2 need 5 and 3, so 4 and 2 are both short. In the third row one collect step
    // is claimed, so 19 is measured against 20 and not 10, while mission 1 at 5 lights the
    // achievement dot without any points. The last row must neither count a claimed mission nor
    // trip over a number or progress that does not parse.
    const Case cases[] = {
        {"nothing reached", 9, 0, 999, 29, {{"1", "4"}, {"2", "2"}}, false, false, false},
        {"steps reached", 10, 0, 1000, 30, {}, true, true, true},
        {"second step short", 19, 1, 1350, 0, {{"1", "5"}}, false, true, true},
        {"claimed mission and bad entries", 0, 0, 0, 0, {{"1", "-1"}, {"x", "9"}, {"2", "y"}}, false, false, false},
    };
    // SetUp starts only the collect and the achievement; the rush dot needs a running rush as
    // well.
    ServerEvent("RU01", 7200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        progress().CollectPoint = c.collectPoint;
        progress().CollectThreshold = c.collectStep;
        progress().LBPoint = c.lbPoint;
        progress().AchievementPoint = c.achievementPoint;
        progress().ListAchievement = c.missions;
        // Every row overwrites all five progress fields first, so no row depends on the one before
        // it.
        buttons->CheckEventNotif();
        EXPECT_EQ(collectDot->activeSelf(), c.collectDot);
        EXPECT_EQ(rushDot->activeSelf(), c.rushDot);
        EXPECT_EQ(achievementDot->activeSelf(), c.achievementDot);
    }
}

TEST_F(ButtonsTest, APassedLastStepSaysCompletedWithoutADot) {
    progress().CollectThreshold = 2;  // both steps claimed
    // 500 points lie far above both steps (10 and 20), so only the claimed count can keep the dot
    // dark.
    progress().CollectPoint = 500;
    progress().AchievementThreshold = 1;
    progress().AchievementPoint = 500;
    buttons->CheckEvent();
    EXPECT_FALSE(collect->activeSelf());
    EXPECT_FALSE(collectDot->activeSelf());
    EXPECT_EQ(Text(buttons->txtEventCollectTime), "Completed");
    EXPECT_FALSE(achievement->activeSelf());
    EXPECT_FALSE(achievementDot->activeSelf());
    EXPECT_EQ(Text(buttons->txtEventAchievementTime), "Completed");
    // Five seconds past the end would queue the popup for a running event. Here the completed
    // ladder has already taken the event out of the countdown.
    live->CollectEndTime = live->LocalNow() - 5;
    buttons->UpdateCountdowns();
    EXPECT_FALSE(live->IsShowEndCollect);  // an ended event has no end popup
}

TEST_F(ButtonsTest, CountdownsRunOnTheirClocksAndHideTheButtonBelowZero) {
    ServerEvent("RU01", 7200);
    api->DiffTime = 300;  // the server is 5 minutes ahead
    // With the server 300 s ahead the rush still has 7200 - 300 = 6900 s, so both events count as
    // running before their ends are moved.
    buttons->CheckEvent();
    ASSERT_TRUE(buttons->isInCollectEvent && buttons->isInRushEvent);
    // Collect on the local clock, rush on UTC plus the offset; half a second over still shows zero.
    live->CollectEndTime = live->LocalNow() - 0.5;
    // The time left is -0.5 s. If the offset were ignored it would be 299.5 s and the label would
    // not show zero.
    live->RushEndTime = Utc() + 300 - 0.5;
    buttons->UpdateCountdowns();
    // The expected text comes from the same formatter, so the test pins the value zero and not its
    // wording.
    EXPECT_EQ(Text(buttons->txtEventCollectTime), ToolHelper::GetTextTime(0, false));
    EXPECT_EQ(Text(buttons->txtEventRushTime), ToolHelper::GetTextTime(0, false));
    EXPECT_TRUE(collect->activeSelf());
    EXPECT_TRUE(rush->activeSelf());
    EXPECT_FALSE(live->IsShowEndCollect || live->IsShowEndRush);

    // A whole second over is the first point tested at which the button goes. Hiding it, clearing
    // the running flag and queuing the end popup happen in the same update.
    live->CollectEndTime = live->LocalNow() - 1;
    live->RushEndTime = Utc() + 300 - 1;
    buttons->UpdateCountdowns();
    EXPECT_FALSE(collect->activeSelf());
    EXPECT_FALSE(rush->activeSelf());
    EXPECT_FALSE(buttons->isInCollectEvent || buttons->isInRushEvent);
    EXPECT_TRUE(live->IsShowEndCollect);
    EXPECT_TRUE(live->IsShowEndRush);
}

TEST_F(ButtonsTest, TheCollectTestSwitchQueuesNoEndPopup) {
    buttons->CheckEvent();
    // Set after the check, so the collect is already running normally and only the countdown meets
    // the switch. The button still hides as in the test above; just the popup is left out.
    live->IsCheatShowCollect = true;
    live->CollectEndTime = live->LocalNow() - 2;
    buttons->UpdateCountdowns();
    EXPECT_FALSE(collect->activeSelf());
    EXPECT_FALSE(live->IsShowEndCollect);
}

}  // namespace
