// The room's, the panels' and the stories' tutorials in the running game, played as a player
// would: the first level is finished through the level panel, the room celebrates the level-up and
// shows the way back to the board; a level whose record names a story tells it once; the daily
// missions and the shop introduce themselves where their buttons first show.
#include "ScenarioGame.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/TextReveal.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFiles.h"
#include "engine/Files.h"
#include "foundation/services/LiveSeam.h"
#include "progression/EventTutorials.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationItem.h"
#include "renovation/CloudControl.h"
#include "progression/TaskDetailPanel.h"
#include "progression/Tutorials.h"
#include "records/ContentIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::DataController;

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

// Every order of `level` done.
void FinishOrdersOf(int level) {
    auto* dc = DataController::Instance();
    dc->SetLevel(level);
    const auto* record = dc->GetPlayerLevelData(level);
    ASSERT_TRUE(record && record->TaskRequire);
    auto& done = dc->GetGameData().DoneTasks;
    for (const auto& id : *record->TaskRequire)
        if (std::find(done.begin(), done.end(), id) == done.end()) done.push_back(id);
}

// A new player in the room with every tutorial on; the board's first-visit intro already seen.
struct RoomTutorials : ::testing::Test {
    std::unique_ptr<scenario::Game> game;
    void Start(const std::string& tag) {
        game = std::make_unique<scenario::Game>(tag, std::vector<std::string>{"--board-tutorials", "on"});
        ASSERT_EQ(game->Play("wait 6\n"), "");
        DataController::Instance()->AddDoneTutorial(game::content::kBreadRoll);
        DataController::Instance()->GetGameData().Day = 3;  // no milestone to claim on the way
    }
    void TearDown() override { game.reset(); }
    std::string Play(const std::string& lines) { return game->Play(lines); }
};

}  // namespace

TEST_F(RoomTutorials, TheFirstLevelIsFinishedThroughTheLevelPanelAndTheRoomShowsTheWayBack) {
    Start("room_tut_first_level");
    FinishOrdersOf(1);
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");

    // On the board: the level button, then the level panel's level-up.
    ASSERT_EQ(ActiveStep("TutorialFinishLevel1TUT"), "Level");
    ASSERT_EQ(Play("wait 0.5\nexpect TutorialFinishLevel1TUT/Steps/Level/Interact active\n"
                   "tap TutorialFinishLevel1TUT/Steps/Level/Interact\nwait 1.5\nexpect LevelPanel/Panel active\n"),
              "");
    ASSERT_EQ(ActiveStep("TutorialFinishLevel1TUT"), "LevelUp");
    ASSERT_EQ(Play("expect TutorialFinishLevel1TUT/Steps/LevelUp/Interact active\n"
                   "shot " + game->Shot("tutorial_level_panel.png") + "\n"
                   "tap TutorialFinishLevel1TUT/Steps/LevelUp/Interact\nwait 5\nexpect MainCanvas/MainMenuState active\n"),
              "");
    auto* dc = DataController::Instance();
    EXPECT_EQ(dc->Level(), 2);
    EXPECT_EQ(Recorded("lv1_claim"), 1) << "funnel step 7 went out once";

    // In the room: the level-up overlay, then the new furniture, then the way back.
    ASSERT_EQ(ActiveStep("TutorialLevelUpTUT"), "LevelUp");
    ASSERT_EQ(Play("wait 1.5\nexpect TutorialLevelUpTUT/Steps/LevelUp/Detail active\n"
                   "expect TutorialLevelUpTUT/Steps/LevelUp/Star/Number text=2\n"
                   "shot " + game->Shot("tutorial_level_up.png") + "\n"
                   "tap TutorialLevelUpTUT/Steps/LevelUp\nwait 3\n"),
              "");
    ASSERT_EQ(ActiveStep("TutorialLevelUpTUT"), "Furniture");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 0) << "its line waits for the tap";
    ASSERT_EQ(Play("tap TutorialLevelUpTUT/Dim\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("TutorialLevelUpTUT"), "Play");
    ASSERT_EQ(Play("expect MainCanvas/MainMenuState/Bottom/DecorationButton inactive\n"
                   "expect TutorialLevelUpTUT/Steps/Play/Interact active\n"
                   "shot " + game->Shot("tutorial_room_play.png") + "\n"
                   "tap TutorialLevelUpTUT/Steps/Play/Interact\nwait 4\nexpect MergeCanvas/HomeButton active\n"),
              "");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
    EXPECT_EQ(Recorded(game::content::kTutFinishFirstLevel), 1);
    EXPECT_EQ(Recorded(game::content::kTutFirstLevelUp), 1);

    // The next level-up has no overlay of its own.
    FinishOrdersOf(2);
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\nexpect MainCanvas/MainMenuState active\n"), "");
    EXPECT_EQ(dc->Level(), 3);
    EXPECT_EQ(ActiveStep("TutorialLevelUpTUT"), "(closed)");
    EXPECT_EQ(ActiveStep("TutorialFinishLevel1TUT"), "(closed)");
}

TEST_F(RoomTutorials, ALevelWhoseRecordNamesAStoryTellsItOnceToTheEnd) {
    Start("room_tut_story");
    DataController::Instance()->AddDoneTutorial(game::content::kTutKitchen);  // the kitchen reveal has its own test
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    auto* dc = DataController::Instance();
    FinishOrdersOf(3);
    ASSERT_EQ(dc->GetPlayerLevelData(3)->StoryID, game::content::kStory2);
    // Its furniture's skin chooser opens under the story.
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\nexpect MainCanvas/DecorationSkinState active\n"), "");
    EXPECT_EQ(dc->Level(), 4);
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Page1");
    EXPECT_EQ(Recorded(game::content::kStory2), 1) << "recorded when it opens";

    // A page that has typed itself out turns on one tap; a tap while a page types completes it
    // and the next tap turns it.
    ASSERT_EQ(Play("expect TutorialStory_2/Steps/Page1/Box/Text text=Chef: Look at this place! Not long ago it was an empty room with an old kettle.\n"
                   "shot " + game->Shot("story_page.png") + "\ntap TutorialStory_2/Shade\nwait 0.3\n"),
              "");
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Page2");
    auto* typing = Root("TutorialStory_2")->Find("Steps/Page2/Box/Text")->GetComponent<engine::ui::VertexRevealAnimation>();
    ASSERT_TRUE(typing->IsFadingIn());
    ASSERT_EQ(Play("tap TutorialStory_2/Shade\n"), "");
    EXPECT_FALSE(typing->IsFadingIn());
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Page2");
    ASSERT_EQ(Play("tap TutorialStory_2/Shade\nwait 6\n"), "");
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Page3");
    ASSERT_EQ(Play("tap TutorialStory_2/Shade\nwait 0.5\n"), "");
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Dialog");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 0);
    ASSERT_EQ(Play("shot " + game->Shot("story_dialog.png") + "\ntap TutorialStory_2/Shade\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("TutorialStory_2"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);

    // The game goes on; the story is not told again.
    ASSERT_EQ(Play("tap MainCanvas/DecorationSkinState/Bottom/CloseButton\nwait 1\n"
                   "tap StarterPack0/Card/Close\nwait 1\n"  // the starter pack offers itself once the chooser closes
                   "tap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 4\nexpect MergeCanvas/HomeButton active\n"
                   "tap MergeCanvas/HomeButton\nwait 5\n"),
              "");
    EXPECT_EQ(ActiveStep("TutorialStory_2"), "(closed)");
    EXPECT_EQ(Recorded(game::content::kStory2), 1);
}

TEST_F(RoomTutorials, TheSkipButtonEndsAStoryAtOnceWithGameTimeRunning) {
    Start("room_tut_skip");
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\n"), "");
    FinishOrdersOf(3);
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\n"), "");
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "Page1");
    ASSERT_EQ(Play("tap TutorialStory_2/Skip\nwait 1\n"), "");
    EXPECT_EQ(ActiveStep("TutorialStory_2"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
}

TEST_F(RoomTutorials, TheShopAndTheDailyMissionsIntroduceThemselvesOnceWhereTheirButtonsShow) {
    Start("room_tut_features");
    auto* dc = DataController::Instance();
    // The board's lucky gift introduces itself when the shop closes on the board: seen already here.
    for (const char* id : {game::content::kTutInventoryQueue, game::content::kTutGetItemFromInventory, game::content::kTutCloud2,
                           game::content::kTutInGameLuckyGift, game::content::kTutKitchen})
        dc->AddDoneTutorial(id);
    // Nor do the live events' tutorials (a collect event may run on the day of the test).
    dc->LiveopsData().IsShowCollectTut = dc->LiveopsData().IsShowLBTut = dc->LiveopsData().IsShowRushTut = true;
    dc->SetLevel(5);

    // Level 5 on the board: the shop, its free supply, its item tab.
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    ASSERT_EQ(ActiveStep("TutorialShopTutorial"), "Shop");
    ASSERT_EQ(Play("wait 0.5\ntap TutorialShopTutorial/Steps/Shop/Interact\nwait 1.5\nexpect ShopPanel active\n"), "");
    ASSERT_EQ(ActiveStep("TutorialShopTutorial"), "Free");
    ASSERT_EQ(Play("wait 0.5\nexpect TutorialShopTutorial/Steps/Free/Interact active\n"
                   "shot " + game->Shot("tutorial_shop_free.png") + "\n"
                   "tap TutorialShopTutorial/Steps/Free/Interact\nwait 1\n"),
              "");
    EXPECT_EQ(Recorded("lv5_basket"), 1);
    for (int i = 0; i < 5 && ActiveStep("TutorialShopTutorial") == "Reward"; ++i) ASSERT_EQ(Play("key escape\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("TutorialShopTutorial"), "Items");
    ASSERT_EQ(Play("wait 0.5\ntap TutorialShopTutorial/Steps/Items/Interact\nwait 1\nexpect ShopPanel/Content/ItemsShop active\n"
                   "tap TutorialShopTutorial/Dim\nwait 1\n"),
              "");
    EXPECT_EQ(ActiveStep("TutorialShopTutorial"), "(closed)");
    EXPECT_EQ(Recorded(game::content::kTutShop), 1);
    ASSERT_EQ(Play("tap ShopPanel/Header/Close\nwait 1\n"), "");

    // No mission button below level 6: no introduction.
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\nexpect MainCanvas/MainMenuState active\n"), "");
    EXPECT_EQ(Recorded(game::content::kTutDailyMission), 0);

    // Level 6: the first screen that shows the mission button introduces the missions; its tap opens them.
    dc->SetLevel(6);
    ASSERT_EQ(Play("tap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 4\nexpect MergeCanvas/HomeButton active\n"), "");
    ASSERT_EQ(ActiveStep("TutorialDailyMissionTUT"), "Intro");
    ASSERT_EQ(Play("wait 0.5\nexpect TutorialDailyMissionTUT/Steps/Intro/Interact active\n"
                   "shot " + game->Shot("tutorial_daily_missions.png") + "\n"
                   "tap TutorialDailyMissionTUT/Steps/Intro/Interact\nwait 1\nexpect DailyMissionPanel active\n"),
              "");
    EXPECT_EQ(ActiveStep("TutorialDailyMissionTUT"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
    ASSERT_EQ(Play("key escape\nwait 1\ntap MergeCanvas/HomeButton\nwait 5\n"), "");
    EXPECT_EQ(ActiveStep("TutorialDailyMissionTUT"), "(closed)");
    EXPECT_EQ(Recorded(game::content::kTutDailyMission), 1);
}

TEST_F(RoomTutorials, TheOrderDetailOfTheFirstOrderTeachesItsClaimOnceAndOnlyOverItsPanel) {
    Start("room_tut_detail");
    auto* dc = DataController::Instance();
    const game::GameTask* first = nullptr;
    for (const auto& task : dc->ListGameCurrentTasks)
        if (task && task->TaskID == game::content::kOrder0_1_1) first = &*task;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(game::TaskDetailPanel::Spawn(*first), nullptr);
    ASSERT_EQ(Play("wait 1\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial0_1_1_1"), "Claim");
    ASSERT_EQ(Play("expect Tutorial0_1_1_1/Steps/Claim/Interact active\nshot " + game->Shot("tutorial_order_detail.png") +
                   "\ntap Tutorial0_1_1_1/Steps/Claim/Interact\nwait 1.5\n"),
              "");
    EXPECT_EQ(ActiveStep("Tutorial0_1_1_1"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
    ASSERT_NE(game::TaskDetailPanel::Spawn(*first), nullptr);
    ASSERT_EQ(Play("wait 1\n"), "");
    EXPECT_EQ(ActiveStep("Tutorial0_1_1_1"), "(closed)") << "once";
    EXPECT_EQ(Recorded(game::content::kTutTaskDetail), 1);
}

namespace {

// Which events run and whether the backend's board has loaded, as the board asks them.
struct Events final : game::ILiveopsController {
    bool collect = false, ranking = false, rush = false;
    std::string CollectItem() override { return "2002_4_1"; }
    bool IsInCollectEvent() override { return collect; }
    bool IsInLBEvent() override { return ranking; }
    bool IsInRushEvent() override { return rush; }
};
struct Backend final : game::IAPIController {
    bool loaded = false;
    bool IsLoadedLBData() override { return loaded; }
};

int Queued(const std::string& item) {
    const auto& queue = DataController::Instance()->GetGameData().ListItemInQueue;
    return static_cast<int>(std::count_if(queue.begin(), queue.end(), [&](const auto& i) { return i.ID == item; }));
}

void LoadingCompleted() { game::GamePlayState::Instance()->Handle(game::Message(game::QelMessageType::OnLoadingCompleted)); }

}  // namespace

// The events' first-sight tutorials, as the board opens them when its scene has loaded: the first
// running event whose tutorial was not shown, the ranking and the rush only once the backend's
// board is there; the event's card moves next to the queue, the flag is saved, and a second load
// of the scene opens nothing.
TEST_F(RoomTutorials, EachEventTutorialOpensOnceOnTheBoardWhenItsEventRunsWithItsData) {
    Start("room_tut_events");
    auto* dc = DataController::Instance();
    dc->SetLevel(8);
    for (const char* id : {game::content::kTutInventoryQueue, game::content::kTutDaily, game::content::kTutDailyMission,
                           game::content::kTutInGameLuckyGift})
        dc->AddDoneTutorial(id);
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");

    struct Row {
        const char* name;
        bool collect, ranking, rush, loaded;
        bool shownBefore;     // the event's flag is set already
        const char* opens;    // the tutorial's id, or null
        const char* queued;   // the token put in the queue, or null
        const char* next = nullptr;  // what the next loading opens: the next running event's
    };
    const Row rows[] = {
        {"collect", true, false, false, false, false, game::content::kTutEventCollect, "2002_4_1"},
        {"collect seen", true, false, false, true, true, nullptr, nullptr},
        {"ranking without its board", false, true, false, false, false, nullptr, nullptr},
        {"ranking", false, true, false, true, false, game::content::kTutEventLeaderboard, game::content::kTrophyToken},
        {"rush without its board", false, false, true, false, false, nullptr, nullptr},
        {"rush", false, false, true, true, false, game::content::kTutEventRush, nullptr},
        {"collect before ranking", true, true, false, true, false, game::content::kTutEventCollect, "2002_4_1",
         game::content::kTutEventLeaderboard},
        {"no event", false, false, false, true, false, nullptr, nullptr},
    };
    auto* events = new Events;
    auto* backend = new Backend;
    game::Service<game::ILiveopsController>::Install(std::unique_ptr<game::ILiveopsController>(events));
    game::Service<game::IAPIController>::Install(std::unique_ptr<game::IAPIController>(backend));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& flags = dc->LiveopsData();
        flags.IsShowCollectTut = flags.IsShowLBTut = flags.IsShowRushTut = row.shownBefore;
        events->collect = row.collect;
        events->ranking = row.ranking;
        events->rush = row.rush;
        backend->loaded = row.loaded;
        const int collectTokens = Queued("2002_4_1"), trophies = Queued(game::content::kTrophyToken);
        LoadingCompleted();
        ASSERT_EQ(Play("frames 2\n"), "");
        for (const char* id : {game::content::kTutEventCollect, game::content::kTutEventLeaderboard, game::content::kTutEventRush}) {
            GameObject* root = Root(std::string("Tutorial") + id);
            const bool opened = row.opens && std::string(row.opens) == id;
            EXPECT_EQ(root != nullptr, opened) << id;
            if (!opened) continue;
            GameObject* card = game::EventTutorial::CardOf(id);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->SiblingIndex(), 2) << "the card waits next to the queue";
            engine::Engine::Get().Destroy(root);
        }
        EXPECT_EQ(Queued("2002_4_1") - collectTokens, row.queued && std::string(row.queued) == "2002_4_1" ? 1 : 0);
        EXPECT_EQ(Queued(game::content::kTrophyToken) - trophies, row.queued && std::string(row.queued) == game::content::kTrophyToken ? 1 : 0);
        if (!row.opens) continue;
        // Saved with the flag at once: a start after a kill would not open it again, nor does the
        // next loading of the scene.
        const auto saved = game::SaveFiles::Read(engine::Files::PersistentDataPath() / game::SaveFiles::kMainFile);
        ASSERT_TRUE(saved.has_value());
        const std::string flag = row.opens == std::string(game::content::kTutEventCollect) ? "\"IsShowCollectTut\":true"
                                 : row.opens == std::string(game::content::kTutEventLeaderboard) ? "\"IsShowLBTut\":true"
                                                                                                   : "\"IsShowRushTut\":true";
        EXPECT_NE(saved->find(flag), std::string::npos) << flag;
        LoadingCompleted();
        ASSERT_EQ(Play("frames 2\n"), "");
        EXPECT_EQ(Root(std::string("Tutorial") + row.opens), nullptr) << "once";
        for (const char* id : {game::content::kTutEventCollect, game::content::kTutEventLeaderboard, game::content::kTutEventRush}) {
            GameObject* root = Root(std::string("Tutorial") + id);
            EXPECT_EQ(root != nullptr, row.next && std::string(row.next) == id) << id;
            if (root) engine::Engine::Get().Destroy(root);
        }
        ASSERT_EQ(Play("frames 2\n"), "");
    }
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
}

// The collect event's tutorial in the running game: the token is queued, then the strip's event
// card is pointed at and its tap opens the event's panel; game time runs again at the end.
TEST_F(RoomTutorials, TheCollectEventTutorialPointsAtItsCardAndOpensItsPanel) {
    Start("room_tut_collect");
    auto* dc = DataController::Instance();
    dc->SetLevel(8);
    for (const char* id : {game::content::kTutInventoryQueue, game::content::kTutDaily, game::content::kTutDailyMission,
                           game::content::kTutInGameLuckyGift})
        dc->AddDoneTutorial(id);
    engine::Settings::Instance().SetString("CheatEventCollect", "true");
    game::Service<game::ILiveopsController>::Get().CheckEvent();
    ASSERT_TRUE(game::Service<game::ILiveopsController>::Get().IsInCollectEvent());
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    EXPECT_TRUE(dc->LiveopsData().IsShowCollectTut);
    const std::string token = game::Service<game::ILiveopsController>::Get().CollectItem();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(Queued(token), 1);

    // The token waits in the queue, not on the board: the tutorial goes on to the card.
    for (int i = 0; i < 10 && ActiveStep("TutorialEventCollect") == "Token"; ++i) ASSERT_EQ(Play("wait 0.5\n"), "");
    ASSERT_EQ(ActiveStep("TutorialEventCollect"), "Card");
    ASSERT_EQ(Play("wait 1\nexpect TutorialEventCollect/Steps/Card/Interact active\nexpect TutorialEventCollect/Steps/Card/Frame active\n"
                   "shot " + game->Shot("tutorial_event_collect.png") + "\n"
                   "tap TutorialEventCollect/Steps/Card/Interact\nwait 1\nexpect EventCollectPanel active\n"),
              "");
    EXPECT_EQ(ActiveStep("TutorialEventCollect"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
}

// The kitchen reveal after the level-up to level 3, in the room: it stands still while game time
// is frozen, lifts the kitchen's cloud, dims the room and shows its button, which opens the level
// panel; once.
TEST_F(RoomTutorials, TheKitchenRevealRunsOnGameTimeOnceInTheRoom) {
    Start("room_tut_kitchen");
    auto* dc = DataController::Instance();
    dc->AddDoneTutorial(game::content::kTutFirstLevelUp);
    dc->AddDoneTutorial(game::content::kTutInventoryQueue);
    dc->AddDoneTutorial(game::content::kTutGetItemFromInventory);
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    FinishOrdersOf(2);
    dc->SetLevel(3);
    ASSERT_EQ(Play("wait 1\n"), "");
    EXPECT_EQ(Recorded(game::content::kTutKitchen), 0) << "not over the board";
    dc->SetLevel(2);
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\n"), "");
    ASSERT_EQ(dc->Level(), 3);
    for (int i = 0; i < 6 && !Root("KitchenTUT"); ++i) {
        // A skin chooser of the new furniture comes first; the reveal waits for the main screen.
        if (Root("MainCanvas")->Find("DecorationSkinState")->activeInHierarchy()) {
            ASSERT_EQ(Play("tap MainCanvas/DecorationSkinState/Bottom/CloseButton\n"), "");
        }
        ASSERT_EQ(Play("wait 0.5\n"), "");
    }
    GameObject* reveal = Root("KitchenTUT");
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(Recorded(game::content::kTutKitchen), 1);
    ASSERT_EQ(game::CameraFurnitureFocus::Instance()->speed, 0.5f);

    engine::Engine::Get().SetTimeScale(0);
    ASSERT_EQ(Play("wait 6\nexpect KitchenTUT/Play inactive\n"), "");
    EXPECT_EQ(reveal->Find("Black")->GetComponent<engine::ui::Image>()->color.a, 0) << "frozen, the room is not dimmed yet";
    engine::Engine::Get().SetTimeScale(1);
    ASSERT_EQ(Play("wait 4.5\nexpect KitchenTUT/Play active\nexpect KitchenTUT/Mask active\n"
                   "shot " + game->Shot("tutorial_kitchen.png") + "\n"),
              "");
    EXPECT_EQ(Recorded(game::CloudControl::CloudKey(1)), 1);
    EXPECT_NEAR(reveal->Find("Black")->GetComponent<engine::ui::Image>()->color.a, 128.0 / 255.0, 1e-3);
    ASSERT_EQ(Play("tap KitchenTUT/Play\nwait 1\nexpect LevelPanel/Panel active\n"), "");
    EXPECT_EQ(Root("KitchenTUT"), nullptr);
    EXPECT_EQ(game::CameraFurnitureFocus::Instance()->speed, 1.0f);
    EXPECT_EQ(Recorded("lv3_quest"), 1);

    ASSERT_EQ(Play("key escape\nwait 1\ntap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 4\ntap MergeCanvas/HomeButton\nwait 5\n"), "");
    EXPECT_EQ(Root("KitchenTUT"), nullptr) << "once";
    EXPECT_EQ(Recorded(game::content::kTutKitchen), 1);
}

// After the first decoration order the room is decorated once under guidance: the decoration
// screen, the counter's looks, and a look tried on: a preview only, the saved look stays.
TEST_F(RoomTutorials, TheFirstDecorationOpensTheCountersLooksAndPreviewsOneWithoutSavingIt) {
    Start("room_tut_decorate");
    auto* dc = DataController::Instance();
    dc->AddDoneTutorial(game::content::kTutFirstLevelUp);
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    // Level 2 as its level-up leaves it: the counter (101) placed; then its first order done.
    dc->SetLevel(2);
    dc->GetGameData().DoneTasks.push_back(game::content::kOrder0_2_1);
    ASSERT_EQ(Play("tap MergeCanvas/HomeButton\nwait 5\nexpect MainCanvas/MainMenuState active\n"), "");
    auto* decorations = game::DecorationDataController::Instance();
    decorations->UnlockDecoration(101);
    decorations->SetDecorationSkin(101, 1, false);
    ASSERT_EQ(Play("wait 2\n"), "");
    const int saved = decorations->GetDecorationState(101)->GetSkin();

    // Opened as the detail panel opens it once "0_2_1" is claimed; no order list is open here.
    ASSERT_NE(game::Tutorials::TryOpen(game::content::kTut13000000), nullptr);
    ASSERT_EQ(Play("wait 2\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial13000000"), "Decorate");
    ASSERT_EQ(Play("wait 0.5\ntap Tutorial13000000/Steps/Decorate/Interact\nwait 1.5\nexpect MainCanvas/MenuDecorationState active\n"), "");
    ASSERT_EQ(ActiveStep("Tutorial13000000"), "Renovate");
    ASSERT_EQ(Play("wait 0.5\nexpect Tutorial13000000/Steps/Renovate/Interact active\n"
                   "shot " + game->Shot("tutorial_renovate.png") + "\n"
                   "tap Tutorial13000000/Steps/Renovate/Interact\nwait 1.5\nexpect MainCanvas/DecorationSkinState active\n"),
              "");
    ASSERT_EQ(ActiveStep("Tutorial13000000"), "Skin");
    ASSERT_EQ(Play("wait 0.5\nexpect Tutorial13000000/Steps/Skin/Interact active\n"
                   "tap Tutorial13000000/Steps/Skin/Interact\nwait 1.5\n"
                   "shot " + game->Shot("tutorial_skin_preview.png") + "\n"),
              "");
    EXPECT_EQ(ActiveStep("Tutorial13000000"), "(closed)");
    EXPECT_EQ(engine::Engine::Get().timeScale(), 1);
    auto* counter = Root("Room")->Find("World/Restaurant1/1_101")->GetComponent<game::DecorationItem>();
    EXPECT_EQ(counter->skin, 2) << "the second look is shown";
    EXPECT_EQ(decorations->GetDecorationState(101)->GetSkin(), saved) << "a preview is not saved";
}

// The kitchen reveal does not queue behind another tutorial (a queue goes with its screen): it
// is neither shown nor recorded then, and comes at the top bar's first refresh once the screen
// is free.
TEST_F(RoomTutorials, TheKitchenRevealWaitsUntilNoOtherTutorialIsOnScreen) {
    Start("room_tut_kitchen_wait");
    auto* dc = DataController::Instance();
    ASSERT_EQ(Play("tap Tutorial10000000/PlayButton\nwait 3\ntap MergeCanvas/HomeButton\nwait 5\nexpect MainCanvas/MainMenuState active\n"), "");
    ASSERT_NE(game::Tutorials::Show(game::content::kStory2), nullptr);
    auto refresh = [] { game::MessageManager::Instance()->SendMessage(game::Message(game::QelMessageType::OnDataChange)); };
    dc->SetLevel(3);
    refresh();
    ASSERT_EQ(Play("wait 1\n"), "");
    EXPECT_EQ(Root("KitchenTUT"), nullptr);
    EXPECT_EQ(Recorded(game::content::kTutKitchen), 0);
    ASSERT_EQ(Play("tap TutorialStory_2/Skip\nwait 1\n"), "");
    ASSERT_EQ(ActiveStep("TutorialStory_2"), "(closed)");
    refresh();
    ASSERT_EQ(Play("wait 1\n"), "");
    EXPECT_NE(Root("KitchenTUT"), nullptr);
    EXPECT_EQ(Recorded(game::content::kTutKitchen), 1);
}
