/*
 * Gives data tests a prepared DataController plus helpers to plant a save, read it back and count
 * events. SetUp redirects the engine's data path and clears analytics and services, because that
 * state is shared by the whole process and would carry over between tests. Loading a save is left
 * to the test.
 */
#pragma once
// A running engine on a fake clock with a data controller over the small content of
// tests/fixtures/saves, and a fresh persistent folder.
#include "merge/SourcePaths.h"
#include "../engine/TestEngine.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/SaveFiles.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AnalyticsService.h"

#include <algorithm>

using namespace game;

namespace datatest {

inline std::filesystem::path ContentDir() { return std::filesystem::path(MERGE_TEST_FIXTURES) / "saves"; }

struct DataFixture : enginetest::EngineFixture {
    game::DataController* dc = nullptr;
    std::filesystem::path savedDataPath;

    void SetUp() override {
        EngineFixture::SetUp();
        savedDataPath = engine::Files::DataPath();
        engine::Files::SetDataPath(ContentDir());
        platform::AnalyticsService::Instance().Clear();
        ResetServices();
        dc = engine::GameObject::Create("DataController")->AddComponent<game::DataController>();
        eng->Step(0.016);  // Start: file paths and clock subscription
        // Runs after the step because the controller gets its file paths in Start.
        dc->PrepareGameData();
    }
    void TearDown() override {
        // The engine goes down while the content path still stands; the earlier path comes back
        // afterwards.
        EngineFixture::TearDown();
        engine::Files::SetDataPath(savedDataPath);
        ResetServices();
    }

    game::GameData& data() { return dc->GetGameData(); }
    std::filesystem::path Main() const { return dir / SaveFiles::kMainFile; }
    std::filesystem::path Backup() const { return dir / SaveFiles::kBackupFile; }

    static game::GameData Record(int level, bool withItems = true) {
        game::GameData r;
        r.Level = level;
        if (withItems) r.IIDOnBoard.emplace_back("1_1_1", game::Point(1, 1));
        r.SaveTime = ToolHelper::ConvertToUnixTimeNow();
        return r;
    }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test is marked failed but runs
    // on.
    void Write(const std::filesystem::path& p, const game::GameData& r) { ASSERT_TRUE(SaveFiles::Write(p, r.ToJsonText())); }
    // Precondition: the file exists and can be read, since the result is dereferenced unchecked.
    game::GameData ReadBack(const std::filesystem::path& p) { return game::GameData::FromJsonText(*SaveFiles::Read(p)); }

    // Matches whole names, so "Join_Res" does not count "Join_Res_2".
    int Count(const std::string& event) const {
        auto names = platform::AnalyticsService::Instance().EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), event));
    }
};

}  // namespace datatest
