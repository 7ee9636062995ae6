/*
 * Drives loading and saving of the player record through real files in the test's folder. A load
 * takes the main save if it reads and validates, else the backup, else makes a new player; the
 * tests then compare the record in memory, the files left behind, the stored device level and the
 * analytics events. The save tests check that record, file and device level stay in step, even
 * when a write is stopped half way.
 */
#include "DataFixture.h"

#include <fstream>

using datatest::DataFixture;
using engine::Settings;
using game::GameData;

namespace {

// The fixture has methods named Main and Backup as well. A name before :: is looked up only as a
// type or namespace, so Main::Good and Main() can stand side by side in one test.
enum class Main { None, Good, Corrupt, Empty, EmptyBoard, Level7 };
enum class Backup { None, Level2, Level8 };

// One row of the load table. It is declared out here, where plain Main names the enum and not the
// fixture's method.
struct LoadCase {
    const char* name;
    Main main;
    Backup backup;
    int deviceLevel;  // 0: no "CURRENT_PLAYER_LEVEL" stored
    int loadedLevel;
    bool newPlayer;
    bool badCopy;
    bool backupAfter;
    int deviceLevelAfter;
};

}  // namespace

// In the last row the save's level 7 is below the device's 9, so the backup is taken; its level 8
// is accepted although it is also below 9, and the device level comes down to 8.
TEST_F(DataFixture, LoadTable) {
    const LoadCase cases[] = {
        {"no files", Main::None, Backup::None, 0, 1, true, false, false, 1},
        {"good main save", Main::Good, Backup::None, 0, 3, false, false, true, 3},
        {"corrupt main with backup", Main::Corrupt, Backup::Level2, 0, 2, false, true, true, 2},
        {"corrupt main without backup", Main::Corrupt, Backup::None, 0, 1, true, true, true, 1},
        {"empty file", Main::Empty, Backup::Level2, 0, 2, false, true, true, 2},
        // A readable save that fails validation is kept aside too before the backup replaces it.
        {"board 0 empty", Main::EmptyBoard, Backup::Level2, 0, 2, false, true, true, 2},
        {"level below the device level", Main::Level7, Backup::Level8, 9, 8, false, true, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one fixture, so files, settings and events of the previous row must go, or
        // they would leak into the checks below.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Settings::Instance().DeleteAll();
        if (c.deviceLevel) Settings::Instance().SetInt("CURRENT_PLAYER_LEVEL", c.deviceLevel);
        platform::AnalyticsService::Instance().Clear();

        switch (c.main) {
            case Main::None: break;
            case Main::Good: Write(Main(), Record(3)); break;
            case Main::Corrupt: {
                std::ofstream(Main(), std::ios::binary) << "\x01\x02garbage{";
                break;
            }
            case Main::Empty: std::ofstream(Main(), std::ios::binary).flush(); break;
            case Main::EmptyBoard: Write(Main(), Record(3, false)); break;
            case Main::Level7: Write(Main(), Record(7)); break;
        }
        if (c.backup == Backup::Level2) Write(Backup(), Record(2));
        if (c.backup == Backup::Level8) Write(Backup(), Record(8));

        dc->LoadLocalData();

        EXPECT_TRUE(dc->isInitData);
        EXPECT_EQ(data().Level, c.loadedLevel);
        if (c.newPlayer) {
            EXPECT_EQ(dc->Gem(), 20);   // 10 built in + 10
            EXPECT_EQ(dc->Gold(), 110);
            EXPECT_EQ(data().CurrentTasks, (std::vector<std::string>{"0_1_1", "0_1_2"}));
            EXPECT_EQ(data().IIDOnBoard.size(), 2u);
            EXPECT_EQ(data().ListInitItemIDs.size(), 1u);
        }
        EXPECT_FALSE(data().IIDOnBoard1.empty());  // board 1 always gets its layout
        ASSERT_TRUE(std::filesystem::exists(Main()));
        EXPECT_EQ(ReadBack(Main()).Level, c.loadedLevel);
        EXPECT_EQ(std::filesystem::exists(dir / SaveFiles::kBadCopy), c.badCopy);
        EXPECT_EQ(std::filesystem::exists(Backup()), c.backupAfter);
        EXPECT_EQ(Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), c.deviceLevelAfter);
        // The conditional binds looser than ||, so either unreadable kind expects one event and
        // all other rows expect none.
        EXPECT_EQ(Count("ErrorDeserializeData"), c.main == Main::Corrupt || c.main == Main::Empty ? 1 : 0);
        EXPECT_EQ(Count("NoItemOnBoard"), c.main == Main::EmptyBoard ? 1 : 0);
        EXPECT_TRUE(dc->IsDoneTutorial("funnel_splash"));
    }
}

TEST_F(DataFixture, NewDayEmptiesTodaysListsAndTheSameDayKeepsThem) {
    // A full day of 86400 seconds changes the date from any starting hour; 60 seconds keep it as
    // long as the fixture's clock does not start in the last minute of a day.
    for (bool newDay : {true, false}) {
        SCOPED_TRACE(newDay ? "new day" : "same day");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Settings::Instance().DeleteAll();
        GameData r = Record(3);
        r.ListIAPDaily.emplace_back("pack_1", "2");
        r.ListFreeGift.emplace_back(1, 1, 3);
        r.FreeType = 2;
        Write(Main(), r);
        // The save time is taken when the file is written: move the clock past midnight or not.
        clock->Advance(newDay ? 86400 : 60);
        dc->LoadLocalData();
        EXPECT_EQ(data().ListIAPDaily.empty(), newDay);
        EXPECT_EQ(data().ListFreeGift.empty(), newDay);
        EXPECT_EQ(data().FreeType, newDay ? -1 : 2);
    }
}

TEST_F(DataFixture, AKillBetweenTheTempFileAndTheRenameKeepsThePreviousSave) {
    dc->LoadLocalData();  // new player, saved
    dc->SetGold(555);
    ASSERT_TRUE(dc->SaveData(false));
    const double savedAt = data().SaveTime;
    // Returning false stops the write at that stage: the temp file is written and the rename has
    // not happened.
    engine::Files::SetFaultHook([](engine::WriteStage s, const engine::fs::path&) { return s != engine::WriteStage::TempWritten; });
    dc->SetGold(999);
    EXPECT_FALSE(dc->SaveData(false));
    EXPECT_EQ(data().SaveTime, savedAt);  // a failed save leaves the record as it was
    // Left in place, the hook would stop later writes too.
    engine::Files::SetFaultHook({});
    EXPECT_EQ(ReadBack(Main()).collectibles.front().amount, 555);
    dc->LoadLocalData();
    EXPECT_EQ(dc->Gold(), 555);
}

TEST_F(DataFixture, DeviceLevelRisesOnlyWithASaveCarryingIt) {
    dc->LoadLocalData();
    // Raised here already, the device would say 5 while the file still says 1, and the next load
    // would reject that file as below the device level.
    dc->SetLevel(5);
    EXPECT_EQ(Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), 1);  // killed here: the save still validates
    ASSERT_TRUE(dc->SaveData(false));
    EXPECT_EQ(Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), 5);
}

TEST_F(DataFixture, AnalyticsNeverCarriesAWholeSaveText) {
    GameData r = Record(3);
    r.PlayerName = std::string(300, 'x');
    Write(Backup(), r);
    // The unreadable main save forces the backup path. Its 500 characters and the name's 300 both
    // exceed the limit of 130, so either text sent whole would show.
    std::ofstream(Main(), std::ios::binary) << std::string(500, '{');
    dc->LoadLocalData();
    for (const auto& e : platform::AnalyticsService::Instance().Events())
        for (const auto& p : e.params)
            if (auto* text = std::get_if<std::string>(&p.value)) {
                EXPECT_LT(text->size(), 130u) << e.name;
            }
    // Proves that events were recorded at all, since the loop above passes on an empty list.
    EXPECT_EQ(Count("UsingBackUpData"), 1);
}
