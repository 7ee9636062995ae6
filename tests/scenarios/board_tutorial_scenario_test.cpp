// The board tutorials in the running game, played as a player would: each step's hand or button
// says what to do, the script does it, and the tutorial moves on. The record holds each id once; a
// tutorial cut short by a restart is not shown again, except the bubble's, recorded only once the
// bubble is broken. Whatever a step lifted above the dark layer goes back however the step ends.
#include "ScenarioGame.h"
#include "board/BaseItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InventoryPanelController.h"
#include "engine/Engine.h"
#include "engine/SkeletalFigure.h"
#include "engine/JsonText.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Spotlight.h"
#include "foundation/DataController.h"
#include "foundation/MessagePayloads.h"
#include "foundation/services/LiveSeam.h"
#include "progression/BoardTutorials.h"
#include "progression/RewardPanelController.h"
#include "progression/Tutorials.h"
#include "records/ContentIds.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::DataController;
using game::GamePlayController;

GameObject* Root(const std::string& name) {
    for (auto* s : engine::Engine::Get().scenes())
        if (GameObject* r = s->FindRoot(name); r && !r->IsDestroying()) return r;
    return nullptr;
}

std::string ActiveStep(const std::string& tutorial) {
    GameObject* root = Root(tutorial);
    GameObject* steps = root ? root->Find("Steps") : nullptr;
    if (!steps) return "(closed)";
    for (const auto& c : steps->children())
        if (c->activeSelf()) return c->name;
    return "";
}

int Recorded(const std::string& id) {
    const auto& t = DataController::Instance()->GetGameData().Tutorials;
    return static_cast<int>(std::count(t.begin(), t.end(), id));
}

std::string CellPath(GameObject* cell) { return "MergeCanvas/Board/Cells/" + cell->name; }

// An empty cell of the board (the first in cell order).
game::IHolder* EmptyCell() {
    for (game::IHolder* h : GamePlayController::Instance()->ItemHolders)
        if (h->IsEmptyHolder()) return h;
    return nullptr;
}

// A new item on the first empty cell, as a drop or a reward puts it there (a bubble starts its life now).
game::IItem* Place(const std::string& id, game::ITEM_STATUS status = game::ITEM_STATUS::NONE) {
    game::IHolder* cell = EmptyCell();
    if (!cell) return nullptr;
    game::IngameItemData record(id, cell->GetPoint());
    record.ITEM_STATUS = status;
    if (status == game::ITEM_STATUS::DOUBLE_BUBBLE) record.BubbleTimeStamp = game::BaseItemController::Now();
    return GamePlayController::Instance()->SpawnItemController(record, cell, cell->GetPosition());
}

// Closes any reward popup a step waits for (a first merge shows its discovery reward).
std::string CloseRewardPopups(scenario::Game& g) {
    for (int i = 0; i < 5 && engine::FindObjectOfType<game::RewardPanelController>(); ++i)
        if (std::string r = g.Play("key escape\nwait 1\n"); !r.empty()) return r;
    return "";
}

// Fresh player on the board with the board's tutorials on.
struct BoardTutorials : ::testing::Test {
    std::unique_ptr<scenario::Game> game;
    void Start(const std::string& tag, const std::vector<std::string>& skip = {}) {
        game = std::make_unique<scenario::Game>(tag, std::vector<std::string>{"--board-tutorials", "on"});
        ASSERT_EQ(game->Play("wait 6\n"), "");
        for (const auto& id : skip) DataController::Instance()->AddDoneTutorial(id);
        ASSERT_EQ(game->Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    }
    std::string Play(const std::string& lines) { return game->Play(lines); }
    GameObject* Open(const std::string& json) {
        return engine::Templates::InstantiateJson(engine::Json::parse(json), nullptr, "T");
    }
};

}  // namespace

TEST_F(BoardTutorials, ANewPlayerIsWalkedThroughTheFirstBoardAndEachTutorialIsRecordedOnce) {
    Start("board_tut_first");
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Hello");
    ASSERT_EQ(Play("tap Tutorial3_1_3/Dim\nwait 0.5\ntap Tutorial3_1_3/Dim\nwait 1.5\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Merge");

    // The hand drags one copy onto the other; both copies are lifted above the dark layer.
    auto* merge = Root("Tutorial3_1_3")->Find("Steps/Merge")->GetComponent<game::MergeEventListenerTutorial>();
    ASSERT_EQ(merge->activeHolders.size(), 2u);
    GameObject* from = merge->activeHolders[0].Get();
    GameObject* to = merge->activeHolders[1].Get();
    EXPECT_TRUE(engine::ui::IsRaised(*from) && engine::ui::IsRaised(*to));
    GameObject* hand = Root("Tutorial3_1_3")->Find("Hand");
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->GetComponent<engine::SkeletalFigure>()->history().front(), "press");
    ASSERT_EQ(Play("shot " + game->Shot("tutorial_board_merge.png") + "\n"), "");
    ASSERT_EQ(Play("drag " + CellPath(from) + " " + CellPath(to) + "\nwait 1\n"), "");
    ASSERT_EQ(CloseRewardPopups(*game), "");
    EXPECT_FALSE(engine::ui::IsRaised(*from) || engine::ui::IsRaised(*to)) << "the cells fell back into the board";

    // Tap the generator: once to choose it, once to brew.
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "ShowTap");
    ASSERT_EQ(Play("tap Tutorial3_1_3/Dim\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Tap");
    ASSERT_EQ(Play("shot " + game->Shot("tutorial_board_tap.png") + "\n"
                   "tap Tutorial3_1_3/Steps/Tap/Interact\nwait 0.3\ntap Tutorial3_1_3/Steps/Tap/Interact\nwait 1\n"),
              "");

    // Serve the first order through the button over its claim.
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Serve");
    ASSERT_EQ(Play("wait 1\nexpect Tutorial3_1_3/Steps/Serve/Interact active\nshot " +
                   game->Shot("tutorial_board_serve.png") + "\ntap Tutorial3_1_3/Steps/Serve/Interact\nwait 3\n"),
              "");
    auto* dc = DataController::Instance();
    EXPECT_TRUE(dc->IsDoneTask(game::content::kOrder0_1_1));
    ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Bye");

    // A golden chest arrives (as a reward does) while the last line is up: its tutorial waits for
    // the intro to close, then opens.
    ASSERT_NE(Place(game::content::kGoldenChest), nullptr);
    ASSERT_EQ(Play("wait 0.5\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial107_6_1"), "(closed)");
    ASSERT_EQ(Play("tap Tutorial3_1_3/Dim\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial3_1_3"), "(closed)");
    ASSERT_EQ(ActiveStep("Tutorial107_6_1"), "Select");
    ASSERT_EQ(Play("wait 1\ntap Tutorial107_6_1/Steps/Select/Interact\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial107_6_1"), "Open");
    ASSERT_EQ(Play("wait 0.5\ntap Tutorial107_6_1/Steps/Open/Interact\nwait 1\ntap Tutorial107_6_1/Dim\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial107_6_1"), "(closed)");
    int opening = 0;
    for (game::IHolder* cell : GamePlayController::Instance()->GetItemHoldersContainItem(game::content::kGoldenChest))
        if (cell->GetChildIngameItemData()->UnlockStart != 0) ++opening;
    EXPECT_EQ(opening, 1) << "the chest the tutorial pointed at is opening";

    for (const char* id : {"3_1_3", "107_6_1", "mergetut1", "lv1_mergetut2", "lv1_mergetut3"}) EXPECT_EQ(Recorded(id), 1) << id;
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
}

namespace {
// One listener step and a dialog step behind it, over the board.
std::string ListenerTemplate(const std::string& component) {
    return R"({"name": "T", "components": [{"type": "Canvas", "sortingOrder": 200}, {"type": "GraphicRaycaster"}],
      "children": [
        {"name": "Dim", "rect": {"stretch": true}, "components": [{"type": "HoleMask", "color": "#00000080"}]},
        {"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}], "children": [
          {"name": "Listen", "components": [)" + component + R"(]},
          {"name": "After", "components": [{"type": "GreetingTutorialState", "dialogType": 1, "key": "", "shouldPauseGame": false}]}]},
        {"name": "Hand", "active": false, "components": [{"type": "SkeletalFigure"}, {"type": "SkeletalGraphicAnimationController"}]}]})";
}

void Send(const game::Message& m) { game::MessageManager::Instance()->SendMessage(m); }
}  // namespace

// The drag demonstration: only a merge into the item's next level ends it; a cobwebbed copy takes
// the drag of a free one; without a pair the player can make, the step moves on with no hand.
TEST_F(BoardTutorials, TheMergeStepWaitsForItsOwnMergeAndDragsAFreeCopyOntoAWebbedOne) {
    Start("board_tut_merge", {"3_1_3", "107_6_1"});
    auto* board = GamePlayController::Instance();
    game::IItem* webbed = Place("5_1_1", game::ITEM_STATUS::COBWEBBED);
    game::IItem* free = Place("5_1_1");
    ASSERT_TRUE(webbed && free);
    ASSERT_EQ(Play("wait 0.5\n"), "");
    GameObject* t = Open(ListenerTemplate(R"({"type": "MergeEventListenerTutorial", "itemId": "5_1_1", "handTutorial": "Hand"})"));
    ASSERT_EQ(Play("wait 0.5\n"), "");
    auto* step = t->Find("Steps/Listen")->GetComponent<game::MergeEventListenerTutorial>();
    ASSERT_EQ(step->activeHolders.size(), 2u);
    auto cellOf = [board](game::IItem* item) { return board->GetItemHolder(item->GetIngameItemData()->Point)->GetTransform(); };
    EXPECT_EQ(step->activeHolders[0].Get(), cellOf(free)) << "the hand drags the free copy";
    EXPECT_EQ(step->activeHolders[1].Get(), cellOf(webbed)) << "onto the webbed one";
    EXPECT_EQ(step->mergeId, "5_1_2");

    Send(game::payload::ItemMerged{"2_1_2"}.ToMessage());
    ASSERT_EQ(Play("wait 0.5\n"), "");
    EXPECT_EQ(ActiveStep("T"), "Listen") << "another merge does not end the step";
    Send(game::payload::ItemMerged{"5_1_2"}.ToMessage());
    ASSERT_EQ(Play("wait 0.5\n"), "");
    EXPECT_EQ(ActiveStep("T"), "After");
    EXPECT_FALSE(engine::ui::IsRaised(*cellOf(free)) || engine::ui::IsRaised(*cellOf(webbed)));
    EXPECT_FALSE(t->Find("Hand")->activeSelf());
    engine::Engine::Get().Destroy(t);

    // One copy only (the other merged away): no hand pointing nowhere, the step moves on.
    board->DestroyItem(webbed->GetIngameItemData()->InstanceID, true);
    ASSERT_EQ(Play("wait 0.5\n"), "");
    t = Open(ListenerTemplate(R"({"type": "MergeEventListenerTutorial", "itemId": "5_1_1", "handTutorial": "Hand"})"));
    ASSERT_EQ(Play("wait 0.5\n"), "");
    EXPECT_EQ(ActiveStep("T"), "After");
    EXPECT_FALSE(t->Find("Hand")->activeSelf());
    EXPECT_FALSE(engine::ui::IsRaised(*cellOf(free)));
}

// The generator step counts drops of its own item only, from its first frame on.
TEST_F(BoardTutorials, TheGeneratorStepCountsOnlyItsItem) {
    Start("board_tut_spawn", {"3_1_3", "107_6_1"});
    GameObject* t = Open(ListenerTemplate(R"({"type": "MergeSpawnEventListener", "itemId": "1_2_4", "spawnId": "2_1_1", "numberRequired": 2})"));
    auto* step = t->Find("Steps/Listen")->GetComponent<game::MergeSpawnEventListener>();
    Send(game::payload::ItemSpawned{"2_1_1", game::ITEM_STATUS::NONE}.ToMessage());  // before its first frame
    ASSERT_EQ(Play("wait 0.2\n"), "");
    ASSERT_TRUE(step->activeHolder);
    EXPECT_EQ(step->currentCount, 0);
    Send(game::payload::ItemSpawned{"2_1_2", game::ITEM_STATUS::NONE}.ToMessage());
    Send(game::payload::ItemSpawned{"2_1_1", game::ITEM_STATUS::NONE}.ToMessage());
    EXPECT_EQ(step->currentCount, 1);
    EXPECT_EQ(ActiveStep("T"), "Listen");
    Send(game::payload::ItemSpawned{"2_1_1", game::ITEM_STATUS::NONE}.ToMessage());
    ASSERT_EQ(Play("wait 0.2\n"), "");
    EXPECT_EQ(ActiveStep("T"), "After");
    EXPECT_FALSE(step->listening());
}

// The storage step: the item dragged onto the box ends it; destroyed half-way, it lowers what it
// lifted and gives the box its taps back.
TEST_F(BoardTutorials, TheStorageStepNeverLeavesTheBoxLockedOrACellLifted) {
    Start("board_tut_drop", {"3_1_3", "107_6_1"});
    auto* board = GamePlayController::Instance();
    auto* holder = board->BtnInventory.Get()->GetComponent<game::InventoryHolder>();
    game::IItem* item = board->GetItemControllerByItemID("1_1_2", game::ITEM_STATUS::NONE);
    if (!item) item = Place("1_1_2");
    ASSERT_NE(item, nullptr);
    GameObject* cell = board->GetItemHolder(item->GetIngameItemData()->Point)->GetTransform();

    ASSERT_NE(game::Tutorials::Show(game::content::kTutPassiveInventory), nullptr);
    ASSERT_EQ(Play("tap Tutorial20000000/Dim\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial20000000"), "Drop");
    EXPECT_FALSE(holder->CanClick) << "the box takes only the drop while the step runs";
    EXPECT_TRUE(engine::ui::IsRaised(*cell) && engine::ui::IsRaised(*board->BtnInventory.Get()));
    ASSERT_EQ(Play("shot " + game->Shot("tutorial_board_storage.png") + "\n"
                   "drag " + CellPath(cell) + " MergeCanvas/InventoryButton\nwait 1\n"),
              "");
    EXPECT_EQ(ActiveStep("Tutorial20000000"), "Bye");
    EXPECT_TRUE(holder->CanClick);
    EXPECT_FALSE(engine::ui::IsRaised(*cell) || engine::ui::IsRaised(*board->BtnInventory.Get()));
    EXPECT_EQ(board->IIDInInventory().size(), 1u);
    EXPECT_EQ(Recorded("lv2_invent1"), 1);
    ASSERT_EQ(Play("tap Tutorial20000000/Dim\nwait 1\n"), "");
    EXPECT_EQ(Recorded("lv2_invent2"), 1) << "sent when the step goes";

    // Destroyed while it waits for the drop.
    item = Place("1_1_2");
    ASSERT_NE(item, nullptr);
    cell = board->GetItemHolder(item->GetIngameItemData()->Point)->GetTransform();
    ASSERT_NE(game::Tutorials::Show(game::content::kTutPassiveInventory), nullptr);
    ASSERT_EQ(Play("tap Tutorial20000000/Dim\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial20000000"), "Drop");
    engine::Engine::Get().Destroy(Root("Tutorial20000000"));
    ASSERT_EQ(Play("wait 0.2\n"), "");
    EXPECT_TRUE(holder->CanClick);
    EXPECT_FALSE(engine::ui::IsRaised(*cell) || engine::ui::IsRaised(*board->BtnInventory.Get()));
    EXPECT_FALSE(game::GamePlayState::Instance()->ignoreLoopTutorial);
}

// Later visits: the queue's rewards come out on the second tap; at level 3 a stored item comes
// back out of the box; a placed item's tap-here step uses it; a second board tutorial waits for
// the first to close.
TEST_F(BoardTutorials, LaterVisitsOpenTheQueueAndStorageTutorialsOnce) {
    Start("board_tut_later", {"3_1_3", "107_6_1"});
    auto* dc = DataController::Instance();
    dc->AddItemInQueue(game::IngameItemData("1_1_1", game::Point::Inventory()), true);
    dc->AddItemInQueue(game::IngameItemData("2_1_1", game::Point::Inventory()), true);
    game::GamePlayState::Instance()->MoveToBoard(0);
    ASSERT_EQ(Play("wait 4\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial11100000"), "Queue");
    ASSERT_EQ(Play("wait 0.5\nexpect Tutorial11100000/Steps/Queue/Interact active\nshot " + game->Shot("tutorial_board_queue.png") +
                   "\ntap Tutorial11100000/Steps/Queue/Interact\nwait 1\n"),
              "");
    EXPECT_EQ(ActiveStep("Tutorial11100000"), "Queue") << "the first tap takes one reward out";
    ASSERT_EQ(Play("tap Tutorial11100000/Steps/Queue/Interact\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial11100000"), "Bye");
    EXPECT_TRUE(dc->GetGameData().ListItemInQueue.empty());
    ASSERT_EQ(Play("tap Tutorial11100000/Dim\nwait 1\n"), "");
    EXPECT_EQ(Recorded("11100000"), 1);
    EXPECT_EQ(Recorded("lv2_queue"), 1);

    // Level 3 with an item in the box.
    dc->SetLevel(3);
    game::IngameItemData stored("1_1_2", game::Point::Inventory());
    dc->AddItemInventory(stored);
    game::GamePlayState::Instance()->MoveToBoard(0);
    ASSERT_EQ(Play("wait 4\n"), "");
    ASSERT_EQ(ActiveStep("TutorialGetItemFromInventoryTutorial"), "Open");
    ASSERT_EQ(Play("wait 0.5\ntap TutorialGetItemFromInventoryTutorial/Steps/Open/Interact\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("TutorialGetItemFromInventoryTutorial"), "Take");
    ASSERT_EQ(Play("wait 0.5\ntap TutorialGetItemFromInventoryTutorial/Steps/Take/Interact\nwait 1.5\n"), "");
    EXPECT_EQ(ActiveStep("TutorialGetItemFromInventoryTutorial"), "(closed)");
    EXPECT_TRUE(GamePlayController::Instance()->IIDInInventory().empty());
    ASSERT_EQ(Play("key escape\nwait 1\n"), "");  // the box's panel stays open until closed
    // Closing the box at level 3 points at the first order's item: the tap opens its chain panel.
    ASSERT_EQ(ActiveStep("TutorialTutShowOrderInfo"), "Show");
    ASSERT_EQ(Play("wait 0.5\ntap TutorialTutShowOrderInfo/Steps/Show/Interact\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("TutorialTutShowOrderInfo"), "(closed)");
    EXPECT_TRUE(dc->IsDoneTutorial("lv3_infotut"));
    ASSERT_EQ(Play("key escape\nwait 1\n"), "");  // the chain panel

    // Two placed items ask for their tutorials at once: one after the other.
    const int energy = dc->Energy();
    game::IItem* bottle = Place(game::content::kEnergy5);
    ASSERT_NE(bottle, nullptr);
    ASSERT_NE(Place(game::content::kTimeSkip5), nullptr);
    ASSERT_EQ(Play("wait 1\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial202_4_5"), "Use");
    const engine::Vec2 at = engine::ui::WorldRect(*Root("Tutorial202_4_5")->Find("Steps/Use/Interact")).center();
    const engine::Vec2 item = engine::ui::WorldRect(*bottle->GetTransform()).center();
    EXPECT_NEAR(at.x, item.x, 1);
    EXPECT_NEAR(at.y, item.y, 1) << "the button sits on the item";
    EXPECT_EQ(engine::Engine::Get().timeScale(), 0) << "and game time waits for the tap";
    ASSERT_EQ(Play("shot " + game->Shot("tutorial_board_energy.png") + "\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial209_4_5"), "(closed)") << "waits for the first";
    ASSERT_EQ(Play("tap Tutorial202_4_5/Steps/Use/Interact\nwait 1.5\n"), "");
    EXPECT_GT(dc->Energy(), energy) << "the tap used the energy";
    EXPECT_EQ(ActiveStep("Tutorial202_4_5"), "(closed)");
    EXPECT_EQ(ActiveStep("Tutorial209_4_5"), "Use");
    ASSERT_EQ(Play("wait 1\ntap Tutorial209_4_5/Steps/Use/Interact\nwait 1.5\n"), "");
    EXPECT_EQ(Recorded("lv5_hourglass"), 1);

    // Level 4: the bread oven runs out of charges; its recharge is free once, through the tutorial.
    dc->SetLevel(4);
    auto* board = GamePlayController::Instance();
    const auto ovens = board->GetItemHoldersContainItem(game::content::kBreadOven4);
    ASSERT_FALSE(ovens.empty());
    const std::string oven = CellPath(ovens.front()->GetTransform());
    for (int i = 0; i < 16 && ActiveStep("TutorialtutorialRecharge") == "(closed)"; ++i) ASSERT_EQ(Play("tap " + oven + "\nwait 0.5\n"), "");
    ASSERT_EQ(ActiveStep("TutorialtutorialRecharge"), "Recharge");
    EXPECT_EQ(ovens.front()->GetChildIngameItemData()->CurrentItemCandrop, 0);
    const int gems = dc->Gem();
    ASSERT_EQ(Play("wait 0.5\ntap TutorialtutorialRecharge/Steps/Recharge/Interact\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("TutorialtutorialRecharge"), "(closed)");
    EXPECT_GT(ovens.front()->GetChildIngameItemData()->CurrentItemCandrop, 0) << "recharged";
    EXPECT_EQ(dc->Gem(), gems) << "for free";
    for (const char* id : {"GetItemFromInventoryTutorial", "202_4_5", "209_4_5", "tutorialRecharge", "lv4_recharge"})
        EXPECT_EQ(Recorded(id), 1) << id;
}

std::string Shot(const std::filesystem::path& dir, const std::string& name) {
    const char* keep = std::getenv("MERGE_SHOTS");
    return ((keep ? std::filesystem::path(keep) : dir) / name).string();
}

// A restart in the middle of a tutorial: the intro was recorded when it opened and stays away; the
// bubble's tutorial, recorded only when its bubble is broken, opens again and breaks it for free.
TEST(BoardTutorialRestart, OnlyTheBubbleTutorialComesBackAfterARestart) {
    const auto dir = scenario::FreshDir("board_tut_restart");
    const scenario::RemovedAtEnd removeAtEnd{dir};
    std::string error;
    const auto options = scenario::HeadlessOptions(dir, error, {"--seed", "7", "--board-tutorials", "on"});
    ASSERT_TRUE(options) << error;
    {
        GameApp app(*options);
        app.StartHeadless();
        ASSERT_EQ(scenario::Play(app, "wait 6\ntap Tutorial10000000/PlayButton\nwait 3\n"), "");
        ASSERT_EQ(ActiveStep("Tutorial3_1_3"), "Hello");
        ASSERT_NE(Place(game::content::kTimeSkip, game::ITEM_STATUS::DOUBLE_BUBBLE), nullptr);
        ASSERT_EQ(scenario::Play(app, "wait 0.5\n"), "");
        EXPECT_EQ(ActiveStep("TutorialtutorialDoubBubble"), "(closed)") << "it waits for the intro";
        DataController::Instance()->SaveData(false);
        EXPECT_EQ(Recorded(game::content::kTutDoubleBubble), 0);
    }  // quit while the intro waits for its first tap
    GameApp app(*options);
    app.StartHeadless();
    // No order is done yet, so the room has no play button: the level panel's play leads to the board.
    ASSERT_EQ(scenario::Play(app, "wait 6\ntap TopBar/Bar/Level\nwait 1\ntap LevelPanel/Panel/Play\nwait 4\n"), "");
    ASSERT_NE(GamePlayController::Instance(), nullptr);
    EXPECT_EQ(ActiveStep("Tutorial3_1_3"), "(closed)");
    EXPECT_EQ(Recorded("3_1_3"), 1);
    // The next bubble placed opens it again.
    ASSERT_NE(Place(game::content::kTimeSkip, game::ITEM_STATUS::DOUBLE_BUBBLE), nullptr);
    ASSERT_EQ(scenario::Play(app, "wait 0.5\n"), "");
    ASSERT_EQ(ActiveStep("TutorialtutorialDoubBubble"), "Bubble");
    auto* dc = DataController::Instance();
    const int gems = dc->Gem();
    ASSERT_EQ(scenario::Play(app, "wait 1\ntap TutorialtutorialDoubBubble/Steps/Bubble/Select\nwait 1\n"
                                  "shot " + Shot(dir, "tutorial_board_bubble.png") + "\n"
                                  "expect TutorialtutorialDoubBubble/Steps/Bubble/Unlock active\n"
                                  "tap TutorialtutorialDoubBubble/Steps/Bubble/Unlock\nwait 1\n"),
              "");
    EXPECT_EQ(ActiveStep("TutorialtutorialDoubBubble"), "Bye");
    EXPECT_EQ(Recorded(game::content::kTutDoubleBubble), 1);
    EXPECT_EQ(Recorded("lv6_bubble"), 1);
    EXPECT_EQ(dc->Gem(), gems) << "the first bubble breaks for free";
    EXPECT_NE(GamePlayController::Instance()->GetItemControllerByItemID(game::content::kTimeSkip, game::ITEM_STATUS::NONE), nullptr);
}

namespace {
struct CollectEvent final : game::ILiveopsController {
    std::string CollectItem() override { return "2002_4_1"; }
};
}  // namespace

// The collect event's tutorial points at this event's token, whatever its id; the bubble step
// reports its funnel step when it starts, even when the player leaves at once.
TEST_F(BoardTutorials, TheEventTokenIsFoundByTheRunningEventAndTheBubbleFunnelIsSentAtTheStart) {
    Start("board_tut_event", {"3_1_3", "107_6_1"});
    game::Service<game::ILiveopsController>::Install(std::make_unique<CollectEvent>());
    game::IItem* token = Place("2002_4_1");
    ASSERT_NE(token, nullptr);
    ASSERT_NE(game::Tutorials::Show(game::content::kTutEventCollect), nullptr);
    ASSERT_EQ(Play("wait 1\n"), "");
    auto* step = Root("TutorialEventCollect")->Find("Steps/Token")->GetComponent<game::EventTapHereTutorial>();
    EXPECT_EQ(step->ItemID, "2002_4_1");
    EXPECT_EQ(step->it.Get(), token->GetTransform());
    EXPECT_TRUE(Root("TutorialEventCollect")->Find("Steps/Token/Frame")->activeSelf());
    ASSERT_EQ(Play("tap TutorialEventCollect/Dim\nwait 1\n"), "");
    // The event's card on the strip comes next; this stand-in event shows none, so the step goes on.
    EXPECT_EQ(ActiveStep("TutorialEventCollect"), "Card");
    ASSERT_EQ(Play("wait 4\n"), "");
    EXPECT_EQ(ActiveStep("TutorialEventCollect"), "(closed)");

    ASSERT_NE(Place(game::content::kTimeSkip, game::ITEM_STATUS::DOUBLE_BUBBLE), nullptr);
    ASSERT_EQ(Play("frames 1\n"), "");
    ASSERT_NE(Root("TutorialtutorialDoubBubble"), nullptr);
    engine::Engine::Get().Destroy(Root("TutorialtutorialDoubBubble"));
    ASSERT_EQ(Play("wait 0.5\n"), "");
    EXPECT_EQ(Recorded("lv6_bubble"), 1);
    EXPECT_EQ(Recorded(game::content::kTutDoubleBubble), 0) << "not broken, not recorded";
}
