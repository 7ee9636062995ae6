// Daily missions and free gifts, headless: a player of level 6 merges on the board, which finishes a
// mission; in the room the missions panel pays two missions and the first chest; a free-gift video
// pays its gift. And a game left running over midnight starts the new day's missions once.
#include "app_test_util.h"

#include "foundation/SaveFiles.h"
#include "foundation/ToolHelper.h"
#include "merge/SourcePaths.h"
#include "records/GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace game;

namespace {

// The seed and the clock are fixed, so that runs repeat. A failed run is reported with EXPECT,
// because ASSERT can't be used in a function that returns a value; the caller carries on with
// whatever output there is. Text in `more` goes into the shell command as it stands.
std::string RunScript(const std::filesystem::path& dir, const std::string& script, const std::string& now,
                      const std::string& more = "") {
    std::ofstream(dir / "script.txt") << script;
    // The rewarded-video option sets the outcome of a video to earned, which the gift steps rely
    // on to get from Watch to Claim.
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --seed 45 --data-dir " +
                            (dir / "data").string() + " --fake-now " + now + " --rewarded-video earned " + more +
                            " --script " + (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2> " +
                            (dir / "log.txt").string();
    EXPECT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt") << apptest::ReadFile(dir / "log.txt");
    return apptest::ReadFile(dir / "out.txt");
}

// The result of the read is dereferenced unchecked, so call this only after a run that has left a
// main save.
GameData Saved(const std::filesystem::path& dir) {
    return GameData::FromJsonText(*SaveFiles::Read(dir / "data" / SaveFiles::kMainFile));
}

// The configured target of a mission.
int Target(int id) {
    // The target is read from the game's own configuration, so the test still starts one merge
    // short when that number is changed there.
    const auto missions = nlohmann::json::parse(apptest::ReadFile(std::filesystem::path(MERGE_SOURCE_DIR) / "data/config/DailyMissions"));
    for (const auto& m : missions)
        if (m["ID"] == id) return m["Count"].get<int>();
    // No mission has this ID.
    return -1;
}

// Level 6, saved an hour before `hour` of 2026-12-28, with today's missions: the login counted and
// the merges one short of their target; two plain items side by side on the board to merge.
GameData LevelSix(int hour) {
    GameData r;
    r.Level = 6;
    r.Day = 100;  // no day milestone waits: Play goes straight to the board
    r.Tutorials = {"10000000", "3_1_3", "11100000"};
    r.IIDOnBoard.emplace_back("1_1_1", Point(3, 3));
    r.IIDOnBoard.emplace_back("1_1_1", Point(5, 3));
    // The save falls on the same day as the run, so loading it does not count as a new day: for
    // hour 10 it is stamped 09:00.
    r.SaveTime = ToolHelper::ConvertToUnixTime(engine::DateTime::Make(2026, 12, 28, hour - 1));
    // Entries are keyed "1" to "10" in order, so a mission's index is its ID less one: index 0 is
    // mission 1, index 3 is mission 4. Progress is stored as text.
    for (int id = 1; id <= 10; ++id) r.ListDailyMission.emplace_back(std::to_string(id), "0");
    r.ListDailyMission[0].Value = "1";
    // One merge is then enough to reach the target and light the button's dot.
    r.ListDailyMission[3].Value = std::to_string(Target(4) - 1);
    return r;
}

using apptest::Amount;

const std::string kMissions = "DailyMissionPanel/Panel/";
// Built from kMissions, which must stay above it: globals in one file are initialised in the order
// they are defined.
const std::string kRows = kMissions + "List/Viewport/Content/";

}  // namespace

// Follows one save through the whole chain: the merge on the board completes mission 4, the claims
// of missions 4 and 1 together open the first chest, and the video then pays a gift. The script
// checks the panels as it goes, and the record left on disk shows that the payments were saved.
TEST(MissionsGiftScript, AMergeFinishesAMissionThePanelPaysTheChestAndAVideoPaysAGift) {
    const auto dir = apptest::TempDir("missions_gift");
    std::filesystem::create_directories(dir / "data");
    const GameData start = LevelSix(10);
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));
    const std::string missionsShot = (dir / "missions.png").string(), giftShot = (dir / "gift.png").string();
    // The drag uses fixed screen positions, unlike the taps, which name their objects. If the
    // board's layout or the position of the two items changes, these numbers have to change with
    // it. After the gift is claimed, Watch must be showing again, which closes one full cycle.
    RunScript(dir,
              "wait 10\n"
              "tap ShopPanel/Header/Close\n"  // the day's first visit to the room opens the shop
              "wait 1\n"
              "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
              "wait 6\n"
              "drag 424,790 656,790\n"
              "wait 1\n"
              "tap MergeCanvas/HomeButton\n"
              "wait 6\n"
              "expect MainCanvas/MainMenuState/Bottom/MissionButton/Dot active\n"
              "tap MainCanvas/MainMenuState/Bottom/MissionButton\n"
              "wait 1\n"
              "expect " + kRows + "Mission4/Claim active\n"
              "tap " + kRows + "Mission4/Claim\n"
              "tap " + kRows + "Mission1/Claim\n"
              "wait 1\n"
              "expect " + kMissions + "Ladder/Claim1 active\n"
              "tap " + kMissions + "Ladder/Claim1\n"
              "wait 2\n"
              "expect " + kMissions + "Ladder/Claim1 inactive\n"
              "expect " + kMissions + "Ladder/Chest1/Tick active\n"
              "shot " + missionsShot + "\n"
              "tap " + kMissions + "Close\n"
              "wait 1\n"
              "tap MainCanvas/MainMenuState/Bottom/FreeGiftButton\n"
              "wait 1\n"
              "expect FreeGiftPanel/Panel/List/Viewport/Content/Gift0/Watch active\n"
              "tap FreeGiftPanel/Panel/List/Viewport/Content/Gift0/Watch\n"
              "wait 3\n"
              "expect FreeGiftPanel/Panel/List/Viewport/Content/Gift0/Claim active\n"
              "tap FreeGiftPanel/Panel/List/Viewport/Content/Gift0/Claim\n"
              "wait 1\n"
              "expect RewardPanel active\n"
              "tap RewardPanel/Panel/ClaimButton\n"
              "wait 2\n"
              "expect FreeGiftPanel/Panel/List/Viewport/Content/Gift0/Watch active\n"
              "shot " + giftShot + "\n",
              "2026-12-28T10:00:00");
    const GameData after = Saved(dir);
    // A claimed mission holds "-1" in place of its count, so it can be told from one that is
    // finished but not yet paid.
    EXPECT_EQ(after.ListDailyMission[0].Value, "-1");
    EXPECT_EQ(after.ListDailyMission[3].Value, "-1") << "the merge finished the merges mission";
    EXPECT_EQ(after.DailyMissionMilstone, 1);
    // The starting save has nothing in the queue, so exactly one such item means it was paid once
    // and not twice.
    EXPECT_EQ(std::count_if(after.ListItemInQueue.begin(), after.ListItemInQueue.end(),
                            [](const IngameItemData& i) { return i.ID == "209_4_1"; }),
              1);
    ASSERT_FALSE(after.ListFreeGift.empty());
    EXPECT_EQ(after.ListFreeGift[0].Quota, 1) << "one cycle of the first gift";
    // Only a rise is asked for, not a sum, so the test doesn't depend on the configured reward
    // amounts.
    EXPECT_GT(Amount(after, Collectible::kGold), Amount(start, Collectible::kGold));
    EXPECT_TRUE(std::filesystem::exists(missionsShot) && std::filesystem::exists(giftShot));
    // Copied before the directory is removed. The target folder must already exist, as copy_file
    // doesn't create it; overwriting lets a second run replace the pictures of the first.
    if (const char* keep = std::getenv("MERGE_SHOTS")) {
        std::filesystem::copy_file(missionsShot, std::filesystem::path(keep) / "missions.png", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(giftShot, std::filesystem::path(keep) / "gift.png", std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(dir);
}

// With the missions panel open over midnight, both its tick and the clock start the new day: the
// missions start once, and a count made after midnight stays.
TEST(MissionsGiftScript, MidnightStartsTheNewDaysMissionsOnce) {
    const auto dir = apptest::TempDir("missions_midnight");
    std::filesystem::create_directories(dir / "data");
    GameData start = LevelSix(23);
    // Replaces the 22:00 that LevelSix(23) sets. It is still the 28th, so the only change of day
    // is the one that happens while the game runs.
    start.SaveTime = ToolHelper::ConvertToUnixTime(engine::DateTime::Make(2026, 12, 28, 23, 0, 0));
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));
    // The clock starts 20 seconds before midnight. The first waits add up to 12 seconds, so the
    // panel opens at about 23:59:52, and the wait of 15 carries it to about 00:00:07 before the
    // record is dumped.
    const std::string out = RunScript(dir,
                                      "wait 10\n"
                                      "tap ShopPanel/Header/Close\n"  // opened by the day's first visit
                                      "wait 1\n"
                                      "tap MainCanvas/MainMenuState/Bottom/MissionButton\n"
                                      "wait 1\n"
                                      "expect DailyMissionPanel active\n"
                                      "wait 15\n"
                                      "dump record\n",
                                      "2026-12-28T23:59:40", "--log-level info");
    // Both streams are searched, so the count doesn't depend on which one the message is written
    // to.
    const std::string log = apptest::ReadFile(dir / "log.txt") + out;
    size_t resets = 0;
    // Moving on by one character after each match finds every occurrence. A count of 2 would mean
    // that the panel and the clock had each started the day, and 0 that neither had.
    for (size_t at = log.find("a new day's missions"); at != std::string::npos; at = log.find("a new day's missions", at + 1)) ++resets;
    EXPECT_EQ(resets, 1u) << log;
    // The record is cut out from the first brace to the last, as other script output may surround
    // it.
    const size_t open = out.find('{'), close = out.rfind('}');
    ASSERT_NE(open, std::string::npos) << out;
    const GameData after = GameData::FromJsonText(out.substr(open, close - open + 1));
    ASSERT_EQ(after.ListDailyMission.size(), 10u);
    // The save already held "1" here, so this value alone doesn't prove a reset; the count of log
    // lines and mission 4 falling back to "0" do that.
    EXPECT_EQ(after.ListDailyMission[0].Value, "1") << "the new day's login";
    EXPECT_EQ(after.ListDailyMission[3].Value, "0") << "yesterday's merges are gone";
    EXPECT_EQ(after.DailyMissionMilstone, 0);
    std::filesystem::remove_all(dir);
}
