/*
 * Drives the remote configuration from a JSON file in a temporary directory, with an engine on a
 * fake clock, so delays pass only when a test steps it. Values take two stages: Fetch reads them
 * and reports through a callback during a later step, and Activate then makes them visible to
 * GetValue. The same file also carries knobs for the delay, a failing fetch and the dependency
 * status. RemoteConfig is a singleton, so it is reset around each test.
 */
#include "engine/Engine.h"
#include "engine/Files.h"
#include "platform/RemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::Files::PersistentDataPath();
        dir_ = fs::temp_directory_path() / ("remote_config_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an aborted earlier run of the same test may have left, since the directory
        // name is derived from the test's name.
        fs::remove_all(dir_);
        engine::Files::SetPersistentDataPath(dir_);
        RemoteConfig::Instance().Reset();
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    }
    void TearDown() override {
        // The engine goes first, before the configuration is reset and the directory deleted.
        engine_.reset();
        RemoteConfig::Instance().Reset();
        engine::Files::SetPersistentDataPath(saved_);
        fs::remove_all(dir_);
    }
    void WriteFile(const std::string& text) { std::ofstream(dir_ / RemoteConfig::kFileName) << text; }

    fs::path saved_, dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(RemoteConfigTest, FetchAfterDelayThenActivateMakesValuesVisible) {
    WriteFile(R"({"task_data":"[]","empty":"","fetch_delay_s":1.5})");
    auto& rc = RemoteConfig::Instance();
    int done = 0;
    bool ok = false;
    rc.Fetch([&](bool success, const std::string&) {
        ++done;
        ok = success;
    });
    // 1.4 seconds is just short of the 1.5 second delay; the next 0.2 brings the total to 1.6.
    engine_->StepFor(1.4, 0.1);
    EXPECT_EQ(done, 0);
    engine_->StepFor(0.2, 0.1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(rc.GetValue("task_data").hasValue);  // fetched, not yet active
    rc.Activate();
    EXPECT_EQ(rc.GetValue("task_data").text, "[]");
    EXPECT_TRUE(rc.GetValue("empty").hasValue);
    EXPECT_FALSE(rc.GetValue("fetch_delay_s").hasValue);  // a knob, not a value
    EXPECT_FALSE(rc.GetValue("missing").hasValue);
}

TEST_F(RemoteConfigTest, FailuresAndDependencyStatus) {
    WriteFile(R"({"task_data":"[]","fetch_fails":true,"deps_status":"UnavailableMissing"})");
    auto& rc = RemoteConfig::Instance();
    std::optional<DependencyStatus> status;
    rc.CheckDependencies([&](DependencyStatus s) { status = s; });
    std::optional<bool> ok;
    rc.Fetch([&](bool success, const std::string& error) {
        ok = success;
        EXPECT_FALSE(error.empty());
    });
    engine_->Step(0.1);
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(ok, false);
    // Activating after a failed fetch must not expose the values, although the file does contain
    // task_data.
    rc.Activate();
    EXPECT_FALSE(rc.GetValue("task_data").hasValue);
    rc.SetFetchFails(false);
    // An empty callback is accepted. The failure was switched off in memory, so the unchanged file
    // now loads.
    rc.Fetch({});
    engine_->Step(0.1);
    rc.Activate();
    EXPECT_TRUE(rc.GetValue("task_data").hasValue);
}

TEST_F(RemoteConfigTest, NoFileOrBadFile) {
    auto& rc = RemoteConfig::Instance();
    std::optional<bool> ok;
    rc.Fetch([&](bool success, const std::string&) { ok = success; });
    engine_->Step(0.1);
    EXPECT_EQ(ok, true);  // no file: a service without values
    // Valid JSON, but an array: the top level has to be an object.
    WriteFile("[1,2]");
    rc.Fetch([&](bool success, const std::string&) { ok = success; });
    engine_->Step(0.1);
    EXPECT_EQ(ok, false);
}

}  // namespace
}  // namespace platform
