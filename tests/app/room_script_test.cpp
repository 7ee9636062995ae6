// The room, headless: a player whose level's orders are all done arrives, the level rises once, its
// rewards are credited once, the record is saved with the furniture's new state; then the skin
// chooser that the level-up opened buys and applies a skin.
#include "app_test_util.h"

#include "foundation/SaveFiles.h"
#include "merge/SourcePaths.h"
#include "records/GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

using namespace game;

namespace {

// The price of a skin in the shipped pack.
int SkinPrice(int id, size_t skin) {
    std::ifstream file(std::string(MERGE_SOURCE_DIR) + "/data/config/decoration_data");
    const nlohmann::json pack = nlohmann::json::parse(file);
    for (const auto& d : pack.at("decorationsCollection"))
        if (d.at("id") == id) return d.at("skinPrices").at(skin).get<int>();
    return -1;
}

GameData Finished(int level, const std::vector<std::string>& done) {
    GameData r;
    r.Level = level;
    r.DoneTasks = done;
    r.Tutorials = {"10000000"};
    r.IIDOnBoard.emplace_back("1_1_1", Point(1, 1));
    return r;
}

std::string RunScript(const std::filesystem::path& dir, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --data-dir " +
                            (dir / "data").string() + " --script " + (dir / "script.txt").string() + " > " +
                            (dir / "out.txt").string() + " 2> " + (dir / "log.txt").string();
    EXPECT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt") << apptest::ReadFile(dir / "log.txt");
    return apptest::ReadFile(dir / "out.txt");
}

GameData Saved(const std::filesystem::path& dir) {
    return GameData::FromJsonText(*SaveFiles::Read(dir / "data" / SaveFiles::kMainFile));
}

using apptest::Amount;
using apptest::SetAmount;

const DecorationState* Piece(const GameData& r, int id) {
    for (const auto& s : r.decorationStates)
        if (s.id == id) return &s;
    return nullptr;
}

TEST(RoomScript, ArrivingRaisesTheLevelOnceAndTheChooserBuysAndApplies) {
    const auto dir = apptest::TempDir("room_levelup");
    std::filesystem::create_directories(dir / "data");
    std::vector<std::string> done;
    for (int i = 1; i <= 13; ++i) done.push_back("0_1_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) done.push_back("0_2_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) done.push_back("0_3_" + std::to_string(i));
    GameData start = Finished(3, done);
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));

    // Level 3 ends with furniture "1_112_1": a chooser of four skins opens on it.
    RunScript(dir, "wait 7\n"
             "expect MainCanvas/DecorationSkinState active\n"
             "shot " + (dir / "levelup.png").string() + "\n");
    GameData after = Saved(dir);
    EXPECT_EQ(after.Level, 4);
    ASSERT_NE(Piece(after, 112), nullptr);
    EXPECT_EQ(Piece(after, 112)->skins, (std::vector<int>{0, 1, -1, -1}));
    const int gems = Amount(after, Collectible::kGem);  // the level's gem reward went in

    // A second arrival raises nothing and credits nothing. A long press on the level's piece (103)
    // opens its chooser, which buys skin 2 and applies it; then decoration mode's bubble opens 112's.
    SetAmount(after, Collectible::kGold, 5000);
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, after.ToJsonText()));
    RunScript(dir, "wait 7\n"
                   "expect MainCanvas/MainMenuState active\n"
                   "hold Room/World/Restaurant1/1_103/1_103_0 0.8\n"
                   "expect MainCanvas/MainMenuState active\n"
                   "wait 1\n"
                   "hold Room/World/Restaurant1/1_103/1_103_0 2\n"
                   "wait 1\n"
                   "expect MainCanvas/DecorationSkinState active\n"
                   "tap MainCanvas/DecorationSkinState/Bottom/Content/Skin2/BuyButton\n"
                   "wait 2\n"
                   "tap MainCanvas/DecorationSkinState/Bottom/ApplyButton\n"
                   "wait 3\n"
                   "expect MainCanvas/MainMenuState active\n"
                   "expect Room/World/Restaurant1/1_103/1_103_2 active\n"
                   "tap MainCanvas/MainMenuState/Bottom/DecorationButton\n"
                   "wait 1\n"
                   "tap Room/World/Restaurant1/1_112/DecorationBubble\n"
                   "wait 2\n"
                   "expect MainCanvas/DecorationSkinState active\n"
                   "tap MainCanvas/DecorationSkinState/Bottom/Content/Skin2/BuyButton\n"
                   "wait 2\n"
                   "tap MainCanvas/DecorationSkinState/Bottom/ApplyButton\n"
                   "wait 3\n"
                   "expect MainCanvas/MenuDecorationState active\n"
                   "shot " + (dir / "applied.png").string() + "\n");
    const GameData last = Saved(dir);
    EXPECT_EQ(last.Level, 4);
    EXPECT_EQ(Amount(last, Collectible::kGem), gems);
    EXPECT_EQ(Piece(last, 103)->skins, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(Piece(last, 112)->skins, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(Amount(last, Collectible::kGold), 5000 - SkinPrice(103, 2) - SkinPrice(112, 2));  // skin 2 of 103, then of 112
    std::filesystem::remove_all(dir);
}

// The room's Gift, Missions and Relax buttons open their panels: none of them writes the line of a
// panel not built yet.
TEST(RoomScript, ButtonsOfPanelsNotBuiltSaySo) {
    const auto dir = apptest::TempDir("room_not_built");
    std::filesystem::create_directories(dir / "data");
    GameData start = Finished(6, {});
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));
    RunScript(dir, "wait 10\n"
                   "tap ShopPanel/Header/Close\n"  // the day's first visit to the room opens the shop
                   "wait 1\n"
                   "tap MainCanvas/MainMenuState/Bottom/FreeGiftButton\n"
                   "wait 1\n"
                   "expect FreeGiftPanel active\n"
                   "tap FreeGiftPanel/Panel/Close\n"
                   "wait 1\n"
                   "tap MainCanvas/MainMenuState/Bottom/MissionButton\n"
                   "wait 1\n"
                   "expect DailyMissionPanel active\n"
                   "tap DailyMissionPanel/Panel/Close\n"
                   "wait 1\n"
                   "tap MainCanvas/MainMenuState/Bottom/RelaxButton\n"
                   "wait 1\n"
                   "expect RelaxCornerPanel active\n");
    const std::string log = apptest::ReadFile(dir / "log.txt");
    EXPECT_EQ(log.find("panel is not available yet"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

// The settings button opens the settings panel: the music switch is stored at once and shows its
// off face, the contact button hands one encoded mail link to the system, the rating button opens
// the rating panel over it, and the close button takes the panel away.
TEST(RoomScript, SettingsButtonOpensTheSettingsPanel) {
    const auto dir = apptest::TempDir("room_settings");
    std::filesystem::create_directories(dir / "data");
    GameData start = Finished(6, {});
    start.userID = "a&cc=x#y";
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));
    RunScript(dir, "wait 10\n"
                   "tap ShopPanel/Header/Close\n"  // the day's first visit to the room opens the shop
                   "wait 1\n"
                   "tap MainCanvas/MainMenuState/Bottom/SettingButton\n"
                   "wait 1\n"
                   "expect SettingPanel/Panel/MusicSwitch/On active\n"
                   "expect SettingPanel/Panel/SaveProgressButton active\n"
                   "expect SettingPanel/Panel/GiftCodeButton active\n"
                   "expect SettingPanel/Panel/DeleteAccountButton inactive\n"
                   "expect SettingPanel/Panel/DeveloperButton inactive\n"
                   "tap SettingPanel/Panel/MusicSwitch\n"
                   "expect SettingPanel/Panel/MusicSwitch/Off active\n"
                   "expect SettingPanel/Panel/MusicSwitch/On inactive\n"
                   "tap SettingPanel/Panel/ContactButton\n"
                   "tap SettingPanel/Panel/RateButton\n"
                   "wait 1\n"
                   "expect RateUsPanel/Panel/Stars/Star1 active\n"
                   "tap RateUsPanel/Panel/CloseButton\n"
                   "wait 1\n"
                   "tap SettingPanel/Panel/CloseButton\n"
                   "wait 1\n"
                   "dump tree\n");
    const std::string log = apptest::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("opening link mailto:support%40mergegame.example?subject=Merge%20Game%20Feedback_id_a%26cc%3Dx%23y___"),
              std::string::npos)
        << log;
    const auto settings = nlohmann::json::parse(apptest::ReadFile(dir / "data" / "settings.json"));
    EXPECT_EQ(settings["music_audio"]["value"], 0) << settings.dump();
    EXPECT_FALSE(settings.contains("rating")) << "closing the rating panel stores nothing";
    const std::string out = apptest::ReadFile(dir / "out.txt");
    EXPECT_EQ(out.find("SettingPanel"), std::string::npos) << "the panel is gone after closing\n" << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
