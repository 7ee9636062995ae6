// Saves written by the save thread: the record as it was when the save was asked for, the last of
// several saves on disk, a failed write told by the flush, and the device level raised only by a
// write that landed.
#include "DataFixture.h"

#include "engine/Settings.h"

#include <sys/resource.h>

using datatest::DataFixture;

namespace {

struct BackgroundSaves : DataFixture {
    void SetUp() override {
        DataFixture::SetUp();
        DataController::SetBackgroundSaves(true);
        dc->LoadLocalData();
    }
    void TearDown() override {
        dc->FlushSaves();
        DataController::SetBackgroundSaves(false);
        DataFixture::TearDown();
    }
    int LevelOnDisk() const {
        auto text = SaveFiles::Read(Main());
        return text ? GameData::FromJsonText(*text).Level : -1;
    }
};

TEST_F(BackgroundSaves, TheFileHoldsTheRecordAsItWasWhenTheSaveWasAsked) {
    data().Level = 7;
    ASSERT_TRUE(dc->SaveData(false));
    data().Level = 8;  // after the copy: not in this save
    ASSERT_TRUE(dc->FlushSaves());
    EXPECT_EQ(LevelOnDisk(), 7);
}

TEST_F(BackgroundSaves, ManySavesInARowLeaveTheLastOnDisk) {
    for (int level = 2; level <= 60; ++level) {
        data().Level = level;
        ASSERT_TRUE(dc->SaveData(false));
    }
    ASSERT_TRUE(dc->FlushSaves());
    EXPECT_EQ(LevelOnDisk(), 60);
    EXPECT_FALSE(std::filesystem::exists(dir / "data.dat.tmp"));
}

TEST_F(BackgroundSaves, AFailedWriteIsToldByTheFlushAndRaisesNoDeviceLevel) {
    ASSERT_TRUE(dc->SaveData(false));
    ASSERT_TRUE(dc->FlushSaves());
    const int before = LevelOnDisk();
    engine::Settings::Instance().SetInt("CURRENT_PLAYER_LEVEL", 1);
    for (int i = 0; i < 300; ++i) data().DoneTasks.push_back("0_" + std::to_string(i) + "_1");
    data().Level = 30;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    ASSERT_TRUE(dc->SaveData(false));  // queued
    const bool written = dc->FlushSaves();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_TRUE(log.Contains("SaveData failed"));
    EXPECT_EQ(LevelOnDisk(), before);
    EXPECT_EQ(engine::Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), 1);
    // The next save carries the record and raises the level once it is on disk.
    ASSERT_TRUE(dc->SaveData(false));
    EXPECT_TRUE(dc->FlushSaves());
    EXPECT_EQ(LevelOnDisk(), 30);
    EXPECT_EQ(engine::Settings::Instance().GetInt("CURRENT_PLAYER_LEVEL", 1), 30);
}

TEST_F(BackgroundSaves, QuittingWritesWhatIsQueued) {
    data().Level = 12;
    ASSERT_TRUE(dc->SaveData(false));
    eng->SendApplicationQuit();
    EXPECT_EQ(LevelOnDisk(), 12);
}

}  // namespace
