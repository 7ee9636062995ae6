// The achievement event: mission pairs and their progress, the rows' order, the ladder's bar,
// the step claims and the strip card.
#include "LiveFixture.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "engine/ui/Layout.h"
#include "live/EventAchievement.h"
#include "live/EventChest.h"
#include "live/EventCollect.h"
#include "live/EventPopups.h"
#include "progression/RewardPanelController.h"

using namespace game;
using engine::GameObject;

namespace {

TEST(AchievementRules, TheBarFollowsTheBandThePointsAreIn) {
    const std::vector<RewardsThreshold> steps = {{100, {}}, {300, {}}, {600, {}}, {1000, {}}};
    const float a = 1630.0f / 4;
    struct Case {
        int points;
        bool shown;
        float width, mark;
        int step, band, inBand;
    };
    const Case cases[] = {
        {0, true, 39, 0, 0, 100, 0},
        {50, true, 39 + 0.5f * a, 212.215f, 0, 100, 50},
        {400, true, 2 * a + 39 + a / 3, 212.215f, 2, 300, 100},
        {999, true, 3 * a + 39 + 399.0f / 400 * a, 212.215f, 3, 400, 399},
        {1000, false, 0, 746, -1, 0, 0},  // the last step reached: no band
        {5000, false, 0, 746, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const auto bar = AchievementPanelBar(steps, c.points);
        EXPECT_EQ(bar.shown, c.shown);
        if (c.shown) {
            EXPECT_NEAR(bar.width, c.width, 0.01);
        }
        EXPECT_NEAR(bar.pointMark, c.mark, 0.001);
        const auto band = AchievementBandOf(steps, c.points);
        EXPECT_EQ(band.step, c.step);
        EXPECT_EQ(band.band, c.band);
        EXPECT_EQ(band.inBand, c.inBand);
    }
    // No steps configured: nothing divides by zero.
    EXPECT_FALSE(AchievementPanelBar({}, 10).shown);
    EXPECT_EQ(AchievementBandOf({}, 10).step, -1);
}

struct AchievementTest : livetest::LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRewardPopup();
        RegisterEventPopups();
        RegisterEventCollect();
        RegisterEventAchievement();
        RegisterEventChest();
        At(engine::DateTime::Make(2024, 3, 8, 10));  // a Friday: the achievement runs
        SetLevel(8);
        live->eventAchievementConfig.Missions = {{1, 5, 10}, {2, 10, 30}, {3, 2, 10}, {4, 4, 20},
                                                 {5, 500, 10}, {6, 2000, 40}, {7, 10, 10}, {8, 50, 40}};
        live->eventAchievementConfig.RewardThresholds = {{20, {{"Coin", "100"}}}, {50, {{"Gem", "5"}}},
                                                         {90, {{"Coin", "300"}, {"Gem", "10"}}}};
        live->CheckEvent();
        ASSERT_TRUE(live->IsInAchievementEvent());
    }
    std::string Value(int id) {
        auto* e = live->GetAchievementSave(id);
        return e ? e->Value : "<none>";
    }
    static std::string Text(const engine::Handle<engine::ui::Text>& t) { return t.Get() ? t.Get()->text : "<none>"; }
    static bool Active(const engine::Handle<GameObject>& g) { return g.Get() && g.Get()->activeSelf(); }
};

TEST_F(AchievementTest, PlayCountsForBothMissionsOfAPairAndTheToastShowsTheFirstThatTookIt) {
    struct Case {
        const char* what;
        int id, value;
        const char *before1, *before2;
        const char *after1, *after2;
        int toast, toastCount;
    };
    const Case cases[] = {
        {"both take it", 1, 3, "0", "0", "3", "3", 1, 3},
        {"the first stops at its count and still shows (with its tick)", 1, 4, "3", "3", "5", "7", 1, 5},
        {"the first full: the tap fills the second, the first's toast shows", 1, 1, "5", "7", "5", "8", 1, 5},
        {"a claimed first gets nothing, the second shows", 1, 2, "-1", "8", "-1", "10", 2, 10},
        {"both claimed: no toast", 1, 1, "-1", "-1", "-1", "-1", 0, 0},
        {"coins: 500 bought adds 500 to 5 and 6", 5, 500, "0", "0", "500", "500", 5, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        live->GetAchievementSave(c.id)->Value = c.before1;
        live->GetAchievementSave(c.id + 1)->Value = c.before2;
        int count = -99;
        const int toast = live->AddAchievementProgress(c.id, c.value, &count);
        EXPECT_EQ(Value(c.id), c.after1);
        EXPECT_EQ(Value(c.id + 1), c.after2);
        EXPECT_EQ(toast, c.toast);
        if (c.toast) {
            EXPECT_EQ(count, c.toastCount);
        }
    }
    // Outside the event nothing counts.
    SetLevel(3);
    live->CheckEvent();
    live->GetAchievementSave(3)->Value = "0";
    live->OnAddAchievementDataValue(3, 1);
    EXPECT_EQ(Value(3), "0");
}

TEST_F(AchievementTest, RowsSortNearestFirstKeepingTheOrderOfEqualScoresAndClaimsGivePoints) {
    auto* panel = EventAchievementPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    // Scores: reward - percent done; claimed rows last.
    live->GetAchievementSave(1)->Value = "5";   // 10 - 100 = -90, claimable
    live->GetAchievementSave(2)->Value = "0";   // 30
    live->GetAchievementSave(3)->Value = "-1";  // claimed: 1000
    live->GetAchievementSave(4)->Value = "1";   // 20 - 25 = -5
    live->GetAchievementSave(5)->Value = "0";   // 10
    live->GetAchievementSave(6)->Value = "0";   // 40
    live->GetAchievementSave(7)->Value = "0";   // 10: equal to 5, after it
    live->GetAchievementSave(8)->Value = "0";   // 40: equal to 6, after it
    panel->UpdateData();
    auto order = [&] {
        std::vector<int> ids;
        GameObject* rows = panel->EventAchievementElements.front()->parent();
        for (const auto& ch : rows->children())
            if (auto* r = ch->GetComponent<EventAchievementElementController>()) ids.push_back(r->ID);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<int>{1, 4, 5, 7, 2, 6, 8, 3}));
    auto* row1 = panel->EventAchievementElements[0]->GetComponent<EventAchievementElementController>();
    EXPECT_TRUE(Active(row1->btnClaim));
    EXPECT_EQ(Text(row1->txtCount), "5/5");
    row1->OnBtnClaimClick();
    row1->OnBtnClaimClick();  // a claimed row pays once
    EXPECT_EQ(progress().AchievementPoint, 10);
    EXPECT_EQ(Value(1), "-1");
    EXPECT_TRUE(Active(row1->claimed));
    // Claimed rows go last; the two claimed ones keep the order they had.
    EXPECT_EQ(order(), (std::vector<int>{4, 5, 7, 2, 6, 8, 1, 3}));
    // A row short of its count cannot be claimed, even when its button is pressed.
    panel->EventAchievementElements[1]->GetComponent<EventAchievementElementController>()->OnBtnClaimClick();
    EXPECT_EQ(progress().AchievementPoint, 10);
    EXPECT_EQ(Value(2), "0");
    EXPECT_TRUE(engine::Files::ReadAll(Main()).has_value());  // saved with the claim
}

TEST_F(AchievementTest, StepsAreClaimedInOrderOnlyOnceReachedAndKeepThePoints) {
    auto* panel = EventAchievementPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    ASSERT_EQ(panel->rewardThresholds.size(), 3u);
    EXPECT_TRUE(progress().IsShowAchievementTut);
    EXPECT_TRUE(Active(panel->tutorial));
    const int gold = dc->Gold(), gem = dc->Gem();
    progress().AchievementPoint = 10;
    panel->OnClaimThreshold();  // not reached yet
    EXPECT_EQ(progress().AchievementThreshold, 0);
    EXPECT_EQ(dc->Gold(), gold);

    progress().AchievementPoint = 60;  // past the first two steps
    panel->UpdateData();
    auto* m0 = panel->rewardThresholds[0].Get();
    auto* m1 = panel->rewardThresholds[1].Get();
    EXPECT_TRUE(Active(m0->btnClaim));
    EXPECT_FALSE(Active(m1->btnClaim));  // the second waits for the first
    m1->OnClick();                       // a tap on a later marker claims the next step only
    EXPECT_EQ(progress().AchievementThreshold, 1);
    EXPECT_EQ(dc->Gold(), gold + 100);
    EXPECT_EQ(progress().AchievementPoint, 60);  // points are not spent
    EXPECT_TRUE(Active(m0->tick));
    EXPECT_TRUE(Active(m1->btnClaim));
    m1->OnClick();
    EXPECT_EQ(dc->Gem(), gem + 5);
    m1->OnClick();  // the third needs 90
    EXPECT_EQ(progress().AchievementThreshold, 2);
    EXPECT_EQ(Text(panel->txtPoint), "60/90");

    progress().AchievementPoint = 200;
    panel->OnClaimThreshold();
    panel->OnClaimThreshold();  // past the last step there is nothing to claim
    EXPECT_EQ(progress().AchievementThreshold, 3);
    EXPECT_TRUE(live->IsEndAchievement());
}

TEST_F(AchievementTest, AStepOfSeveralRewardsOpensAChestInItsPopup) {
    auto* panel = EventAchievementPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    progress().AchievementPoint = 100;
    panel->OnClaimThreshold();  // one reward: no chest
    EXPECT_EQ(engine::FindObjectOfType<ChestRewardAnimController>(), nullptr);
    panel->OnClaimThreshold();
    panel->OnClaimThreshold();  // the last step pays two: a chest of the best band
    auto* chest = engine::FindObjectOfType<ChestRewardAnimController>();
    ASSERT_NE(chest, nullptr);
    eng->StepFor(1.3, 0.05);
    EXPECT_EQ(chest->kind, ChestKind::Ladder);
    EXPECT_EQ(chest->skin, "red");
    EXPECT_TRUE(chest->opened);
}

TEST_F(AchievementTest, TheArrowsShowOnlyWhereTheMissionsScrollFurther) {
    auto* panel = EventAchievementPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    auto* view = panel->missionScroll.Get();
    ASSERT_NE(view, nullptr);
    // Eight missions in four rows of two fit the view: no arrows at any position.
    for (float p : {0.0f, 0.5f, 1.0f}) {
        panel->OnScrollValueChange(p);
        EXPECT_FALSE(Active(panel->arrowLeft) || Active(panel->arrowRight)) << p;
    }
    // Two rows of four are wider than the view: the arrows show where there is more.
    auto* grid = view->content->GetComponent<engine::ui::GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    grid->constraintCount = 2;
    struct Case {
        float position;
        bool left, right;
    };
    for (const Case& c : {Case{0, false, true}, Case{0.5f, true, true}, Case{1, true, false}}) {
        SCOPED_TRACE(c.position);
        panel->OnScrollValueChange(c.position);
        EXPECT_EQ(Active(panel->arrowLeft), c.left);
        EXPECT_EQ(Active(panel->arrowRight), c.right);
    }
    // A drag or an arrow moves the list, and the arrows follow it.
    view->SetHorizontalNormalizedPosition(0);
    eng->Step(0.016);
    panel->OnClickArrowRight();
    eng->StepFor(0.5, 0.02);
    EXPECT_GT(view->horizontalNormalizedPosition(), 0.4f);
    EXPECT_TRUE(Active(panel->arrowLeft));
}

TEST_F(AchievementTest, TheCardShowsTheBandAndPastTheLastStepZeroOverZeroWithAFullBar) {
    GameObject* go = engine::Templates::Instantiate(EventAchievementTaskController::kTemplate);
    ASSERT_NE(go, nullptr);
    auto* card = go->GetComponent<EventAchievementTaskController>();
    ASSERT_NE(card, nullptr);
    progress().AchievementPoint = 30;
    progress().AchievementThreshold = 1;
    card->UpdateData();
    EXPECT_EQ(Text(card->txtPoint), "10/30");
    EXPECT_NEAR(card->progress.Get()->transform.sizeDelta.x, 367.0f / 3, 0.01);
    EXPECT_TRUE(Active(card->progressLook));

    progress().AchievementPoint = 95;  // every step's points reached, one step unclaimed
    card->UpdateData();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Text(card->txtPoint), "0/0");
    EXPECT_NEAR(card->progress.Get()->transform.sizeDelta.x, 367, 0.01);
    EXPECT_TRUE(Active(card->claimLook));

    progress().AchievementThreshold = 3;  // all claimed: the event is over for the week
    card->UpdateData();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(AchievementTest, AConfigurationWithoutStepsOrMissionsOpensWithoutHarm) {
    live->eventAchievementConfig.RewardThresholds.clear();
    live->eventAchievementConfig.Missions.clear();
    progress().ListAchievement.clear();
    auto* panel = EventAchievementPanelController::Open();
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    panel->OnClaimThreshold();
    EXPECT_EQ(progress().AchievementThreshold, 0);
    EXPECT_EQ(live->AddAchievementProgress(1, 1), 0);
    EXPECT_TRUE(panel->rewardThresholds.empty());
}

}  // namespace
