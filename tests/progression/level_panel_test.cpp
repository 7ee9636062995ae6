// The level panel: the milestone dots, the level view, the level-up hand-over and the milestone claims.
#include "GameFixture.h"

#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/SaveFiles.h"
#include "foundation/SceneController.h"
#include "foundation/Startup.h"
#include "progression/PanelLevelController.h"
#include "progression/ProgressionScreens.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;

namespace {

// Checks the level panel by giving it one level record and at most one milestone, opening it and
// calling its button handlers. The fake advert service answers at once, with or without a reward,
// or holds its answer until the test delivers it. Records must be in place before the panel opens,
// and a test opens another panel after changing them. Results are read from the panel's visible
// parts, the balances, the player's day and, for claims, the save file.
struct EarningAds : IAds {
    bool earn = true;
    bool later = false;  // the answer comes when the test delivers it
    std::vector<std::function<void()>> pending;
    std::vector<std::string> watched;
    void ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed) override {
        // A held answer keeps copies of both callbacks and runs them in the usual order, reward
        // before close. It ignores the earn flag, so a held video pays when delivered.
        if (later) {
            pending.push_back([onEarned, onClosed] {
                if (onEarned) onEarned();
                if (onClosed) onClosed();
            });
            return;
        }
        // The close callback runs even without a reward, as when a player leaves the video early.
        if (earn && onEarned) onEarned();
        if (onClosed) onClosed();
    }
    void OnWatchAdsCompleted(const std::string& placement) override { watched.push_back(placement); }
};

struct LevelPanelTest : progtest::GameFixture {
    EarningAds* ads = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        auto a = std::make_unique<EarningAds>();
        ads = a.get();
        Service<IAds>::Install(std::move(a));
        // Starts without milestones, so a test sees just the one it adds.
        dc->MilestonesDatas.clear();
    }
    // Replaces the whole level list with one record and marks the first `done` tasks as finished:
    // four tasks with 3 done leave the last one open. `done` must not exceed the number of tasks,
    // since it moves an iterator into that list.
    void Level(int level, std::vector<std::string> required, int done) {
        PlayerLevelData record;
        record.Level = level;
        record.TaskRequire = required;
        record.Rewards = std::vector<KeyValue>{{"206_4_1", "1"}};
        record.IconID = "lv" + std::to_string(level);
        dc->PlayerLevelDatas = std::vector<PlayerLevelData>{record};
        data().Level = level;
        data().DoneTasks.assign(required.begin(), required.begin() + done);
    }
    // Replaces the milestone list and also moves the player to that day, so the new milestone is
    // the current one. A test wanting another day sets it afterwards.
    void Milestone(int day, std::vector<int> levels, std::vector<KeyValue> rewards = {{"204_4_1", "2"}}) {
        MilestonesData m;
        m.ID = day;
        m.LevelRequire = std::move(levels);
        m.Rewards = std::move(rewards);
        dc->MilestonesDatas = {m};
        data().Day = day;
    }
    PanelLevelController* Open() {
        auto* panel = PanelLevelController::Open();
        eng->Step(0.016);
        return panel;
    }
    static bool On(const engine::Handle<GameObject>& go) { return go && go->activeSelf(); }
};

}  // namespace

TEST(LevelPanelRulesTest, DotsFractionsAndIconKeys) {
    // The dot compares the milestone's level with the player's: below is passed, equal is current,
    // above is locked.
    EXPECT_EQ(PanelLevelController::DotState(3, 6), MileStoneItemController::kPassed);
    EXPECT_EQ(PanelLevelController::DotState(6, 6), MileStoneItemController::kCurrent);
    EXPECT_EQ(PanelLevelController::DotState(7, 6), MileStoneItemController::kLocked);
    EXPECT_FLOAT_EQ(PanelLevelController::LevelFraction({}, 0), 1);  // nothing required: complete
    EXPECT_FLOAT_EQ(PanelLevelController::LevelFraction({"a", "b", "c", "d"}, 3), 0.75f);
    // A plain name passes through unchanged, while both names with slashes give an empty key.
    EXPECT_EQ(PanelLevelController::IconKey("lv8"), "lv8");
    EXPECT_EQ(PanelLevelController::IconKey("../../etc/passwd"), "");
    EXPECT_EQ(PanelLevelController::IconKey("Task Icon/lv8"), "");
}

TEST_F(LevelPanelTest, AMilestoneNotYetReachedShowsItsDotsAboveTheLevelView) {
    // At level 6, the dots for 3 and 5 are passed (1) and the one for 7 is locked (3), so the
    // milestone cannot be claimed yet.
    Level(6, {"a", "b"}, 0);
    Milestone(2, {3, 5, 7});
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->dotStates, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(panel->mlContain->children().size(), 3u);
    EXPECT_FALSE(panel->milestoneClaimable);
    EXPECT_TRUE(On(panel->GoMilestoneReward));
    EXPECT_TRUE(On(panel->GrayBtnMilestonReward));
    EXPECT_FALSE(On(panel->BtnMilestonReward));
    EXPECT_TRUE(On(panel->GoLevel));
    EXPECT_FALSE(On(panel->GoMileStone));
    EXPECT_EQ(panel->txtDay->text, "2");
    EXPECT_TRUE(panel->txtLevelTitle->gameObject().activeInHierarchy());
    EXPECT_FALSE(panel->txtMilestoneTitle->gameObject().activeInHierarchy());

    // Standing exactly on the required level is not enough: the dot is current (2) and the claim
    // stays closed. The level has to be passed, as with level 6 against 5 in the next test.
    Milestone(2, {5});
    data().Level = 5;
    auto* current = Open();
    EXPECT_EQ(current->dotStates, (std::vector<int>{2}));
    EXPECT_FALSE(current->milestoneClaimable);
}

TEST_F(LevelPanelTest, AClaimableMilestoneShowsTheMilestoneView) {
    Level(6, {"a"}, 0);
    Milestone(1, {5});
    auto* panel = Open();
    EXPECT_TRUE(panel->milestoneClaimable);
    EXPECT_TRUE(On(panel->GoMileStone));
    EXPECT_TRUE(On(panel->BtnMilestonReward));
    EXPECT_FALSE(On(panel->GoLevel));
    EXPECT_EQ(panel->txtMilestoneTitle->text, "Day 1");
    EXPECT_EQ(panel->Contain->children().size(), 1u);
    // The day's title takes the level title's place: the two never show over each other.
    EXPECT_TRUE(panel->txtMilestoneTitle->gameObject().activeInHierarchy());
    EXPECT_FALSE(panel->txtLevelTitle->gameObject().activeInHierarchy());
}

TEST_F(LevelPanelTest, WithoutAMilestoneTheRowHides) {
    Level(6, {"a"}, 0);
    Milestone(1, {5});
    // Set after the milestone helper, which puts the day back to 1. No record exists for day 40.
    data().Day = 40;
    auto* panel = Open();
    EXPECT_FALSE(On(panel->GoMilestoneReward));
    EXPECT_TRUE(On(panel->GoLevel));
}

TEST_F(LevelPanelTest, ThreeOfFourShowsSeventyFivePercentAndADisabledLevelUp) {
    Level(8, {"a", "b", "c", "d"}, 3);
    auto* panel = Open();
    const float full = 700;  // the bar's width in the template
    // Three of four tasks fill 0.75 * 700 = 525.
    EXPECT_FLOAT_EQ(panel->imgProgressBar->transform.sizeDelta.x, 0.75f * full);
    EXPECT_EQ(panel->txtEXP->text, "3/4");
    EXPECT_TRUE(On(panel->GoLevel));
    EXPECT_TRUE(On(panel->GrayBtnLeveUp));
    EXPECT_FALSE(On(panel->GoLevelUp));
    EXPECT_EQ(panel->txtLevelTitle->text, "Level 8");

    Level(8, {"a", "b", "c", "d"}, 4);
    auto* done = Open();
    EXPECT_TRUE(On(done->GoLevelUp));
    EXPECT_FALSE(On(done->GoLevel));
    EXPECT_GT(engine::Tweens::ActiveCount(), 0u);  // the level number pulses
    // Stops partway through the pulse, where the scale differs from its resting value of 1.
    eng->StepFor(0.3, 0.05);
    EXPECT_NE(done->txtLevel->gameObject().transform.localScale.x, 1.0f);

    // Level 4 gets the level-up without adverts, while levels 8 and 9 get the other one.
    Level(4, {"a"}, 1);
    auto* early = Open();
    EXPECT_TRUE(On(early->GOLevelUpNoAds));
    EXPECT_FALSE(On(early->GoLevelUp));

    Level(9, {}, 0);  // nothing required counts as complete
    auto* empty = Open();
    EXPECT_FLOAT_EQ(empty->fraction, 1);
    EXPECT_TRUE(On(empty->GoLevelUp));
}

TEST_F(LevelPanelTest, ALevelPastTheLastRecordShowsMoreLevelsComing) {
    Level(8, {"a"}, 0);
    // The helper sets level 8 along with its record, so the level is raised afterwards to leave it
    // without a record.
    data().Level = 200;
    auto* panel = Open();
    EXPECT_TRUE(On(panel->GoMoreLevels));
    EXPECT_FALSE(On(panel->GoLevel));
    EXPECT_FALSE(On(panel->GoLevelUp));
    EXPECT_FALSE(On(panel->GOLevelUpNoAds));
    EXPECT_FALSE(On(panel->BtnLevelUp));
}

TEST_F(LevelPanelTest, TheDoubledMilestoneCreditsTwiceTheUnitsAndBothClaimsSave) {
    Level(6, {"a"}, 0);
    Milestone(1, {5}, {{"204_4_1", "2"}});
    const int gold = dc->Gold();
    auto* panel = Open();
    panel->OnBtnClaimMilestoneX2Click();
    EXPECT_EQ(dc->Gold(), gold + 4);  // four units of one coin each
    EXPECT_EQ(data().Day, 2);
    EXPECT_EQ(ads->watched, std::vector<std::string>{"MilestoneX2"});
    // Reads the file back from disk, because the day in memory would look right even if the claim
    // had never been saved.
    auto saved = GameData::FromJsonText(*SaveFiles::Read(dir / SaveFiles::kMainFile));
    EXPECT_EQ(saved.Day, 2);

    Milestone(2, {5}, {{"206_4_1", "1"}});
    const int gems = dc->Gem();
    auto* single = Open();
    // One claim moves the day from 2 to 3 and pays one gem. A second that got through would show
    // as day 4 or another gem.
    single->OnBtnClaimMilestoneClick();
    single->OnBtnClaimMilestoneClick();  // the panel is closing: ignored
    EXPECT_EQ(dc->Gem(), gems + 1);
    EXPECT_EQ(data().Day, 3);
    saved = GameData::FromJsonText(*SaveFiles::Read(dir / SaveFiles::kMainFile));
    EXPECT_EQ(saved.Day, 3);
}

TEST_F(LevelPanelTest, AnAdClosedWithoutItsRewardChangesNothing) {
    // The single task is done and the milestone is passed, so both doubled buttons have something
    // to give and the lost reward is the sole reason nothing changes.
    Level(6, {"a"}, 1);
    Milestone(1, {5});
    ads->earn = false;
    auto* panel = Open();
    const int gold = dc->Gold();
    panel->OnBtnClaimMilestoneX2Click();
    panel->OnBtnLevelUpx2Click();
    EXPECT_EQ(dc->Gold(), gold);
    EXPECT_EQ(data().Day, 1);
    EXPECT_EQ(dc->x2Rewards, 1);
    EXPECT_TRUE(ads->watched.empty());
}

TEST_F(LevelPanelTest, ARefusedRoomLoadResetsTheDoubledChoice) {
    Level(6, {"a"}, 1);
    auto* scenes = GameObject::Create("Scenes")->AddComponent<SceneController>();
    eng->Step(0.016);
    scenes->isLoading = true;  // a change is running: the load would be ignored
    auto* panel = Open();
    panel->OnBtnLevelUpx2Click();
    // A value of 1 means no doubling. Left at 2, it would double a later level-up whose video was
    // never watched. The view is not reported either, although the video was earned.
    EXPECT_EQ(dc->x2Rewards, 1);
    EXPECT_TRUE(ads->watched.empty());
}

// A level-up tapped while the doubled level-up's video runs goes ahead once; the video's late answer
// then neither loads the room again nor leaves the doubling set.
TEST_F(LevelPanelTest, ALateVideoAnswerAfterTheLevelUpChangesNothing) {
    Level(6, {"a"}, 1);
    auto* scenes = GameObject::Create("Scenes")->AddComponent<SceneController>();
    eng->Step(0.016);
    ads->later = true;
    auto* panel = Open();
    // Must exist before the taps, since the scene changes are counted from the log.
    engine::LogCapture log;
    panel->OnBtnLevelUpx2Click();
    panel->OnBtnLevelUpClick();
    panel->OnBtnLevelUpClick();  // a second tap
    // Stops the running load and clears its flag by hand, so the scene controller would accept
    // another change. From here the panel alone can turn the late answer away.
    scenes->StopAllRoutines();
    scenes->isLoading = false;  // the room has loaded
    ASSERT_EQ(ads->pending.size(), 1u);
    ads->pending[0]();
    int loads = 0;
    // Each matching line adds one, so a second load, from the repeated tap or the late video,
    // would give 2.
    for (const auto& line : log.Lines()) loads += line.find("scene change to Decoration") != std::string::npos;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(dc->x2Rewards, 1);
    EXPECT_TRUE(ads->watched.empty());
}
