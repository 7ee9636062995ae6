// The adverts a player sees, headless, over a scripted ad network: the banner under the room, a
// rewarded video from the info bar that opens a bubble, and on the fifth trip from the board to the
// room the lead-in screen (one gem) and then the interstitial.
#include "app_test_util.h"

#include "engine/DateTime.h"
#include "foundation/SaveFiles.h"
#include "records/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace game;

namespace {

constexpr const char* kNow = "2026-12-28T12:00:00";

// A player of class 1 (level 10, past the banner's level 8) with a bubble on the board and no
// day milestone waiting (so Play goes straight to the board).
GameData Player() {
    const double now = engine::DateTime::Parse(kNow)->ToEpochSeconds() -
                       engine::DateTime::Make(2000, 1, 1, 0, 0, 0).ToEpochSeconds();
    GameData r;
    r.Level = 10;
    r.Day = 999;
    r.SaveTime = now;
    r.Tutorials = {"10000000", "tutorialDoubBubble", "tutorialRecharge"};
    IngameItemData bubble("2_1_1", Point(2, 2));
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    bubble.BubbleTimeStamp = now + 5;
    r.IIDOnBoard.push_back(bubble);
    r.collectibles.emplace_back(Collectible::kGem, 20);
    return r;
}

int Gems(const GameData& r) {
    for (const auto& c : r.collectibles)
        if (c.id == Collectible::kGem) return c.amount;
    return 0;
}

TEST(AdsScript, BannerRewardedVideoAndInterstitialWithItsLeadIn) {
    const auto dir = apptest::TempDir("ads_script");
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, Player().ToJsonText()));
    const char* keep = std::getenv("MERGE_SHOTS");
    const auto shot = [&](const char* name) { return ((keep ? std::filesystem::path(keep) : dir) / name).string(); };
    std::string trips;
    for (int i = 0; i < 4; ++i)
        trips += "tap MergeCanvas/HomeButton\nwait 4\ntap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 4\n";
    const std::string script =
        "wait 10\n"
        "tap ShopPanel/Header/Close\n"  // the day's first visit to the room opens the shop
        "wait 1\n"
        "expect StandInBanner/Strip active\n"
        "shot " + shot("ads_banner.png") + "\n"
        "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
        "wait 4\n"
        "expect StandInBanner inactive\n"  // none on the board
        "tap MergeCanvas/Board/Cells/2_2/2_1_1\n"
        "wait 0.5\n"
        "tap MergeCanvas/InfoBar/Buttons/UnlockAds\n"
        "wait 1\n"
        "expect StandInAdvert/CloseButton active\n"
        "shot " + shot("ads_rewarded.png") + "\n"
        "wait 3\n" + trips +
        "tap MergeCanvas/HomeButton\n"
        "wait 0.5\n"
        "expect AdsFullCanvas active\n"
        "expect AdsFullCanvas/Panel/CloseButton inactive\n"
        "shot " + shot("ads_leadin.png") + "\n"
        "wait 1.5\n"
        "expect StandInAdvert/Title text=Interstitial advert\n"
        "shot " + shot("ads_interstitial.png") + "\n"
        "wait 6\n"
        "expect MainCanvas/MainMenuState active\n"
        "expect StandInBanner/Strip active\n"
        "dump record\n";
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --fake-now " + kNow +
                            " --data-dir " + (dir / "data").string() + " --script " + (dir / "script.txt").string() +
                            " > " + (dir / "out.txt").string() + " 2> " + (dir / "log.txt").string();
    ASSERT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt");
    const std::string log = apptest::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("Rewarded user: 1"), std::string::npos);
    EXPECT_NE(log.find("interstitial closed"), std::string::npos);
    // The key and the unit ids never reach the log.
    EXPECT_EQ(log.find("PLACEHOLDER-sdk-key"), std::string::npos);
    EXPECT_EQ(log.find("0000000000000001"), std::string::npos);

    // The live record: the lead-in's gem is credited in memory and saved with the next save.
    const std::string out = apptest::ReadFile(dir / "out.txt");
    ASSERT_NE(out.find('{'), std::string::npos) << out;
    const GameData after = GameData::FromJsonText(out.substr(out.find('{')));
    EXPECT_EQ(Gems(after), 21);  // the lead-in's one gem, once
    ASSERT_FALSE(after.IIDOnBoard.empty());
    bool bubbleLeft = false;
    for (const auto& i : after.IIDOnBoard) bubbleLeft |= i.ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE;
    EXPECT_FALSE(bubbleLeft);  // the video opened it
    std::filesystem::remove_all(dir);
}

// A first start two hours ahead of UTC asks for consent over the loading screen; a "no" is kept
// and the popup goes; the next start asks again.
TEST(AdsScript, TheFirstStartInTheConsentBandAsks) {
    const auto dir = apptest::TempDir("ads_consent");
    const char* keep = std::getenv("MERGE_SHOTS");
    const auto shot = ((keep ? std::filesystem::path(keep) : dir) / "ads_consent.png").string();
    const auto run = [&](const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --utc-offset 2 --data-dir " +
                                (dir / "data").string() + " --script " + (dir / "script.txt").string() + " > " +
                                (dir / "out.txt").string() + " 2> " + (dir / "log.txt").string();
        EXPECT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt");
    };
    run("wait 3\nexpect GDPRPopup/Panel/AgreeButton active\nshot " + shot +
        "\ntap GDPRPopup/Panel/DenyButton\nwait 1\nexpect GDPRPopup inactive\n");
    EXPECT_NE(apptest::ReadFile(dir / "log.txt").find("collection off (consent declined)"), std::string::npos);
    run("wait 3\nexpect GDPRPopup/Panel/AgreeButton active\ntap GDPRPopup/Panel/AgreeButton\nwait 1\n");
    run("wait 3\nexpect GDPRPopup inactive\n");  // agreed: never asked again
    std::filesystem::remove_all(dir);
}

}  // namespace
