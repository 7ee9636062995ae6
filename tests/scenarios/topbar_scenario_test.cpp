// The top bar in the running game: on the room and on the board, and coins credited while playing
// fly to their counter, which counts up after the flight.
#include "ScenarioGame.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/TopBarController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace {

using scenario::Game;

size_t Flights(game::TopBarController& bar) {
    std::vector<game::FlyPath*> paths;
    bar.flyLayer->GetComponentsInChildren(paths);
    return paths.size();
}

}  // namespace

TEST(TopBarScenarioTest, CreditedCoinsFlyToTheCounterOnTheRoomAndTheBoard) {
    Game game("topbar_scenario");
    ASSERT_EQ(game.Play("wait 6\nexpect TopBar/Bar/Level/LevelText text=1\n"), "");
    auto* dc = game::DataController::Instance();
    ASSERT_NE(dc, nullptr);
    const std::string coins = std::to_string(dc->Gold());
    ASSERT_EQ(game.Play("expect TopBar/Bar/Coins/GoldText text=" + coins + "\nexpect TopBar/Bar/Gems/RubyText text=" +
                        std::to_string(dc->Gem()) + "\nexpect TopBar/Bar/Energy/Normal/EnergyText text=" +
                        std::to_string(dc->Energy()) + "\nshot " + game.Shot("topbar_room.png") + "\n"),
              "");

    // An order's coins: credited, then shown flying from the middle of the screen.
    auto* bar = game::TopBarController::Find();
    ASSERT_NE(bar, nullptr);
    dc->SetGold(dc->Gold() + 25);
    bar->SpawnEarnGoldEffect({270, 480}, 25);
    EXPECT_EQ(Flights(*bar), 5u);
    ASSERT_EQ(game.Play("wait 0.5\nshot " + game.Shot("topbar_flight.png") + "\nexpect TopBar/Bar/Coins/GoldText text=" +
                        coins + "\n"),
              "");
    ASSERT_EQ(game.Play("wait 1.2\nexpect TopBar/Bar/Coins/GoldText text=" + std::to_string(dc->Gold()) + "\n"), "");
    EXPECT_EQ(Flights(*bar), 0u);

    // The board shows its own top bar with the same numbers.
    ASSERT_EQ(game.Play("tap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"
                        "expect TopBar/Bar/Coins/GoldText text=" +
                        std::to_string(dc->Gold()) + "\nshot " + game.Shot("topbar_board.png") + "\n"),
              "");
    auto* boardBar = game::TopBarController::Find();
    ASSERT_NE(boardBar, nullptr);
    EXPECT_NE(boardBar, bar);
    EXPECT_TRUE(std::filesystem::exists(game.Shot("topbar_board.png")));
}
