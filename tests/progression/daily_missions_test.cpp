// The daily missions: the counters, the claims of missions and chests (each paid once, whatever the
// clicks), the badge, the panel's ladder and its reset one second before midnight.
#include "GameFixture.h"

#include "engine/ui/Canvas.h"
#include "foundation/Startup.h"
#include "progression/DailyMissionPanel.h"
#include "progression/DailyMissionsController.h"
#include "progression/ProgressionScreens.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Builds a mission with exactly one reward. The amount stays text, as KeyValue carries it, while
// the count to reach is a number.
DailyMissionsData Mission(int id, const std::string& key, const std::string& amount, int count) {
    DailyMissionsData m;
    m.ID = id;
    m.Rewards = {KeyValue(key, amount)};
    m.Count = count;
    return m;
}

// Runs the missions on a fixed set of five in place of the pack's own, at level 7. The ids have
// gaps (2 is absent), so a test can also ask for a mission that is not configured.
struct DailyMissionsTest : progtest::GameFixture {
    DailyMissionsController* model = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        auto m = std::make_unique<DailyMissionsController>(std::vector<DailyMissionsData>{
            Mission(1, "Energy", "10", 1), Mission(3, "Coin", "20", 5), Mission(4, "Gem", "2", 1),
            Mission(5, "Coin", "20", 1), Mission(9, "Energy", "5", 1)});
        // The raw pointer is taken before the move, because the service registry owns the
        // controller from the next line on. It is valid until the base TearDown resets the
        // services.
        model = m.get();
        Service<IDailyMissionsController>::Install(std::move(m));
        data().Level = 7;
        // Builds the day's list and counts the login at the same time, so mission 1 already stands
        // at 1 of 1 and can be claimed in a test without a Count call.
        model->ReSetDailyMissions();
    }
    // Reports single steps through the installed service, so a count past the target is met one
    // action at a time: seven calls on a target of 5 test the stop at the fifth.
    void Count(int id, int times) {
        for (int i = 0; i < times; ++i) Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(id, 1);
    }
    // -99 marks a mission without stored progress. It differs from the 0 of an uncounted mission
    // and from the claimed mark, so a failed check shows which of them it met.
    int P(int id) { return model->Progress(id).value_or(-99); }
    // Returns how often the id is queued, not just whether it is, so a reward paid twice shows up
    // as 2.
    size_t Queued(const std::string& id) {
        const auto q = Queue();
        return static_cast<size_t>(std::count(q.begin(), q.end(), id));
    }
    size_t Events(const std::string& name) {
        size_t n = 0;
        for (const auto& e : platform::AnalyticsService::Instance().Events()) n += e.name == name ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(DailyMissionsTest, CountersStopAtTheirTargetAndIgnoreUnknownAndClaimedMissions) {
    struct Case {
        const char* what;
        int id, times, expected;
    };
    const Case cases[] = {
        {"the login is counted by the reset itself", 1, 0, 1},
        {"Count 5 counted seven times stores 5", 3, 7, 5},
        {"Count 1 is complete after one action", 4, 1, 1},
        {"an action of a mission that was not counted", 9, 0, 0},
    };
    // The cases share one model and build on each other's state. Each uses its own mission, so
    // their order does not matter, but the claim further down needs the case that finished mission
    // 4.
    for (const auto& c : cases) {
        Count(c.id, c.times);
        EXPECT_EQ(P(c.id), c.expected) << c.what;
    }
    Count(2, 3);  // not configured: nothing is stored for it
    EXPECT_FALSE(model->Progress(2));
    // The list still has its five entries, so the unknown id 2 did not add a sixth.
    EXPECT_EQ(data().ListDailyMission.size(), 5u);

    ASSERT_TRUE(model->ClaimMission(4));
    Count(4, 2);
    EXPECT_EQ(P(4), DailyMissionsController::kClaimed) << "a claimed mission ignores further progress";
}

TEST_F(DailyMissionsTest, AMissionPaysOnceWithCoinsTimesTheLevelAndTheStartIsLoggedOnce) {
    // Drops what the set-up logged, so the event counts below come from the claims of this test
    // alone.
    platform::AnalyticsService::Instance().Clear();
    const int gold = dc->Gold();
    EXPECT_FALSE(model->ClaimMission(5)) << "not finished yet";
    Count(5, 1);
    const auto report = model->ClaimMission(5);
    ASSERT_TRUE(report);
    EXPECT_EQ(dc->Gold(), gold + 140) << "Coin 20 at level 7";
    EXPECT_FALSE(model->ClaimMission(5)) << "a second tap pays nothing";
    EXPECT_EQ(dc->Gold(), gold + 140);
    EXPECT_TRUE(Earned().empty()) << "coins of a mission write no earn log";

    const int gems = dc->Gem();
    Count(4, 1);
    ASSERT_TRUE(model->ClaimMission(4));
    // Gems are paid as configured: 2 at level 7, not 14. Only the coin reward above is multiplied
    // by the level.
    EXPECT_EQ(dc->Gem(), gems + 2);
    EXPECT_EQ(Earned(), (std::vector<std::tuple<std::string, long long, std::string>>{{"gem", 2, "gem_earn_dailyMission_4"}}));
    EXPECT_EQ(Events("StartDailyMission"), 1u) << "only the first claim of the day starts the day's log";
    // Four claims were tried and two paid, so the refused ones, unfinished or repeated, log no
    // finish.
    EXPECT_EQ(Events("FinishEachDailyMission"), 2u);

    // The claim is in the save: a reload does not offer it again.
    const GameData saved = GameData::FromJsonText(dc->GetGameData().ToJsonText());
    // Index 3 is mission 5, as the list keeps the configured order 1, 3, 4, 5, 9. The claimed mark
    // is stored as the text -1 in the place of the progress.
    EXPECT_EQ(saved.ListDailyMission[3].Value, "-1");
}

// Walks the ladder in which the first chest needs two claimed missions and the second needs four.
// ClaimableChest gives the number of the chest that may be opened now, counted from 1, with 0 for
// none.
TEST_F(DailyMissionsTest, ChestsAreClaimedInOrderOnlyAndEachOnce) {
    ASSERT_TRUE(model->ClaimMission(1));
    EXPECT_EQ(model->ClaimableChest(), 0) << "one claimed mission opens no chest";
    EXPECT_FALSE(model->ClaimMilestone(1, nullptr));
    Count(4, 1);
    ASSERT_TRUE(model->ClaimMission(4));
    EXPECT_TRUE(model->CheckNotification()) << "a chest waits";

    struct Attempt {
        int chest;
        bool pays;
    };
    // A scripted call for a later chest, the right one, then the same one again (a double tap).
    for (const Attempt a : {Attempt{2, false}, Attempt{0, false}, Attempt{1, true}, Attempt{1, false}, Attempt{2, false}})
        EXPECT_EQ(model->ClaimMilestone(a.chest, nullptr), a.pays) << "chest " << a.chest;
    // Five attempts leave one item of the first chest and none of the second, so the refused
    // attempts queued nothing.
    EXPECT_EQ(Queued("209_4_1"), 1u);
    EXPECT_EQ(Queued("203_7_1"), 0u);
    EXPECT_EQ(model->Milestone(), 1);
    EXPECT_FALSE(model->CheckNotification()) << "off until two more missions are claimed or one is finished";
    Count(5, 1);
    EXPECT_TRUE(model->CheckNotification()) << "a finished mission lights it again";
    ASSERT_TRUE(model->ClaimMission(5));
    EXPECT_FALSE(model->CheckNotification()) << "three claimed: the second chest needs four";
    Count(9, 1);
    ASSERT_TRUE(model->ClaimMission(9));
    EXPECT_EQ(model->ClaimableChest(), 2);

    // A chest whose item the pack lacks stays closed instead of being spent on nothing.
    dc->GetItemDataBase("2_1_1");  // the item records are loaded
    auto& items = *dc->ItemDataBases;
    items.erase(std::remove_if(items.begin(), items.end(), [](const ItemDataBase& r) { return r.ID == "203_7_1"; }), items.end());
    EXPECT_FALSE(model->ClaimMilestone(2, nullptr));
    EXPECT_EQ(model->ClaimableChest(), 2);
    // Copied by value, because push_back may move the vector's storage and a reference into it
    // would then dangle. The record of another item under the missing id is enough for the chest
    // to open.
    ItemDataBase chest = *dc->GetItemDataBase("205_7_1");
    chest.ID = "203_7_1";
    items.push_back(chest);
    EXPECT_TRUE(model->ClaimMilestone(2, nullptr));
    EXPECT_EQ(Queued("203_7_1"), 1u);
}

// Shows that a repeated ask is held back by the time since the last reset and not by the date. The
// ask at 00:00:00 falls on a new date but only one second after the reset, so it changes nothing,
// while the one at 09:00:00 on that same date resets.
TEST_F(DailyMissionsTest, TheDaysMissionsStartOnceAtMidnight) {
    Count(3, 2);
    model->ReSetDailyMissions();  // the panel's and the clock's ask in the same second
    EXPECT_EQ(P(3), 2) << "a second ask at once keeps the day's progress";
    clock->SetLocal(engine::DateTime::Make(2026, 12, 28, 23, 59, 59));
    model->ReSetDailyMissions();
    EXPECT_EQ(P(3), 0) << "at 23:59:59 the next day's missions start";
    // Mission 1 is back at 1 and not 0, because every reset counts the login again.
    EXPECT_EQ(P(1), 1);
    Count(3, 1);
    clock->SetLocal(engine::DateTime::Make(2026, 12, 29, 0, 0, 0));
    model->ReSetDailyMissions();
    EXPECT_EQ(P(3), 1) << "an ask a second after midnight starts nothing more";
    clock->SetLocal(engine::DateTime::Make(2026, 12, 29, 9, 0, 0));
    model->ReSetDailyMissions();
    EXPECT_EQ(P(3), 0) << "a later ask (a loaded save of an earlier day) starts the missions again";
    Count(3, 1);
    // The clock has not moved since the last reset, which would hold back a plain ask. The empty
    // list overrides that, and reading the progress is enough to rebuild it, as no reset is called
    // here.
    data().ListDailyMission.clear();
    EXPECT_EQ(P(1), 1) << "an emptied list is always rebuilt";
}

namespace {
// Adds the screen size and the registered components and screens, which have to be in place before
// a test opens the panel.
struct MissionPanelTest : DailyMissionsTest {
    void SetUp() override {
        DailyMissionsTest::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
    }
    // Steps one frame after opening, so a test looks at the rows only once the panel has been
    // through an update. The result may be null, which the tests assert first.
    DailyMissionPanelController* Open() {
        auto* panel = DailyMissionPanelController::Open();
        eng->Step(0.016);
        return panel;
    }
    // An empty handle counts as off, so a false result means either a hidden object or none at
    // all.
    static bool On(const engine::Handle<engine::GameObject>& go) { return go && go->activeSelf(); }
    // Finds the row by mission id and not by position, because claimed rows move to the end. Empty
    // handles are skipped, and null means that no row shows the mission.
    DailyMissionUIItem* Row(DailyMissionPanelController* panel, int id) {
        for (const auto& h : panel->DailyMissionUIItems)
            if (auto* r = h ? h->GetComponent<DailyMissionUIItem>() : nullptr; r && r->ID == id) return r;
        return nullptr;
    }
};
}  // namespace

TEST_F(MissionPanelTest, RowsShowProgressAndTheLadderOpensTheNextChestOnly) {
    Count(3, 7);
    Count(4, 1);
    ASSERT_TRUE(model->ClaimMission(4));
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->DailyMissionUIItems.size(), 5u);
    auto* coins = Row(panel, 3);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->txtCount->text, "5/5");
    EXPECT_EQ(coins->txtReward->text, "140");
    EXPECT_TRUE(On(coins->btnClaim));
    EXPECT_TRUE(On(coins->iconCash));
    EXPECT_EQ(Row(panel, 4)->txtCount->text, "1/1");
    EXPECT_TRUE(On(Row(panel, 4)->goClaimed));
    // Index 4 is the last place among the five rows.
    EXPECT_EQ(Row(panel, 4)->gameObject().SiblingIndex(), 4) << "the claimed row goes last";
    EXPECT_TRUE(On(Row(panel, 9)->btnFind));

    Row(panel, 1)->OnBtnClaimClick();
    Row(panel, 1)->OnBtnClaimClick();  // a double tap
    // Missions 4 and 1 make two claims. The second tap on row 1 would have made three if it
    // counted.
    EXPECT_EQ(model->ClaimedCount(), 2);
    EXPECT_FLOAT_EQ(panel->imgBar->fillAmount, 0.2f);
    // The lists count from 0 and the click handler from 1, so index 0 here and
    // OnMilestoneRewardClick(1) below mean the same chest.
    EXPECT_TRUE(On(panel->ListCanClaim[0]));
    EXPECT_FALSE(On(panel->List1[0]));
    EXPECT_FALSE(On(panel->ListCanClaim[1]));
    panel->OnMilestoneRewardClick(1);
    panel->OnMilestoneRewardClick(1);
    EXPECT_EQ(Queued("209_4_1"), 1u);
    EXPECT_FALSE(On(panel->ListCanClaim[0]));
    EXPECT_TRUE(On(panel->ListTick[0]));
    EXPECT_FALSE(On(panel->ListTick[1]));
}

TEST_F(MissionPanelTest, ATickWithASecondOrLessLeftStartsTheNextDayOnce) {
    // From 21:58:57 it is 3 seconds to 21:59, one minute more to 22:00 and two hours to midnight,
    // hence 02:01:03.
    EXPECT_EQ(DailyMissionPanelController::CountDownText(DailyMissionPanelController::SecondsToMidnight(
                  GlobalTimer::StampOf(engine::DateTime::Make(2026, 12, 28, 21, 58, 57)))),
              "02:01:03");
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    Count(3, 3);
    clock->SetLocal(engine::DateTime::Make(2026, 12, 28, 23, 59, 59));
    // The date holds whole seconds only, so the 0.4 s added here leaves 0.6 s. That tests the
    // reset on a fraction below one second and not just on exactly one.
    clock->Advance(0.4);
    panel->OnTick();
    EXPECT_EQ(P(3), 0) << "0.6 s before midnight the missions start again";
    EXPECT_EQ(Row(panel, 3)->txtCount->text, "0/5") << "and the rows show it";
    Count(3, 1);
    // Now 0.4 s past midnight. The new progress of 1 has to survive this tick, or players would
    // lose what they did right after the reset.
    clock->Advance(1);
    panel->OnTick();
    EXPECT_EQ(P(3), 1) << "the tick a second later resets nothing";
}
