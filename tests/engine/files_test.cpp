/*
 * Checks what the engine keeps on disk and how it handles dates: settings, whole-file writes,
 * asset paths, calendar conversion and language texts. The tests that write do so in the fixture's
 * temporary folder, and the settings tests open it again so that they compare stored values. Data
 * path and language texts are shared by the whole process, so the test that changes them sets them
 * again at its end.
 */
#include "TestEngine.h"

#include "engine/Assets.h"
#include "engine/DateTime.h"
#include "engine/Files.h"
#include "engine/Localization.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;
using enginetest::EngineFixture;

TEST_F(EngineFixture, SettingsKeepTypesAndFullPrecision) {
    auto& s = Settings::Instance();
    s.SetInt("level", 9);
    s.SetFloat("volume", 0.1234567890123);
    s.SetString("name", "Chef é");
    ASSERT_TRUE(s.Save());
    s.Open(dir);
    EXPECT_EQ(s.GetInt("level"), 9);
    // A float holds only about seven digits, so this passes only if the value is stored and read
    // as a double.
    EXPECT_DOUBLE_EQ(s.GetDouble("volume"), 0.1234567890123);
    EXPECT_EQ(s.GetString("name"), "Chef é");
    EXPECT_EQ(s.GetInt("name", -1), -1);  // another type reads as the default
    EXPECT_TRUE(s.HasKey("level"));
    s.DeleteKey("level");
    EXPECT_FALSE(s.HasKey("level"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("name"));
    EXPECT_EQ(std::string(Settings::kFileName).find(".dat"), std::string::npos);
}

TEST_F(EngineFixture, SettingsSurviveACrashBeforeTheRename) {
    auto& s = Settings::Instance();
    s.SetInt("coins", 100);
    ASSERT_TRUE(s.Save());
    // Returning false stops the write at that stage: the new content is in the temporary file, but
    // has not taken the place of the old one.
    Files::SetFaultHook([](WriteStage stage, const fs::path&) { return stage != WriteStage::TempWritten; });
    s.SetInt("coins", 999);
    EXPECT_FALSE(s.Save());
    Files::SetFaultHook({});
    // Drops the 999 held in memory and reads the file, where the first save still stands.
    s.Open(dir);
    EXPECT_EQ(s.GetInt("coins"), 100);
}

TEST_F(EngineFixture, AtomicWriteReplacesWholeFile) {
    const auto path = dir / "blob.bin";
    // The length is given because the text has zero bytes; without it the string would end after
    // "a".
    std::string bytes("a\0b\0c", 5);
    ASSERT_TRUE(Files::WriteAtomic(path, bytes));
    EXPECT_EQ(*Files::ReadAll(path), bytes);
    ASSERT_TRUE(Files::WriteAtomic(path, "x"));
    EXPECT_EQ(*Files::ReadAll(path), "x");
    EXPECT_FALSE(Files::ReadAll(dir / "missing"));
    // The write does not create a missing parent folder; it reports failure.
    EXPECT_FALSE(Files::WriteAtomic(dir / "no-such-folder" / "f", "x"));
}

TEST(Assets, RefusesPathsOutsideTheDataFolder) {
    EXPECT_FALSE(Assets::LoadText("../CMakeLists.txt"));
    EXPECT_FALSE(Assets::LoadText("/etc/passwd"));
}

TEST(DateTimeCivil, RoundTripsAndRange) {
    const DateTime d = DateTime::Make(2026, 12, 28, 23, 59, 50);
    EXPECT_EQ(*DateTime::FromEpochSeconds(d.ToEpochSeconds()), d);
    // 10957 days after the start of 1970, times 86400 seconds, with no time zone shift.
    EXPECT_EQ(DateTime::Make(2000, 1, 1).ToEpochSeconds(), 946684800.0);
    EXPECT_EQ(DateTime::Make(2026, 12, 27).DayOfWeek(), 0);  // a Sunday
    EXPECT_FALSE(DateTime::FromEpochSeconds(1e300));
    EXPECT_FALSE(DateTime::FromEpochSeconds(std::nan("")));
    EXPECT_EQ(DateTime::Parse("2026-12-28T23:59:50"), d);
    EXPECT_FALSE(DateTime::Parse("2026-13-01T00:00:00"));
}

// The texts of a language come from data/lang/<language>.json; whatever is wrong with that file,
// the keys still show their fallbacks and the game goes on.
TEST_F(EngineFixture, LanguageTextsLoadAndABadFileLeavesTheFallbacks) {
    const fs::path before = Files::DataPath();
    fs::create_directories(dir / "lang");
    std::ofstream(dir / "lang" / "English.json") << R"({"name_2_1_1":"Coffee Bean","odd":5,"des_x":"\u00e9"})";
    std::ofstream(dir / "lang" / "Broken.json") << R"({"name_2_1_1":)";
    std::ofstream(dir / "lang" / "List.json") << R"(["name_2_1_1"])";
    Files::SetDataPath(dir);

    EXPECT_TRUE(Localization::LoadLanguage("English"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::GetText("name_2_1_1", "?"), "Coffee Bean");
    EXPECT_EQ(Localization::GetText("des_x", "?"), "\xC3\xA9");
    EXPECT_EQ(Localization::GetText("odd", "fallback"), "fallback");  // not a text: skipped
    // A cut-off file, a list in place of an object, no file, and a name that leads out of the
    // folder. English was loaded before, so a failed load must also drop the old texts, or "Coffee
    // Bean" would show here.
    for (const char* language : {"Broken", "List", "Missing", "../English"}) {
        EXPECT_FALSE(Localization::LoadLanguage(language)) << language;
        EXPECT_EQ(Localization::GetText("name_2_1_1", "fallback"), "fallback") << language;
    }
    // TearDown deletes the temporary folder but leaves the data path alone, so later tests would
    // look for their data in a folder that is gone.
    Files::SetDataPath(before);
    Localization::SetLanguage("English", {});
}
