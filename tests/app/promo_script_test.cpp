// Cross-promotion in the running game, headless, against the local backend serving one campaign
// with small PNG creatives and a video: the icon on the main screen from level 7 (not at 6); with
// the mediation stand-in filling nothing, on the fifth trip from the board to the room the lead-in
// and then the campaign's full-screen image, whose close button comes after 3 s, and then the
// campaign's video for the bubble's rewarded advert, whose reward opens the bubble. The backend
// receives the "shown" reports.
#include "app_test_util.h"
#include "../shop/PromoBackend.h"

#include "engine/DateTime.h"
#include "foundation/SaveFiles.h"
#include "records/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace game;
using nlohmann::json;

namespace {

// The same instant feeds the record's SaveTime in Player and the app's --fake-now flag in Run, so
// the game starts at the very moment the record was saved. Change it here only, so that the two
// stay equal and the bubble's time stays ahead of the start.
constexpr const char* kNow = "2026-12-28T12:00:00";

GameData Player(int level) {
    // Record times are seconds counted from 2000-01-01, so the value is the difference of two
    // epoch readings rather than the epoch time itself.
    const double now = engine::DateTime::Parse(kNow)->ToEpochSeconds() -
                       engine::DateTime::Make(2000, 1, 1, 0, 0, 0).ToEpochSeconds();
    GameData r;
    r.Level = level;
    r.Day = 999;
    r.SaveTime = now;
    r.Tutorials = {"10000000", "tutorialDoubBubble", "tutorialRecharge"};
    IngameItemData bubble("2_1_1", Point(2, 2));
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    // The stamp lies 600 s past the start, while the waits of the longer script add up to about 71
    // s, so it is still ahead when the script reaches the bubble.
    bubble.BubbleTimeStamp = now + 600;
    r.IIDOnBoard.push_back(bubble);
    r.IIDOnBoard.emplace_back("1_1_1", Point(1, 1));
    return r;
}

// Each creative's name appears twice, in arrImages as the end of its url and under "files" as a
// key, and the two must stay the same. The single campaign is wrapped in json::array because a
// braced list with one element can otherwise be taken by nlohmann::json as the element itself.
json Promo() {
    auto element = [](const char* type, const char* name) {
        return json{{"type", type}, {"url", std::string("{origin}/campfiles/") + name}, {"name", name}, {"targetUrl", ""}, {"id", ""}};
    };
    return {{"campaigns", json::array({{{"id", "c1"},
                                        {"pknId", "com.example.other"},
                                        {"targetUrl", "https://example.org/other-game"},
                                        {"arrImages", json::array({element("1", "c1_icon.png"), element("4", "c1_port.png"),
                                                                   element("6", "c1_port.mp4")})},
                                        {"time", 1}}})},
            {"files", {{"c1_icon.png", {{"png", {96, 96}}}}, {"c1_port.png", {{"png", {270, 480}}}}, {"c1_port.mp4", {{"mp4", 4096}}}}}};
}

// Each test gets its own backend, but Run may be called several times within a test. The data
// folder is then fresh while the backend's reports keep adding up.
class PromoScript : public ::testing::Test {
protected:
    std::filesystem::path dir = apptest::TempDir("promo_script");
    std::unique_ptr<shoptest::PromoBackend> backend;
    // Null when the variable is unset; Shot then puts the pictures in the test's own folder, which
    // goes away after a pass.
    const char* keep = std::getenv("MERGE_SHOTS");

    void SetUp() override { backend = std::make_unique<shoptest::PromoBackend>(json{{"crossPromo", Promo()}}); }
    void TearDown() override {
        backend.reset();
        // After a failure the folder stays, so the script, the output, the log and the saved data
        // of the last run can be looked at.
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }
    std::string Shot(const char* name) const { return ((keep ? std::filesystem::path(keep) : dir) / name).string(); }

    // Runs the script over a fresh data folder holding `record`; returns the log.
    std::string Run(const GameData& record, const std::string& script, const std::string& extra = "") {
        // Clearing the data keeps a second Run in the same test from finding the record or the
        // downloaded creatives of the first.
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        EXPECT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, record.ToJsonText()));
        std::ofstream(dir / "script.txt") << script;
        // Standard output and standard error go to separate files: out.txt takes what the script
        // prints, such as a dumped record, and log.txt takes the log that Run returns. A fixed
        // seed and clock make runs repeatable.
        const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() +
                                " --headless --board-tutorials off --seed 7 --fake-now " + kNow + " --vorn-backend " +
                                backend->origin() + " " + extra + " --data-dir " + (dir / "data").string() + " --script " +
                                (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2> " +
                                (dir / "log.txt").string();
        const int status = apptest::Run(cmd);
        const std::string log = apptest::ReadFile(dir / "log.txt");
        // Only the last 3000 characters of the log are shown. The size check keeps the unsigned
        // subtraction from wrapping: a log of 5000 starts at 2000, one of 1200 at 0.
        EXPECT_EQ(status, 0) << apptest::ReadFile(dir / "out.txt") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        return log;
    }
    int ShownReports() const {
        int n = 0;
        // The body is kept as text, so the act is found by searching for the exact characters,
        // without a space after the colon. The body is read only once the kind has matched.
        for (const auto& r : backend->Reports()) n += r["kind"] == "campUpdate" && r["body"].get<std::string>().find("\"act\":1") != std::string::npos;
        return n;
    }
};

constexpr const char* kIcon = "MainCanvas/MainMenuState/Bottom/PromoIcon/Frame";

TEST_F(PromoScript, TheIconShowsOnTheMainScreenAtLevelSevenNotSix) {
    // The day's first visit to the room opens the shop; the icon comes 10 s after the main screen.
    const std::string script = std::string("wait 10\ntap ShopPanel/Header/Close\nwait 1\n") + "expect " + kIcon +
                               " inactive\nwait 9\n";
    // The script looks 1 s after the shop is closed and again 9 s later, so both levels are
    // checked at the same moments and only the level differs.
    Run(Player(6), script + "expect " + kIcon + " inactive\n");
    EXPECT_EQ(ShownReports(), 0);
    Run(Player(7), script + "expect " + kIcon + " active\nshot " + Shot("promo_icon.png") + "\n");
    // The count covers both runs. As it was 0 after level 6, the one report comes from the level 7
    // run.
    EXPECT_EQ(ShownReports(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "promo" / "c1_icon.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "ads_inhouse_data.dat"));
}

TEST_F(PromoScript, TheCampaignImageAndVideoStandInForTheInterstitialAndTheRewardedVideo) {
    std::string trips;
    // Four full round trips to the room and back; the fifth tap on HomeButton is written out in
    // the script below, where the lead-in is expected.
    for (int i = 0; i < 4; ++i)
        trips += "tap MergeCanvas/HomeButton\nwait 4\ntap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 4\n";
    // The waits straddle the limits. The image is due 1.5 s after the tap and first checked at 1.7
    // s; the close button is checked at 4.2 s, about 2.7 s into the image, and at 4.8 s, about 3.3
    // s into it. A change to one wait shifts the later checks.
    const std::string script =
        "wait 10\n"
        "tap ShopPanel/Header/Close\n"
        "wait 1\n"
        "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
        "wait 4\n" + trips +
        "tap MergeCanvas/HomeButton\n"
        "wait 0.5\n"
        "expect AdsFullCanvas active\n"
        "wait 1.2\n"  // the lead-in asks for the interstitial after 1.5 s
        "expect PeltInterstitialAds/Panel/Picture active\n"
        "expect PeltInterstitialAds/Panel/CloseButton inactive\n"
        "wait 2.5\n"
        "expect PeltInterstitialAds/Panel/CloseButton inactive\n"
        "wait 0.6\n"
        "expect PeltInterstitialAds/Panel/CloseButton active\n"
        "shot " + Shot("promo_image.png") + "\n"
        "tap PeltInterstitialAds/Panel/CloseButton\n"
        "wait 3\n"
        "expect PeltInterstitialAds inactive\n"
        "expect MainCanvas/MainMenuState active\n"
        "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
        "wait 4\n"
        "tap MergeCanvas/Board/Cells/2_2/2_1_1\n"
        "wait 0.5\n"
        "tap MergeCanvas/InfoBar/Buttons/UnlockAds\n"
        "wait 1.5\n"
        "expect PeltVideoAds/Panel/Still active\n"
        "expect PeltVideoAds/Panel/CountDown/Number text=9\n"
        "expect PeltVideoAds/Panel/CloseButton inactive\n"
        "shot " + Shot("promo_video.png") + "\n"
        "wait 9.5\n"
        "expect PeltVideoAds/Panel/CloseButton active\n"
        "expect PeltVideoAds/Panel/InstallButton active\n"
        "tap PeltVideoAds/Panel/CloseButton\n"
        "wait 1\n"
        "expect PeltVideoAds inactive\n"
        "dump record\n";
    const std::string log = Run(Player(10), script, "--interstitial none --rewarded-video none --log-level debug");
    // These two checks show that both lines were logged, not in which order.
    EXPECT_NE(log.find("Time scale 0"), std::string::npos);
    EXPECT_NE(log.find("Time scale 1"), std::string::npos);
    EXPECT_GE(ShownReports(), 2);  // the image and the video (and the icon on a long enough visit)
    const std::string out = apptest::ReadFile(dir / "out.txt");
    // This must stop the test, because substr would throw if no brace was found.
    ASSERT_NE(out.find('{'), std::string::npos) << out;
    // The dump is the script's last command, so the text from the first brace to the end is the
    // record.
    const GameData after = GameData::FromJsonText(out.substr(out.find('{')));
    bool bubbleLeft = false;
    // Player puts one item with this status on the board, so finding none means that the bubble is
    // gone, wherever its content ended up.
    for (const auto& i : after.IIDOnBoard) bubbleLeft |= i.ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE;
    EXPECT_FALSE(bubbleLeft) << "the video's reward opens the bubble";
}

}  // namespace
