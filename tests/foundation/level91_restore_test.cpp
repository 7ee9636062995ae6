// The developer restore to the shipped level-91 record, and that record itself.
#include "DataFixture.h"

#include "foundation/SceneController.h"
#include "records/ItemDataBase.h"

#include <fstream>
#include <set>

using datatest::DataFixture;
using game::GameData;

namespace {

// Adds to DataFixture a live level-12 record and a data path that points at a nearly empty pack,
// so each test decides whether a shipped file exists and which bytes it holds.
struct Restore : DataFixture {
    std::filesystem::path pack;  // a built-in data folder holding only the file under test
    void SetUp() override {
        DataFixture::SetUp();
        dc->isInitData = true;
        pack = dir / "pack";
        std::filesystem::create_directories(pack);
        // The configuration still comes from the fixture's content; only "data.dat" is looked up here.
        std::filesystem::copy(datatest::ContentDir() / "config", pack / "config", std::filesystem::copy_options::recursive);
        engine::Files::SetDataPath(pack);
        engine::GameObject::Create("Scenes")->AddComponent<SceneController>();
        eng->Step(0.016);
        // Level 12 can't be mistaken for the shipped 91. The record is set in memory only: the
        // failure test below expects no main save on disk.
        dc->SetGameData(Record(12));
    }
    // The temporary stream closes at the end of the statement, so the whole file is written out
    // before the caller goes on; a second call overwrites the first.
    void Ship(const std::string& bytes) { std::ofstream(pack / SaveFiles::kMainFile, std::ios::binary) << bytes; }
};

}  // namespace

TEST_F(Restore, AShippedRecordReplacesTheLiveOneAndReloads) {
    GameData shipped = Record(91);
    // A done task next to the level shows that the record's contents came across, not just its
    // number.
    shipped.DoneTasks = {"0_1_1"};
    Ship(SaveFiles::Scramble(shipped.ToJsonText()));
    engine::LogCapture log;
    // The restore runs as a routine here, so a frame is stepped before its results are looked at.
    dc->StartRoutine(dc->OnResetLevel91());
    eng->Step(0.016);
    EXPECT_EQ(dc->Level(), 91);
    EXPECT_EQ(data().DoneTasks, (std::vector<std::string>{"0_1_1"}));
    EXPECT_EQ(ReadBack(Main()).Level, 91);  // saved
    EXPECT_EQ(engine::Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 0), 91);
    EXPECT_TRUE(log.Contains("Use remote"));
    EXPECT_TRUE(log.Contains("scene change to Reset"));
}

// Each refusal must leave four things alone: the live record, the main save, the stored device
// level and the scene.
TEST_F(Restore, AMissingDamagedOrInvalidFileChangesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        const char* logged;
    };
    GameData empty = Record(91, false);  // no item on either board: the save validation refuses it
    const Case cases[] = {
        {"missing", std::nullopt, "Failed to load file: "},
        {"not a record", SaveFiles::Scramble("{\"Level\": \"ninety\"}"), "Failed to load file: "},
        {"unscrambled text", std::string("{}"), "Failed to load file: "},
        {"breaks the validation", SaveFiles::Scramble(empty.ToJsonText()), "Failed to load file: the record breaks NoItemOnBoard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's file. Removing an absent one is no error, so the missing row
        // needs no special treatment.
        std::filesystem::remove(pack / SaveFiles::kMainFile);
        if (c.bytes) Ship(*c.bytes);
        engine::Settings::Instance().SetInt("CURRENT_PLAYER_LEVEL", 12);
        const std::string before = data().ToJsonText();
        engine::LogCapture log;
        EXPECT_FALSE(dc->ResetToLevel91());
        EXPECT_EQ(data().ToJsonText(), before);
        EXPECT_FALSE(std::filesystem::exists(Main()));
        EXPECT_EQ(engine::Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 0), 12);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(log.Contains("scene change to Reset"));
    }
}

TEST(ShippedLevel91Record, IsAValidVeteranRecordOfThisContent) {
    const std::filesystem::path data = MERGE_DATA_DIR;
    std::string why;
    const auto text = SaveFiles::Read(data / SaveFiles::kMainFile, &why);
    ASSERT_TRUE(text) << why;
    const GameData record = GameData::FromJsonText(*text);
    EXPECT_EQ(record.Level, 91);
    EXPECT_TRUE(DataController::ValidationFailures(record, std::nullopt).empty());
    // Every order of the pack is done, and every item on the boards is one the pack knows.
    const auto orders = nlohmann::json::parse(*engine::Files::ReadAll(data / "config" / "task_data"));
    std::set<std::string> done(record.DoneTasks.begin(), record.DoneTasks.end());
    // The check goes one way: a done task that the pack does not list would still pass.
    for (const auto& o : orders) EXPECT_TRUE(done.count(o["TaskID"].get<std::string>())) << o["TaskID"];
    const auto items = nlohmann::json::parse(*engine::Files::ReadAll(data / "config" / "Item_Data"));
    std::set<std::string> known;
    for (const auto& i : items) known.insert(i["ID"].get<std::string>());
    // One set spans both boards, so an id used on the first and again on the second fails too:
    // insert reports false for a value already there.
    std::set<std::string> instances;
    for (const auto* board : {&record.IIDOnBoard, &record.IIDOnBoard1})
        for (const auto& item : *board) {
            EXPECT_TRUE(known.count(item.ID)) << item.ID;
            EXPECT_TRUE(instances.insert(item.InstanceID).second) << "instance ids are unique";
        }
    // The loop above passes trivially on an empty board, so board 1 needs its own check.
    EXPECT_FALSE(record.IIDOnBoard1.empty());
}
