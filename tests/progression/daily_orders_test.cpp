// The daily timed orders: the choice and the climb through the sets, the caps, the countdown and its
// warning, the time-out, the load of expired orders and the claim, on the fixture's fake clock with
// the game's random source seeded.
#include "GameFixture.h"

#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/GlobalTimer.h"
#include "foundation/SaveFiles.h"
#include "foundation/Startup.h"
#include "progression/DailyTasksManager.h"
#include "progression/DailytaskUIController.h"
#include "progression/NewTaskUIController.h"
#include "progression/ProgressionScreens.h"
#include "progression/TutorialSteps.h"
#include "progression/Tutorials.h"
#include "progression/UIController.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;

namespace {

// Builds an order record with one hour to finish it and unlock level 1 unless told otherwise. In
// these tests the middle number of the id spells group and set, so 1_112_2 belongs to group 1, set
// 12, but both are also passed as fields and must be kept in step by hand.
DailyGameTask Daily(const std::string& id, int group, int set, std::vector<KeyValue> needs, std::vector<KeyValue> rewards = {{"Coin", "10"}},
                    int limit = 3600, int unlock = 1) {
    DailyGameTask d;
    d.GameTask.TaskID = id;
    d.GameTask.CompleteCondition = std::move(needs);
    d.GameTask.Rewards = std::move(rewards);
    d.GameTask.BoardConfig = -1;
    d.ItemType = group;
    d.SetNo = set;
    d.TimeLimit = limit;
    d.LevelUnlock = unlock;
    return d;
}

// Runs the daily orders with the real manager, timer and main UI, but with boards and order lists
// emptied. Each test fills ListDailyGameTask with its own few records, then gives orders with
// chosen ages and lets the manager or the stepped engine act on them.
struct DailyTest : progtest::GameFixture {
    DailyTasksManager* manager = nullptr;
    // Hides the engine fixture's clock of the same name. In this suite clock is the game's own
    // timer, so the tests move time by stepping the engine and age orders through their stamps.
    GlobalTimer* clock = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        RegisterTutorials();  // the information popup's first close opens one
        // The manager picks at random among fitting orders; a fixed seed makes each run draw the
        // same sequence.
        engine::Random::Instance().Seed(38);
        auto m = std::make_unique<DailyTasksManager>();
        manager = m.get();
        Service<IDailyTasksManager>::Install(std::move(m));
        manager->PrepareGameData();
        clock = GameObject::Create("Clock")->AddComponent<GlobalTimer>();
        engine::Templates::Instantiate(UIController::kTemplate);
        // A step of zero seconds gives the new objects a frame without letting any order time
        // pass.
        eng->Step(0);
        // Cleared only after the load and the first frame, so whatever those put on the boards or
        // in the order lists is gone when a test starts.
        data().IIDOnBoard.clear();
        data().IIDOnBoard1.clear();
        data().CurrentTasks.clear();
        data().ListCurrentDailyTasks.clear();
        dc->ListGameCurrentTasks.clear();
        dc->CurrentBoard = 0;
        // Level 10 lies above the default unlock level of 1 and below 95, where the lower cap on
        // current orders ends.
        data().Level = 10;
    }
    long long Now() const { return static_cast<long long>(clock->GetUnixTimeStampNow()); }
    std::vector<KeyValue>& Current() { return data().ListCurrentDailyTasks; }
    std::vector<std::string> CurrentIds() {
        std::vector<std::string> ids;
        for (const auto& e : Current()) ids.push_back(e.Key);
        return ids;
    }
    // Stores the order with the stamp of its start, ago seconds in the past. With a limit of 3600,
    // an ago of 3598 leaves two seconds, and 3600 or more means that it has expired.
    void Give(const std::string& id, long long ago) { Current().emplace_back(id, std::to_string(Now() - ago)); }
    // Registers the order in both places that hold main orders, the id list in the save and the
    // controller's list of full records, so the two agree.
    void MainOrder(const std::string& id, std::vector<KeyValue> needs) {
        GameTask t;
        t.TaskID = id;
        t.CompleteCondition = std::move(needs);
        t.BoardConfig = -1;
        data().CurrentTasks.push_back(id);
        dc->ListGameCurrentTasks.emplace_back(t);
    }
    // Places an item on the first board's list in row 0. Tests pass a different x for each item so
    // that no two share a cell.
    void Put(const std::string& id, int x) { data().IIDOnBoard.emplace_back(id, Point(x, 0)); }
    // Creates the strip of order cards and fills it between two frames. Call it after Give and
    // Put, since the tests read the cards as soon as it returns.
    NewTaskUIController* Strip() {
        GameObject* go = engine::Templates::Instantiate(NewTaskUIController::kTemplate);
        auto* strip = go->GetComponent<NewTaskUIController>();
        eng->Step(0.016);
        strip->SetUpData();
        eng->Step(0.016);
        return strip;
    }
    // Null when the strip has no card for the id or when the card is not one of a daily order.
    DailytaskUIController* Card(NewTaskUIController* strip, const std::string& id) {
        return dynamic_cast<DailytaskUIController*>(strip->GetNewTaskUIItemController(id));
    }
};

}  // namespace

TEST(DailyRulesTest, CountdownTextsHaveUnboundedMinutes) {
    const std::vector<std::pair<long long, std::string>> cases{
        {605, "10:05"}, {65, "01:05"}, {3, "00:03"}, {3600, "60:00"}, {599, "09:59"}, {0, "00:00"}, {-4, "00:00"}, {7325, "122:05"}};
    // Minutes are not folded into hours: 7325 seconds are 122 minutes and 5 seconds, shown as
    // 122:05. A negative rest shows as 00:00.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DailyTasksManager::FormatTime(seconds), text) << seconds;
    EXPECT_EQ(DailyTasksManager::ParseStamp("123"), 123);
    EXPECT_EQ(DailyTasksManager::ParseStamp("x"), 0);  // a damaged stamp times out at once
}

TEST_F(DailyTest, FinishingClimbsAndTimingOutFallsWithinOneToTwelve) {
    // Only sets 1, 2, 5, 6, 11 and 12 have records, enough for a step up and down in the middle
    // and for both ends. Set 12 has two, so a choice within one set is covered too.
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"2_1_1", "1"}}), Daily("1_102_1", 1, 2, {{"2_1_2", "1"}}),
                                  Daily("1_105_1", 1, 5, {{"2_1_3", "1"}}), Daily("1_106_1", 1, 6, {{"2_1_4", "1"}}),
                                  Daily("1_111_1", 1, 11, {{"2_1_5", "1"}}), Daily("1_112_1", 1, 12, {{"2_1_6", "1"}}),
                                  Daily("1_112_2", 1, 12, {{"2_1_7", "1"}})};
    struct Case {
        std::string from;
        bool done;
        std::vector<std::string> to;  // any of these
    };
    const std::vector<Case> cases{{"1_112_1", true, {"1_112_1", "1_112_2"}}, {"1_101_1", false, {"1_101_1"}},
                                  {"1_105_1", true, {"1_106_1"}},            {"1_106_1", false, {"1_105_1"}},
                                  {"1_111_1", true, {"1_112_1", "1_112_2"}}, {"1_102_1", false, {"1_101_1"}}};
    for (const auto& c : cases) {
        Current().clear();
        Give(c.from, 100);
        // True moves the group one set up, false one set down, and the ends hold: a finished set
        // 12 draws from set 12 again, and a timed-out set 1 stays at set 1.
        manager->ResetDailyTask1Type(c.from, c.done);
        ASSERT_EQ(Current().size(), 1u) << c.from;
        EXPECT_NE(std::find(c.to.begin(), c.to.end(), Current()[0].Key), c.to.end()) << c.from << " -> " << Current()[0].Key;
        // The order was given with a stamp 100 seconds old, so equality with the present time
        // proves a new stamp even where the same id comes back.
        EXPECT_EQ(Current()[0].Value, std::to_string(Now())) << "a fresh time";
    }
    // No order at the next set: the group leaves the list until a re-check gives it set 1 again.
    Current().clear();
    Give("1_102_1", 100);
    // Set 2 leads to set 3, which has no record in this list.
    manager->ResetDailyTask1Type("1_102_1", true);
    EXPECT_TRUE(Current().empty());
    manager->CheckNewDailyUnlock();
    EXPECT_EQ(CurrentIds(), std::vector<std::string>{"1_101_1"});
}

TEST_F(DailyTest, TheCapsAreEqualityTestsOnSixBelowLevel95AndTwelve) {
    manager->ListDailyGameTask.clear();
    // Thirteen groups, one more than the higher cap, so that the case with twelve current orders
    // still has a group it could add.
    for (int g = 1; g <= 13; ++g)
        manager->ListDailyGameTask.push_back(Daily("1_" + std::to_string(g) + "01_1", g, 1, {{"2_1_1", "1"}}));
    struct Case {
        int level, current, eligible;
        size_t after;
    };
    // Eligible groups are limited through their unlock levels.
    const std::vector<Case> cases{{10, 6, 9, 6}, {10, 5, 8, 8}, {10, 7, 9, 9}, {95, 6, 9, 9}, {95, 12, 13, 12}, {10, 0, 3, 3}};
    for (const auto& c : cases) {
        // An unlock level of 999 is above both levels used here, so exactly the first c.eligible
        // groups qualify.
        for (int g = 1; g <= 13; ++g) manager->ListDailyGameTask[static_cast<size_t>(g - 1)].LevelUnlock = g <= c.eligible ? 1 : 999;
        data().Level = c.level;
        Current().clear();
        for (int g = 1; g <= c.current; ++g) Give("1_" + std::to_string(g) + "01_1", 10);
        // The cap is compared with the count before anything is added. At level 10, six current
        // orders stay six although nine groups qualify, but five grow to eight, past the cap, and
        // seven grow to nine. At level 95 six is no limit any more, and twelve is.
        manager->CheckNewDailyUnlock();
        EXPECT_EQ(Current().size(), c.after) << "level " << c.level << ", " << c.current << " current of " << c.eligible;
    }
}

TEST_F(DailyTest, TheChoiceAvoidsKindsTheMainOrdersLackAndPrefersTheFirstFeedingReward) {
    // The main order lacks a "3_1_2" (none on the boards): set-1 orders needing family 3 are out.
    MainOrder("0_9_1", {{"3_1_2", "1"}});
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"3_1_1", "1"}}), Daily("1_101_2", 1, 1, {{"2_1_1", "1"}}),
                                  Daily("1_201_1", 2, 1, {{"2_1_2", "1"}}), Daily("1_201_2", 2, 1, {{"2_1_3", "1"}}, {{"3_1_2", "1"}}),
                                  Daily("1_201_3", 2, 1, {{"2_1_4", "1"}}, {{"3_1_2", "1"}})};
    // The choice is random, so a single round could give the expected ids by luck; eight rounds
    // make a wrong candidate likely to show.
    for (int round = 0; round < 8; ++round) {
        manager->ResetDailyTask();
        // In group 1 the order that needs family 3 is out, which leaves 1_101_2. In group 2 both
        // 1_201_2 and 1_201_3 reward the lacking 3_1_2, and the first in the list wins each time.
        EXPECT_EQ(CurrentIds(), (std::vector<std::string>{"1_101_2", "1_201_2"}));
    }
    // Once the boards hold the item, nothing is lacking and the family-3 order may come.
    Put("3_1_2", 1);
    bool sawIt = false;
    // The family-3 order is now only possible, not certain, so the loop draws up to 40 times and
    // stops at the first hit.
    for (int round = 0; round < 40 && !sawIt; ++round) {
        manager->ResetDailyTask();
        sawIt = Current()[0].Key == "1_101_1";
    }
    EXPECT_TRUE(sawIt);
}

TEST_F(DailyTest, ALoadReplacesEveryExpiredOrderAlsoAfterOneWasRemovedAndDropsUnknownIds) {
    manager->ListDailyGameTask = {Daily("1_103_1", 1, 3, {{"2_1_1", "1"}}), Daily("1_201_1", 2, 1, {{"2_1_2", "1"}}),
                                  Daily("1_202_1", 2, 2, {{"2_1_3", "1"}}), Daily("1_301_1", 3, 1, {{"2_1_4", "1"}})};
    Give("1_103_1", 4000);  // expired; no set 2 in its group: removed
    Give("9_999_9", 10);    // no record
    Give("1_202_1", 3600);  // expired exactly now: back to set 1
    Give("1_301_1", 3599);  // one second left
    // The first order is removed and not replaced, and the second goes as well. A walk that
    // stepped over the neighbour of a removed entry would miss one of the orders behind them.
    manager->CheckDailyTaskTimeOut();
    // The replacement takes the place of the expired order, so the list keeps its sequence, and
    // the order with one second left is untouched.
    EXPECT_EQ(CurrentIds(), (std::vector<std::string>{"1_201_1", "1_301_1"}));
    EXPECT_EQ(Current()[0].Value, std::to_string(Now()));
}

TEST_F(DailyTest, TheCountdownWarnsAt29SecondsUnlessTheOrderCanBeClaimed) {
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"2_1_1", "1"}}, {{"Coin", "10"}}, 600),
                                  Daily("1_201_1", 2, 1, {{"2_1_2", "1"}}, {{"Coin", "10"}}, 600)};
    Put("2_1_2", 1);  // the second order can be claimed
    // Both orders run 600 seconds and are 570 old, so they start with the same 30 seconds left and
    // differ only in whether they can be claimed.
    Give("1_101_1", 600 - 30);
    Give("1_201_1", 600 - 30);
    auto* strip = Strip();
    auto* open = Card(strip, "1_101_1");
    auto* ready = Card(strip, "1_201_1");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(open->timeText->text, "00:30");
    // At 30 seconds there is no warning yet; the tick to 29 below has to bring it.
    EXPECT_FALSE(open->unHappy);
    eng->StepFor(1.0, 0.05);  // one tick of the clock
    EXPECT_EQ(open->timeText->text, "00:29");
    EXPECT_TRUE(open->unHappy);
    EXPECT_TRUE(open->Pulsing());
    EXPECT_TRUE(open->ClockIcon->GetBool("warning"));
    EXPECT_EQ(open->customerFigure->CurrentAnimation(), "frustrating");
    // The claimable card counts down like the other, so the missing warning comes from its state
    // and not from a stopped clock.
    EXPECT_EQ(ready->timeText->text, "00:29");
    EXPECT_FALSE(ready->unHappy);
    EXPECT_FALSE(ready->Pulsing());
    EXPECT_FALSE(ready->ClockIcon->GetBool("warning"));
}

TEST_F(DailyTest, AtZeroTheOrderIsReplacedAndItsNewCardComesAboutThreeSecondsLater) {
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"2_1_1", "1"}}), Daily("1_102_1", 1, 2, {{"2_1_2", "1"}}),
                                  Daily("1_101_2", 1, 1, {{"2_1_3", "1"}})};
    // Leaves two seconds, so the two-second run below just reaches zero.
    Give("1_102_1", 3600 - 2);
    auto* strip = Strip();
    // A handle turns empty when its object is destroyed, so the test can ask afterwards whether
    // the card is gone. A raw pointer would dangle.
    engine::Handle<DailytaskUIController> card(Card(strip, "1_102_1"));
    ASSERT_TRUE(card);
    eng->StepFor(2.0, 0.05);
    EXPECT_FALSE(card);
    ASSERT_EQ(Current().size(), 1u);
    const std::string next = Current()[0].Key;
    // The timed-out order falls from set 2 to set 1, which has two records here, so either may
    // come.
    EXPECT_TRUE(next == "1_101_1" || next == "1_101_2") << next;
    // The order is already in the list while its card is still to come, so code that looks up a
    // card in this gap has to expect null.
    EXPECT_EQ(strip->GetNewTaskUIItemController(next), nullptr);
    eng->StepFor(3.1, 0.05);
    ASSERT_NE(Card(strip, next), nullptr);
    // About three seconds of the full hour have passed by the time the card appears: 3600 - 3 =
    // 3597 seconds, or 59:57.
    EXPECT_EQ(Card(strip, next)->timeText->text, "59:57");  // its time runs from the replacement
}

TEST_F(DailyTest, AClaimInTheLastSecondStillCreditsAndClimbs) {
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"2_1_1", "2"}}, {{"Coin", "25"}, {"204_4_1", "1"}}),
                                  Daily("1_102_1", 1, 2, {{"2_1_2", "1"}})};
    Put("2_1_1", 1);
    Put("2_1_1", 2);
    // An item that the order does not need. It has to be on the board still after the claim.
    Put("2_1_5", 3);
    Give("1_101_1", 3600 - 1);
    auto* strip = Strip();
    engine::Handle<DailytaskUIController> card(Card(strip, "1_101_1"));
    // The order needs two of 2_1_1 and both lie on the board, so the card has to be ready to claim
    // from the start.
    ASSERT_TRUE(card && card->isFinish);
    const int gold = dc->Gold();
    card->OnBtnFinishClick();
    // Booked at once, before any animation: items gone, rewards in, next set given, saved.
    EXPECT_EQ(dc->CountItem("2_1_1"), 0);
    // Coin brings 25 and the reward 204_4_1 one more, so the gold rises by 26 within the click.
    EXPECT_EQ(dc->Gold(), gold + 25 + 1);
    EXPECT_EQ(CurrentIds(), std::vector<std::string>{"1_102_1"});
    eng->StepFor(3.0, 0.05);  // the countdown passes zero meanwhile
    EXPECT_FALSE(card);
    // Read again after the old deadline has passed: the time-out must neither pay a second time
    // nor drop the group from set 2 back to set 1.
    EXPECT_EQ(dc->Gold(), gold + 25 + 1);
    EXPECT_EQ(CurrentIds(), std::vector<std::string>{"1_102_1"});
    // A flag left on would show that the claim's animation never finished its clean-up.
    EXPECT_FALSE(UIController::Instance()->animating);
    EXPECT_EQ(dc->CountItem("2_1_5"), 1);
    // The saved record holds the claim.
    const auto saved = SaveFiles::Read(dc->dataPath);
    ASSERT_TRUE(saved);
    const GameData record = GameData::FromJsonText(*saved);
    ASSERT_EQ(record.ListCurrentDailyTasks.size(), 1u);
    EXPECT_EQ(record.ListCurrentDailyTasks[0].Key, "1_102_1");
}

TEST_F(DailyTest, TheInfoPopupClosesOnceAndRecordsItsTutorialFlagOnce) {
    manager->ListDailyGameTask = {Daily("1_101_1", 1, 1, {{"2_1_1", "1"}})};
    Give("1_101_1", 10);
    auto* strip = Strip();
    Card(strip, "1_101_1")->OnBtnInfoClick();
    eng->Step(0.016);
    auto* popup = engine::FindObjectOfType<InfoDailyTaskController>();
    ASSERT_NE(popup, nullptr);
    popup->OnHide();
    // Closing is not immediate, so a second call can reach a popup that is still on its way out.
    // It must not record the flag twice.
    popup->OnHide();
    EXPECT_EQ(std::count(data().Tutorials.begin(), data().Tutorials.end(), "tut_dailyTask_2"), 1);
    eng->StepFor(0.3, 0.05);
    EXPECT_EQ(engine::FindObjectOfType<InfoDailyTaskController>(), nullptr);

    // The first close opened the daily orders' tutorial, pointing at the card; its tap ends it
    // with game time running again. A later close opens nothing.
    auto tutorial = [] { return engine::Engine::Get().activeScene().FindRoot("Tutorialtut_dailyTask_2"); };
    // The helper looks the tutorial up by name on each use and keeps no pointer, because the
    // object is destroyed during this test.
    ASSERT_NE(tutorial(), nullptr);
    eng->StepFor(1.0, 0.05);
    engine::GameObject* tap = tutorial()->Find("Steps/Daily/Interact");
    EXPECT_TRUE(tap->activeSelf());
    // Game time stands still while the tutorial waits for its tap, yet the engine goes on
    // stepping. Steps that counted in game time would never end here.
    EXPECT_EQ(engine::Engine::Get().timeScale(), 0);
    tutorial()->Find("Steps/Daily")->GetComponent<GreetingTutorialState>()->OnClickChangeState();
    eng->StepFor(1.0, 0.05);
    // Accepts an object that is marked for destruction but not removed yet, as well as none.
    EXPECT_TRUE(!tutorial() || tutorial()->IsDestroying());
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
    // The flag is in the record by now, so this second round of opening and closing the popup must
    // not start the tutorial again.
    Card(strip, "1_101_1")->OnBtnInfoClick();
    eng->Step(0.016);
    engine::FindObjectOfType<InfoDailyTaskController>()->OnHide();
    eng->StepFor(0.5, 0.05);
    EXPECT_TRUE(!tutorial() || tutorial()->IsDestroying());
}
