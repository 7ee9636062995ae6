/*
 * Runs the game's start-up on a stepped engine clock and checks when the data load begins, how
 * scene changes complete, what consent and adverts hold up, and how damaged content is shown.
 * Progress is observed from outside: captured log lines give the load steps, and a message
 * subscription counts completed changes. Settings for network, remote config, adverts and services
 * go in after SetUp, which resets them, and before Start, which launches the game. Tests that need
 * several runs call TearDown and SetUp themselves between them.
 */
#include "DataFixture.h"
#include "merge/SourcePaths.h"

#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/ContentErrorScreen.h"

#include "engine/SceneManager.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/SceneController.h"
#include "foundation/Startup.h"
#include "platform/AdMediation.h"
#include "platform/DeviceInfo.h"
#include "platform/RemoteConfig.h"
#include "shop/AppOpen.h"
#include "shop/GDPRController.h"
#include "shop/ShopServices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace game;

namespace {

// The whole start-up on a fake clock with the real content, counting scene changes.
struct StartupFixture : enginetest::EngineFixture {
    std::optional<engine::LogCapture> log;
    int completed = 0;
    // The subscription is given only a raw pointer to this handle, so the handle is kept here
    // while the subscription is in use.
    std::unique_ptr<FunctionMessageHandle> counter;
    MessageSubscription sub;

    // Also called in the middle of tests to begin another run on the same fixture object. Static
    // flags and the completion count would otherwise carry over from the run before.
    void SetUp() override {
        EngineFixture::SetUp();
        platform::RemoteConfig::Instance().Reset();
        platform::AdMediation::Instance().Reset();
        platform::Network::SetReachable(true);
        platform::AnalyticsService::Instance().Clear();
        ResetServices();
        RegisterShopServices();  // the consent form and the first-open advert, as the app wires them
        AppOpen::overload = AppOpen::firstOpenAds = false;
        GDPRController::doneLoaded = false;
        completed = 0;
        log.emplace();
    }
    // The subscription and the log capture are released while the engine still exists. The
    // platform singletons are reset again so that no setting reaches the next test.
    void TearDown() override {
        sub.Reset();
        log.reset();
        EngineFixture::TearDown();
        platform::RemoteConfig::Instance().Reset();
        platform::AdMediation::Instance().Reset();
        platform::Network::SetReachable(true);
    }
    void Start() {
        StartGame();
        counter = std::make_unique<FunctionMessageHandle>([this](const Message&) { ++completed; });
        eng->Step(0.01);  // the bus registers when it starts
        sub = MessageManager::Instance()->Subscribe(QelMessageType::OnLoadingCompleted, counter.get());
    }
    // Compares whole lines, so a reworded first step would count as no load and TimeOfLoad would
    // run to its limit.
    int Loads() const {
        int n = 0;
        for (const auto& l : log->Lines()) n += l == "LoadData step 1: PrepareGameData";
        return n;
    }
    // Steps until the load has started; returns the game time it happened at.
    double TimeOfLoad(double limit = 10) {
        while (Loads() == 0 && eng->time() < limit) eng->Step(0.01);
        return eng->time();
    }
    std::string Active() const { return engine::SceneManager::GetActiveScene().name(); }
};

}  // namespace

// Each row gives a fetch or dependency outcome and the engine time at which loading must begin. A
// result at 0.4 s still waits until 2.0 s, one at 1.5 s starts the load at once, and without a
// result the load starts at 5.0 s.
TEST_F(StartupFixture, TheGameDataLoadsOnceAtTheTimeTheFetchAllows) {
    struct Case {
        const char* name;
        double fetchDelay;
        double depsDelay;
        bool depsFail;
        double loadAt;
    };
    const Case cases[] = {
        {"fetch at 0.4 s", 0.4, 0, false, 2.0},
        {"fetch at 1.5 s", 1.5, 0, false, 1.5},
        {"fetch at 7 s", 7.0, 0, false, 5.0},
        {"dependency check failed at 0.2 s", 0, 0.2, true, 2.0},
        {"nothing within 5 s", 60, 0, false, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& rc = platform::RemoteConfig::Instance();
        rc.SetFetchDelay(c.fetchDelay);
        rc.SetDependencyDelay(c.depsDelay);
        if (c.depsFail) rc.SetDependencyStatus(platform::DependencyStatus::UnavailableMissing);
        Start();
        // The tolerance is three of the 0.01 s steps taken by TimeOfLoad.
        EXPECT_NEAR(TimeOfLoad(), c.loadAt, 0.03);
        // Long enough for the 7 s fetch to arrive after its load began at 5 s, so a late result
        // that loaded again would be counted.
        eng->StepFor(8, 0.05);
        EXPECT_EQ(Loads(), 1);
    }
}

TEST_F(StartupFixture, StartsOnTheCurtainAndReachesTheRoomWithTheTenStepsInOrder) {
    Start();
    auto* controller = SceneController::Instance();
    ASSERT_NE(controller, nullptr);
    std::vector<float> bar;
    // Stops after 12 s of game time, so a stuck start-up fails the check below instead of hanging.
    for (int i = 0; i < 1200 && completed == 0; ++i) {
        eng->Step(0.01);
        bar.push_back(controller->progress);
    }
    ASSERT_EQ(completed, 1);
    EXPECT_EQ(Active(), "Decoration");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Startup"), nullptr);
    for (size_t i = 1; i < bar.size(); ++i) ASSERT_GE(bar[i], bar[i - 1]) << "the bar went down at frame " << i;
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    int expected = 1;
    for (const auto& l : log->Lines())
        if (l.rfind("LoadData step ", 0) == 0) {
            // The prefix is 14 characters long. In "LoadData step 1: PrepareGameData" the colon is
            // at 15, which leaves one character, "1"; a two-digit step leaves two.
            EXPECT_EQ(l.substr(14, l.find(':') - 14), std::to_string(expected++));
        }
    // The counter starts at 1 and rises once per step line, so 11 means exactly ten lines.
    EXPECT_EQ(expected, 11);
    EXPECT_TRUE(GDPRController::doneLoaded);
}

TEST_F(StartupFixture, OneCompletionPerChangeAndRequestsWhileBusyAreDropped) {
    Start();
    while (completed == 0 && eng->time() < 20) eng->Step(0.01);
    ASSERT_EQ(completed, 1);
    auto* controller = SceneController::Instance();
    controller->LoadScene("Merge", true, true);
    controller->LoadScene("Decoration", true, true);  // dropped: a change is running
    while (controller->isLoading) eng->Step(0.01);
    // The extra second gives a request that was queued instead of dropped time to show up as a
    // third completion.
    eng->StepFor(1, 0.01);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(Active(), "Merge");
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Decoration"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Loading"), nullptr);
    controller->LoadScene("Decoration", true, true);
    while (controller->isLoading) eng->Step(0.01);
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(Active(), "Decoration");
}

TEST_F(StartupFixture, OfflineSkipsTheConsentAndTheConsentWaitIsCutOff) {
    platform::Network::SetReachable(false);
    Start();
    while (completed == 0 && eng->time() < 20) eng->Step(0.01);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(SceneController::Instance()->isFirstLoaded);
    EXPECT_FALSE(GDPRController::doneLoaded);

    TearDown();
    SetUp();
    // Set after SetUp, which resets the advert settings, and before Start.
    platform::AdMediation::Instance().settings().initNeverCompletes = true;
    Start();
    while (completed == 0 && eng->time() < 60) eng->Step(0.05);
    EXPECT_EQ(completed, 1);
    EXPECT_GT(eng->time(), 30.0);  // the consent form never answered: cut off after 30 s
}

TEST_F(StartupFixture, AFirstOpenAdvertHoldsTheRoomUntilDismissed) {
    struct Class2 : IPlayerClass {
        int GetPlayerClassifyLevel() override { return 2; }
    };
    // Replaces the player class after SetUp has reset the services, so start-up sees level 2.
    Service<IPlayerClass>::Install(std::make_unique<Class2>());
    auto& ads = platform::AdMediation::Instance().settings();
    ads.appOpenFills = true;
    ads.appOpenShowSeconds = 4;
    Start();
    bool sawAdvert = false;
    while (completed == 0 && eng->time() < 30) {
        eng->Step(0.01);
        // Remembers that the flag was up in some frame, since it may be down again by the end.
        // Without this the progress check below could pass by never running.
        sawAdvert |= AppOpen::firstOpenAds;
        if (AppOpen::firstOpenAds) {
            EXPECT_LE(SceneController::Instance()->progress, 0.25f);
        }
    }
    EXPECT_TRUE(sawAdvert);
    EXPECT_EQ(completed, 1);
}

// A damaged built-in text stops the start-up on a screen that names the file, in place of a bar
// that never moves on.
TEST_F(StartupFixture, ADamagedBuiltInTextStopsOnAScreenNamingTheFile) {
    namespace fs = std::filesystem;
    // A damaged scene template used to leave an empty screen: it is named the same way.
    struct Case { const char* path; const char* shown; bool beforeRoom; };
    for (const Case& c : {Case{"config/Item_Data", "Item_Data", true}, Case{"config/Level_Data", "Level_Data", true},
                          Case{"config/task_data", "task_data", true},
                          Case{"templates/Decoration.json", "templates/Decoration.json", false}}) {
        const std::string file = c.shown;
        SCOPED_TRACE(file);
        // Each row damages its own copy, such as content_Item_Data, so the source data stays
        // intact and one row's damage does not reach the next.
        const fs::path copy = dir / ("content_" + fs::path(c.path).stem().string());
        fs::copy(fs::path(MERGE_SOURCE_DIR) / "data", copy, fs::copy_options::recursive);
        // Truncates the file to an unfinished JSON array. The temporary stream closes at the end
        // of this statement, so the text is on disk before Start reads it.
        std::ofstream(copy / c.path, std::ios::trunc) << "[{\"broken\":";
        const auto savedData = engine::Files::DataPath();
        engine::Files::SetDataPath(copy);
        // Templates cached from the intact data would hide the damage.
        engine::Templates::ClearCache();
        Start();
        for (int i = 0; i < 1200 && !ContentErrorScreenShown(); ++i) eng->Step(0.01);
        eng->StepFor(2, 0.05);
        EXPECT_TRUE(ContentErrorScreenShown());
        if (c.beforeRoom) {
            EXPECT_NE(Active(), "Decoration");
        }
        std::vector<engine::ui::Text*> texts;
        for (engine::Scene* scene : engine::Engine::Get().scenes())
            for (const auto& root : scene->roots()) root->GetComponentsInChildren(texts);
        // A text in any scene will do, but it must be the exact message for this file and active
        // in the hierarchy; a hidden one does not count.
        const bool named = std::any_of(texts.begin(), texts.end(), [&](const engine::ui::Text* t) {
            return t->text == ContentErrorMessage(file) && t->gameObject().activeInHierarchy();
        });
        EXPECT_TRUE(named);
        // The checks in this loop are EXPECTs, so a failed one still reaches this restore.
        engine::Files::SetDataPath(savedData);
        engine::Templates::ClearCache();
        // A fresh engine for the next file.
        TearDown();
        // Needed after the last row too, because the test framework calls TearDown once more when
        // the test ends.
        SetUp();
    }
}
