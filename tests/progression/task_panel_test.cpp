// The order list and the order detail panel: the rows' order and buttons, and the detail claim
// (booked and saved in one step, re-tested when it starts, currency keys as amounts, the furniture
// skin, the follow-up tutorial).
#include "GameFixture.h"

#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/SaveFiles.h"
#include "foundation/Startup.h"
#include "progression/ProgressionScreens.h"
#include "progression/TaskDetailPanel.h"
#include "progression/TaskPanelController.h"
#include "progression/UIController.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;
using Earn = std::tuple<std::string, long long, std::string>;

namespace {

// Records what the panels ask of the decoration service instead of acting on it, so a test can
// compare whole call lists, order and repeats included.
struct Room : IDecorationService {
    std::vector<std::pair<int, int>> skins;
    std::vector<std::string> details, focused;
    void SetDecorationSkin(int id, int skin, bool task) override {
        // Calls with task false leave no trace, so the size of skins counts only the skins applied
        // on behalf of an order.
        if (task) skins.emplace_back(id, skin);
    }
    void ShowTaskDetail(const GameTask& t) override { details.push_back(t.TaskID); }
    void FocusTask(const GameTask& t) override { focused.push_back(t.TaskID); }
};

struct Banner : IAds {
    int hidden = 0;
    void HideBannerAds() override { ++hidden; }
};

struct TaskPanelTest : progtest::GameFixture {
    // Borrowed: SetUp moves the objects into the Service registry, which then owns them. These
    // pointers are good only while those installs stand.
    Room* room = nullptr;
    Banner* ads = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        auto r = std::make_unique<Room>();
        room = r.get();
        Service<IDecorationService>::Install(std::move(r));
        auto a = std::make_unique<Banner>();
        ads = a.get();
        Service<IAds>::Install(std::move(a));
        // Empties both boards and every order list, so the counts the tests expect come only from
        // what Put and Current add.
        data().IIDOnBoard.clear();
        data().IIDOnBoard1.clear();
        data().CurrentTasks.clear();
        data().DoneTasks.clear();
        dc->ListGameCurrentTasks.clear();
        data().Level = 9;
    }
    // Builds an order without rewards, furniture or unlock requirements; a test that needs them
    // sets them afterwards. With empty needs there is no item condition left to meet.
    static GameTask Order(const std::string& id, std::vector<KeyValue> needs, int type = 0) {
        GameTask t;
        t.TaskID = id;
        t.TaskType = type;
        t.CompleteCondition = std::move(needs);
        t.BoardConfig = -1;
        return t;
    }
    // Keeps two lists in step: the saved ids and the full orders held by dc. It appends, so a test
    // that sets up orders twice has to clear both first.
    void Current(const std::vector<GameTask>& orders) {
        for (const auto& o : orders) {
            data().CurrentTasks.push_back(o.TaskID);
            dc->ListGameCurrentTasks.emplace_back(o);
        }
    }
    // Items lie along row 0, so each item in a test needs its own x to have its own cell.
    void Put(const std::string& id, int x) { data().IIDOnBoard.emplace_back(id, Point(x, 0)); }
    // Reads the order of the child objects, which is what the player sees, rather than the order
    // of the data behind them.
    std::vector<std::string> Rows(TaskPanelController* list) {
        std::vector<std::string> ids;
        for (const auto& child : list->TaskContent->children())
            if (auto* row = child->GetComponent<TaskItemController>()) ids.push_back(row->gameTask.TaskID);
        return ids;
    }
    TaskPanelController* List() {
        auto* list = TaskPanelController::Open();
        eng->Step(0.016);
        return list;
    }
};

}  // namespace

// The expected rows follow from moving each finishable or type 4 row to the front as it is met.
// From a, b, c that gives a, then b a, then c b a; from c, a, b it gives c, then c a, then b c a.
TEST_F(TaskPanelTest, RowsAreMovedUpInListOrderFinishableOnesAndTypeFourOnes) {
    Put("2_1_1", 1);
    const GameTask a = Order("0_9_1", {{"3_1_5", "1"}});   // open
    const GameTask b = Order("0_9_2", {{"2_1_1", "1"}});   // can be finished
    GameTask c = Order("0_9_3", {}, 4);                     // level-gated, level not reached
    // Asks for level 12 while the fixture sets 9, so this row can rise only because of its type
    // and not because it is finishable.
    c.UnlockRequirements = {{"2", "12"}};
    struct Case {
        std::vector<GameTask> orders;
        std::vector<std::string> rows;
    };
    for (const auto& k : {Case{{a, b, c}, {"0_9_3", "0_9_2", "0_9_1"}}, Case{{c, a, b}, {"0_9_2", "0_9_3", "0_9_1"}}}) {
        data().CurrentTasks.clear();
        dc->ListGameCurrentTasks.clear();
        Current(k.orders);
        auto* list = List();
        EXPECT_EQ(Rows(list), k.rows);
        // Removes the list at once rather than at the end of a frame, so the next pass opens its
        // own list with no old rows about.
        engine::Engine::Get().DestroyImmediate(&list->gameObject());
    }
}

TEST_F(TaskPanelTest, ATypeFiveRowFinishesOnItsLevelWhileTheDetailClaimWaitsForTheRest) {
    GameTask gated = Order("0_9_5", {}, 5);
    // Key 1 names an order that must be done, key 2 a level. Level 9 equals the fixture's level,
    // so the level part just holds while the order part fails.
    gated.UnlockRequirements = {{"1", "0_8_1"}, {"2", "9"}};  // 0_8_1 not done
    Current({gated});
    auto* list = List();
    auto* row = list->GetTaskItemController("0_9_5");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->BtnFinish->activeSelf());
    EXPECT_FALSE(row->BtnGo->activeSelf());
    EXPECT_EQ(row->txtTaskDes->text, "Level 9");
    // The row's finish button does not claim: it asks the decoration service to show the order's
    // detail, and the claim is decided there.
    row->OnBtnFinishClick();
    EXPECT_EQ(room->details, std::vector<std::string>{"0_9_5"});

    auto* panel = TaskDetailPanel::Spawn(gated);
    ASSERT_NE(panel, nullptr);
    eng->Step(0.016);
    // The same order gets the opposite answer here, because the panel also counts the undone
    // 0_8_1. It offers play instead of claim.
    EXPECT_FALSE(panel->claimBtn->activeSelf());
    EXPECT_TRUE(panel->playBtn->activeSelf());
    EXPECT_TRUE(panel->levelCondition->activeSelf());
}

TEST_F(TaskPanelTest, TheDetailClaimBooksCreditsAppliesTheSkinAndSavesAtOnce) {
    Put("2_1_1", 1);
    Put("2_1_1", 2);
    Put("2_1_1", 3);
    GameTask order = Order("0_9_1", {{"2_1_1", "2"}});
    order.Rewards = {{"204_4_2", "2"}, {"Coin", "7"}, {"Gem", "2"}};
    order.FunitureID = "1_107_3";
    GameTask twoParts = Order("0_9_2", {});
    twoParts.FunitureID = "1_108";
    Current({order, twoParts});
    // The level decides what the coin entry 204_4_2 is worth; at level 2 it is 3 a unit, which the
    // gold total below relies on.
    data().Level = 2;
    dc->SetGold(0);
    dc->SetGem(0);
    // Drops whatever was logged during set-up, so Earned() lists this claim's income alone.
    platform::AnalyticsService::Instance().Clear();
    auto* panel = TaskDetailPanel::Spawn(order);
    eng->Step(0.016);
    ASSERT_TRUE(panel->claimBtn->activeSelf());
    panel->OnClickClaim();
    // Booked before anything is shown: two items gone, done, rewards in, skin applied, saved.
    EXPECT_EQ(dc->CountItem("2_1_1"), 1);
    EXPECT_EQ(data().DoneTasks, std::vector<std::string>{"0_9_1"});
    EXPECT_EQ(data().CurrentTasks.front(), "0_9_2");  // the re-check then adds the level's orders
    EXPECT_EQ(std::count(data().CurrentTasks.begin(), data().CurrentTasks.end(), "0_9_1"), 0);
    EXPECT_EQ(dc->Gold(), 3 + 3 + 7);  // two units of the level-2 coin entry, then the amount
    EXPECT_EQ(dc->Gem(), 2);
    // The entry with quantity 2 is logged as two earnings of 3, not one of 6, and the log keeps
    // the order of the rewards.
    EXPECT_EQ(Earned(), (std::vector<Earn>{{"coin", 3, "coin_earn_taskReward"}, {"coin", 3, "coin_earn_taskReward"},
                                           {"coin", 7, "coin_earn_taskReward"}, {"gem", 2, "gem_earn_taskReward"}}));
    // The last two parts of 1_107_3 are the decoration id and its skin.
    EXPECT_EQ(room->skins, (std::vector<std::pair<int, int>>{{107, 3}}));
    // Reads the file back with no frame run since the claim, so a save put off to a later frame
    // would fail here.
    const GameData saved = GameData::FromJsonText(*SaveFiles::Read(dc->dataPath));
    EXPECT_EQ(saved.DoneTasks, std::vector<std::string>{"0_9_1"});
    EXPECT_EQ(saved.IIDOnBoard.size(), 1u);
    panel->OnClickClaim();  // a second tap claims nothing
    EXPECT_EQ(data().DoneTasks.size(), 1u);
    eng->StepFor(2.0, 0.05);

    // Two parts name no skin.
    auto* second = TaskDetailPanel::Spawn(twoParts);
    eng->Step(0.016);
    second->OnClickClaim();
    EXPECT_EQ(room->skins.size(), 1u);
    // The second order was really claimed, so the unchanged skin count comes from its two-part id
    // and not from a refused claim.
    EXPECT_EQ(data().DoneTasks.size(), 2u);
}

TEST_F(TaskPanelTest, ADetailClaimWhoseOrderNoLongerHoldsDoesNothing) {
    Put("2_1_1", 1);
    const GameTask order = Order("0_9_1", {{"2_1_1", "1"}});
    Current({order});
    auto* panel = TaskDetailPanel::Spawn(order);
    eng->Step(0.016);
    ASSERT_TRUE(panel->claimBtn->activeSelf());
    // No frame runs between this and the claim, so the button is still showing. Only a fresh test
    // inside the claim can notice that the item is gone.
    data().IIDOnBoard.clear();  // merged away while the panel was open
    const int gold = dc->Gold();
    panel->OnClickClaim();
    EXPECT_TRUE(data().DoneTasks.empty());
    EXPECT_EQ(data().CurrentTasks, std::vector<std::string>{"0_9_1"});
    EXPECT_EQ(dc->Gold(), gold);
    // The refused claim also swaps the buttons itself, without waiting for a frame.
    EXPECT_FALSE(panel->claimBtn->activeSelf());
    EXPECT_TRUE(panel->playBtn->activeSelf());
}

TEST_F(TaskPanelTest, ClaimingOrder021HidesTheBannerAndRecordsItsTutorialOnce) {
    const GameTask order = Order("0_2_1", {});
    Current({order});
    data().Level = 2;
    auto* panel = TaskDetailPanel::Spawn(order);
    eng->Step(0.016);
    panel->OnClickClaim();
    EXPECT_FALSE(dc->IsDoneTutorial("13000000"));  // the follow-up waits for the rewards to show
    // Runs past the wait before the follow-up. The exact count below also shows that the banner is
    // hidden once and not on every frame.
    eng->StepFor(1.2, 0.05);
    EXPECT_TRUE(dc->IsDoneTutorial("13000000"));
    EXPECT_EQ(ads->hidden, 1);
}

// The badge brings its content forward to its own origin and gathers it back when disabled.
TEST_F(TaskPanelTest, TheCompleteBadgeBringsItsContentToItsOrigin) {
    auto* holder = GameObject::Create("Holder");
    auto* control = GameObject::Create("Badge", holder)->AddComponent<TaskCompleteIconControl>();
    // A child that is already there, so the check on the front child proves the content is put
    // first and not merely added.
    GameObject::Create("Other", &control->gameObject());
    auto* content = GameObject::Create("Content", holder);
    content->transform.localPosition = {30, 40, 0};
    control->child = engine::Handle<GameObject>(content);
    control->Enable();
    EXPECT_EQ(content->parent(), &control->gameObject());
    EXPECT_EQ(control->gameObject().children().front().get(), content);
    EXPECT_FLOAT_EQ(content->transform.localPosition.x, 0);
    // Takes the content away by hand, so that only the badge's disabling can explain its return.
    content->SetParent(holder);
    content->transform.localPosition = {7, 7, 0};
    control->gameObject().SetActive(false);
    EXPECT_EQ(content->parent(), &control->gameObject());
    EXPECT_FLOAT_EQ(content->transform.localPosition.y, 0);
}
