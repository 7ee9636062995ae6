// The energy panel, headless: a player out of energy taps a generator, the panel opens and sells
// 100 energy for 10 gems; opened again from the top bar it asks 20. The exchange panel turns half
// of the gems into coins. The panels are shot.
#include "app_test_util.h"

#include "engine/DateTime.h"
#include "foundation/SaveFiles.h"
#include "records/ContentIds.h"
#include "records/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace game;

namespace {

constexpr const char* kNow = "2026-12-28T12:00:00";

using apptest::Amount;

// Level 5 (below the shop of the day's first room visit), no energy, a charged generator, the
// free first refill already taken.
GameData Player() {
    const double now = engine::DateTime::Parse(kNow)->ToEpochSeconds() -
                       engine::DateTime::Make(2000, 1, 1, 0, 0, 0).ToEpochSeconds();
    GameData r;
    r.Level = 5;
    r.Day = 999;
    r.SaveTime = now;
    r.EnergyTimeStamp = now;  // nothing comes back while the game was closed
    r.Tutorials = {"10000000", "tutorialDoubBubble", "tutorialRecharge", "FirstBuyEnergy"};
    IngameItemData generator("1_2_4", Point(1, 1));
    generator.CurrentItemCandrop = 10;
    r.IIDOnBoard.push_back(generator);
    r.collectibles.emplace_back(Collectible::kGem, 40);
    r.collectibles.emplace_back(Collectible::kEnergy, 0);
    r.collectibles.emplace_back(Collectible::kGold, 0);
    return r;
}

}  // namespace

TEST(EnergyScript, AGeneratorTappedWithoutEnergyOpensThePanelThatSellsAtTheDoublingPrice) {
    const auto dir = apptest::TempDir("energy_script");
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, Player().ToJsonText()));
    const char* keep = std::getenv("MERGE_SHOTS");
    const auto shot = [&](const char* name) { return ((keep ? std::filesystem::path(keep) : dir) / name).string(); };
    const std::string gemRow = "EnergyPanel/Card/GemRow/";
    const std::string script =
        "wait 10\n"
        "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
        "wait 4\n"
        "tap MergeCanvas/Board/Cells/1_1/1_2_4\n"
        "wait 0.5\n"
        "tap MergeCanvas/Board/Cells/1_1/1_2_4\n"
        "wait 1\n"
        "expect EnergyPanel active\n"
        "expect " + gemRow + "GemBtn active\n"
        "expect " + gemRow + "FreeBtn inactive\n"
        "expect " + gemRow + "GemBtn/Price text=x10\n"
        "shot " + shot("energy_panel.png") + "\n"
        "tap " + gemRow + "GemBtn\n"
        "wait 1\n"
        "expect EnergyPanel inactive\n"
        "key escape\n"  // the reward popup
        "wait 2\n"
        "tap TopBar/Bar/Energy\n"
        "wait 1\n"
        "expect " + gemRow + "GemBtn/Price text=x20\n"
        "tap EnergyPanel/Card/Close\n"
        "wait 2\n"
        // Closed without a purchase from level 5, it leads on to the starter pack on offer.
        "expect StarterPack0/Card/Sale active\n"
        "shot " + shot("starter_pack.png") + "\n"
        "tap StarterPack0/Card/Close\n"
        "wait 1\n"
        "tap TopBar/Bar/Coins/Plus\n"
        "wait 1\n"
        "expect CashExchangePanel/Card/Gems/Value text=1\n"
        "tap CashExchangePanel/Card/Slider\n"
        "wait 0.5\n"
        "expect CashExchangePanel/Card/Gems/Value text=15\n"
        "shot " + shot("exchange_panel.png") + "\n"
        "tap CashExchangePanel/Card/Convert\n"
        "wait 1\n"
        "dump record\n";
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --fake-now " +
                            kNow + " --data-dir " + (dir / "data").string() + " --script " + (dir / "script.txt").string() +
                            " > " + (dir / "out.txt").string() + " 2> " + (dir / "log.txt").string();
    ASSERT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt") << apptest::ReadFile(dir / "log.txt");
    const std::string out = apptest::ReadFile(dir / "out.txt");
    ASSERT_NE(out.find('{'), std::string::npos) << out;
    const GameData after = GameData::FromJsonText(out.substr(out.find('{')));
    EXPECT_EQ(Amount(after, Collectible::kGem), 40 - 10 - 15);
    EXPECT_EQ(Amount(after, Collectible::kGold), 15 * 25);
    EXPECT_GE(Amount(after, Collectible::kEnergy), 100);
    EXPECT_EQ(after.BuyEnergyByGem, 1);
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
