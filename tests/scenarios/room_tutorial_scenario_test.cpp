// The room's, the panels' and the stories' tutorials in the running game, played as a player
// would: the first level is finished through the level panel, the room celebrates the level-up and
// shows the way back to the board; a level whose record names a story tells it once; the daily
// missions and the shop introduce themselves where their buttons first show.
#include "ScenarioGame.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/TextReveal.h"
#include "foundation/DataController.h"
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
                           game::content::kTutInGameLuckyGift})
        dc->AddDoneTutorial(id);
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
