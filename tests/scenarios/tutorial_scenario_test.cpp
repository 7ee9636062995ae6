// A tutorial over the board in the running game: its dialog freezes game time until the tap, the
// dark layer lets only the pointed-at cell through, and game time is never left frozen when the
// tutorial goes another way (here, the screen changes while the dialog waits).
#include "merge/SourcePaths.h"

#include "ScenarioGame.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/ItemHolder.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Templates.h"
#include "engine/ui/Spotlight.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "progression/TutorialSteps.h"
#include "records/ContentIds.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using scenario::Game;

engine::GameObject* OpenShowcase() {
    std::ifstream in(std::filesystem::path(MERGE_SOURCE_DIR) / "tests/fixtures/tutorials/TutorialShowcase.json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::Templates::InstantiateJson(engine::Json::parse(text.str()), nullptr, "TutorialShowcase");
}

double Scale() { return engine::Engine::Get().timeScale(); }

}  // namespace

TEST(TutorialScenarioTest, ADialogOverTheBoardFreezesGameTimeUntilItsTapAndNeverLeavesItFrozen) {
    Game game("tutorial_scenario");
    ASSERT_EQ(game.Play("wait 6\ntap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    auto* board = game::GamePlayController::Instance();
    ASSERT_NE(board, nullptr);
    const auto cells = board->GetItemHoldersContainItem(game::content::kCoffeeMachine4);
    ASSERT_FALSE(cells.empty());
    auto* cell = dynamic_cast<engine::Component*>(cells.front());
    ASSERT_NE(cell, nullptr);

    engine::GameObject* tutorial = OpenShowcase();
    ASSERT_NE(tutorial, nullptr);
    auto* focus = tutorial->Find("Steps/Greet")->GetComponent<game::TutorialFocus>();
    focus->SetTarget(&cell->gameObject());
    EXPECT_EQ(Scale(), 0) << "the dialog step freezes game time at once";
    EXPECT_TRUE(engine::ui::IsRaised(cell->gameObject()));
    auto* state = engine::FindObjectOfType<game::GamePlayState>();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->ignoreLoopTutorial) << "the board's own looping hint keeps away";

    // Frozen: the top bar gives no energy back, though its period has passed on the device clock.
    auto* dc = game::DataController::Instance();
    dc->SetEnergy(50);
    dc->GetGameData().EnergyTimeStamp = game::ToolHelper::ConvertToUnixTimeNow() - 118;
    ASSERT_EQ(game.Play("wait 4\nexpect TutorialShowcase/DialogView/Panel active\n"
                        "expect TutorialShowcase/DialogView/Panel/Bubble/Line text=This is your coffee machine. Tap it to brew something to merge!\n"
                        "shot " + game.Shot("tutorial_dialog_board.png") + "\n"),
              "");
    EXPECT_EQ(dc->Energy(), 50);

    // The tap anywhere on the dark layer ends the step: time runs again at once.
    ASSERT_EQ(game.Play("tap TutorialShowcase/Dim\n"), "");
    EXPECT_EQ(Scale(), 1);
    ASSERT_EQ(game.Play("wait 2\n"), "");
    EXPECT_EQ(dc->Energy(), 51) << "the top bar's second ticks again";
    EXPECT_FALSE(engine::ui::IsRaised(cell->gameObject())) << "the cell fell back into the board's layer";
    EXPECT_FALSE(state->ignoreLoopTutorial);
    EXPECT_FALSE(tutorial->Find("Hand")->activeSelf());
    EXPECT_TRUE(tutorial->Find("Steps/Bye")->activeSelf()) << "dialog, then the timer step, then the last dialog";
    EXPECT_EQ(Scale(), 0);
    ASSERT_EQ(game.Play("shot " + game.Shot("tutorial_dialog_second.png") + "\n"), "");

    // The screen changes while the last dialog waits: the old screen's tutorial goes with it and
    // game time runs on the new screen.
    tutorial->Find("Dim")->SetActive(false);
    ASSERT_EQ(game.Play("tap MergeCanvas/HomeButton\nwait 6\n"), "");
    EXPECT_EQ(Scale(), 1);
    dc->SetEnergy(50);
    dc->GetGameData().EnergyTimeStamp = game::ToolHelper::ConvertToUnixTimeNow() - 118;
    ASSERT_EQ(game.Play("wait 4\n"), "");
    EXPECT_EQ(dc->Energy(), 51);

    // Whatever froze game time, a completed load gives it back.
    engine::Engine::Get().SetTimeScale(0);
    ASSERT_EQ(game.Play("tap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 6\nexpect MergeCanvas/HomeButton active\n"), "");
    EXPECT_EQ(Scale(), 1);
}
