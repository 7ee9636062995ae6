// Saves that go wrong in the ways a device really sees: rejected and unreadable files, links and
// folders where files belong, a file-size limit, text that is not UTF-8, a restore on a later day.
#include "DataFixture.h"

#include "engine/JsonText.h"
#include "engine/Settings.h"

#include <sys/resource.h>

#include <fstream>
#include <functional>

using datatest::DataFixture;
using engine::Settings;
using game::GameData;

namespace {

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A file beside the test's data folder, not in it.
std::filesystem::path Outside(const std::filesystem::path& dir) { return dir.string() + "-outside.txt"; }

}  // namespace

// Whatever is wrong with the main save, the load ends with a usable record, the rejected save is
// kept aside, and a load that ends in a new player makes that player's level the device's.
TEST_F(DataFixture, RejectedMainSavesTable) {
    struct Case {
        const char* name;
        std::function<void(DataFixture&)> plant;  // puts the main save (and more) in place
        bool withBackup;                          // a good level-4 backup
        int deviceLevel;                          // 0: none stored
        int loadedLevel;
        bool keptAsideIsFile;  // false: what was moved aside is a folder or a link
    };
    auto scrambled = [](const std::string& json) { return SaveFiles::Scramble(json); };
    const Case cases[] = {
        {"readable, board 0 empty, no backup, device level 9",
         [](DataFixture& f) { f.Write(f.Main(), Record(7, false)); }, false, 9, 1, true},
        {"readable, level below the device level, no backup",
         [](DataFixture& f) { f.Write(f.Main(), Record(7)); }, false, 9, 1, true},
        {"a folder named data.dat", [](DataFixture& f) { std::filesystem::create_directories(f.Main() / "x"); }, true, 0, 4,
         false},
        {"a link to a file outside the data folder",
         [](DataFixture& f) {
             WriteBytes(Outside(f.dir), "outside");
             std::filesystem::create_symlink(Outside(f.dir), f.Main());
         },
         true, 0, 4, false},
        {"encoded surrogate halves",
         [&](DataFixture& f) { WriteBytes(f.Main(), scrambled("{\"PlayerName\":\"\xED\xA0\x80\"}")); }, true, 0, 4,
         true},
        {"a hundred thousand levels of nesting",
         [&](DataFixture& f) { WriteBytes(f.Main(), scrambled(std::string(100000, '[') + std::string(100000, ']'))); }, true,
         0, 4, true},
        {"a number beyond any integer", [&](DataFixture& f) { WriteBytes(f.Main(), scrambled(R"({"Level":1e999})")); }, true,
         0, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::remove(Outside(dir));
        Settings::Instance().DeleteAll();
        if (c.deviceLevel) Settings::Instance().SetInt("CURRENT_PLAYER_LEVEL", c.deviceLevel);
        c.plant(*this);
        if (c.withBackup) Write(Backup(), Record(4));
        const std::string before = std::filesystem::is_regular_file(std::filesystem::symlink_status(Main())) ? Bytes(Main()) : "";

        dc->LoadLocalData();

        EXPECT_TRUE(dc->isInitData);
        EXPECT_EQ(data().Level, c.loadedLevel);
        const auto aside = dir / SaveFiles::kBadCopy;
        ASSERT_NE(std::filesystem::symlink_status(aside).type(), std::filesystem::file_type::not_found);
        EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(aside)), c.keptAsideIsFile);
        if (c.keptAsideIsFile) {
            EXPECT_EQ(Bytes(aside), before);
        }
        if (std::filesystem::exists(Outside(dir))) {
            EXPECT_EQ(Bytes(Outside(dir)), "outside");
        }
        EXPECT_EQ(Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), c.loadedLevel);

        // The next start keeps this player: its saves pass validation.
        dc->SetGold(777);
        ASSERT_TRUE(dc->SaveData(false));
        dc->LoadLocalData();
        EXPECT_EQ(data().Level, c.loadedLevel);
        EXPECT_EQ(dc->Gold(), 777);
    }
    std::filesystem::remove(Outside(dir));
}

TEST_F(DataFixture, RejectedSavesKeptAreTheNewestFew) {
    for (int i = 1; i <= 5; ++i) {
        Write(Main(), Record(10 + i, false));  // board 0 empty: rejected
        dc->LoadLocalData();
    }
    EXPECT_EQ(ReadBack(dir / "data.dat.bad").Level, 15);
    EXPECT_EQ(ReadBack(dir / "data.dat.bad.1").Level, 14);
    EXPECT_EQ(ReadBack(dir / "data.dat.bad.2").Level, 13);
    EXPECT_FALSE(std::filesystem::exists(dir / "data.dat.bad.3"));
}

TEST_F(DataFixture, AnUnreadableBackupIsKeptAsideAndANewPlayerMade) {
    WriteBytes(Main(), "\x01garbage");
    WriteBytes(Backup(), SaveFiles::Scramble("{\"Level\":"));
    dc->LoadLocalData();
    EXPECT_EQ(data().Level, 1);
    EXPECT_EQ(Bytes(dir / SaveFiles::kBadBackupCopy), SaveFiles::Scramble("{\"Level\":"));
    EXPECT_EQ(Count("ErrorDeserializeData"), 1);
}

TEST_F(DataFixture, ABackupRestoredOnALaterDayGetsTheNewDayReset) {
    for (bool laterDay : {true, false}) {
        SCOPED_TRACE(laterDay ? "later day" : "same day");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        GameData r = Record(3);
        r.ListIAPDaily.emplace_back("pack_1", "2");
        r.FreeType = 2;
        Write(Backup(), r);
        WriteBytes(Main(), "not a save");
        clock->Advance(laterDay ? 86400 : 60);
        dc->LoadLocalData();
        EXPECT_EQ(data().Level, 3);
        EXPECT_EQ(data().ListIAPDaily.empty(), laterDay);
        EXPECT_EQ(data().FreeType, laterDay ? -1 : 2);
    }
}

TEST_F(DataFixture, ASaveThatCannotBeBuiltLeavesRecordAndFileAsTheyWere) {
    dc->LoadLocalData();
    ASSERT_TRUE(dc->SaveData(false));
    const std::string file = Bytes(Main());
    const double savedAt = data().SaveTime;
    clock->Advance(30);
    data().PlayerName = "bad \xFF\xFE name";
    EXPECT_FALSE(dc->SaveData(false));
    EXPECT_EQ(data().SaveTime, savedAt);
    EXPECT_EQ(data().PlayerName, "bad \xFF\xFE name");
    EXPECT_EQ(Bytes(Main()), file);
    data().PlayerName = "Chef";
    EXPECT_TRUE(dc->SaveData(false));  // and later saves work again
}

// Links planted under the names the data folder writes never lead a write outside it.
TEST_F(DataFixture, PlantedLinksAreNeverFollowed) {
    const auto outside = Outside(dir);
    for (const char* name : {"data.dat.tmp", "data.dat.bad", "dataBackUp.dat.tmp", "settings.json.tmp", "analytics.log"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteBytes(outside, "precious");
        std::filesystem::create_symlink(outside, dir / name);
        WriteBytes(Main(), "garbage");          // rejected: moved aside over "data.dat.bad"
        Write(Backup(), Record(2));
        dc->LoadLocalData();                    // restore, save, backup, settings, analytics
        dc->LoadLocalData();
        Settings::Instance().SetInt("x", 1);
        EXPECT_TRUE(Settings::Instance().Save());
        EXPECT_EQ(Bytes(outside), "precious");
        EXPECT_EQ(data().Level, 2);
    }
    std::filesystem::remove(outside);
}

TEST_F(DataFixture, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    dc->LoadLocalData();
    for (int i = 0; i < 300; ++i) data().DoneTasks.push_back("0_" + std::to_string(i) + "_1");
    const std::string file = Bytes(Main());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = dc->SaveData(false);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes(Main()), file);
    EXPECT_FALSE(std::filesystem::exists(dir / "data.dat.tmp"));
    EXPECT_TRUE(dc->SaveData(false));
}

TEST_F(DataFixture, MalformedSettingsEntriesAreLoggedAndSkipped) {
    WriteBytes(dir / Settings::kFileName, R"({"a":{"type":5,"value":1},"b":{"type":"int","value":3},"c":7,)"
                                          R"("d":{"type":"int"},"e":{"type":"string","value":2},"f":{"type":"float","value":1e999}})");
    engine::LogCapture log;
    Settings::Instance().Open(dir);
    EXPECT_EQ(Settings::Instance().GetInt("b", 0), 3);
    for (const char* key : {"a", "c", "d", "e"}) EXPECT_FALSE(Settings::Instance().HasKey(key)) << key;
    EXPECT_TRUE(log.Contains("settings: entry \"a\" is malformed"));
    EXPECT_GT(Settings::Instance().GetDouble("f", 0), 1e308);  // the largest double, not a lost file
}

// Outside text reaches the log only as a short excerpt.
TEST_F(DataFixture, LogsQuoteOnlyAnExcerptOfOutsideText) {
    engine::LogCapture log;
    WriteBytes(Main(), SaveFiles::Scramble("{\"PlayerName\":\"" + std::string(2 << 20, 'x')));  // unterminated
    Write(Backup(), Record(2));
    dc->LoadLocalData();
    EXPECT_EQ(data().Level, 2);
    size_t longest = 0;
    for (const auto& line : log.Lines()) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 1000u);
}
