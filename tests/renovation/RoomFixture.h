/*
 * Lets a test drive the renovation room while the shop, ads, offers and live events around it are
 * replaced. Calls land in fakes that append a string to one shared CallLog or answer from its
 * flags, so a test sets flags, acts, then reads the calls in order. SetUp changes state that
 * outlasts a single test, such as the data path, the template cache and the services, and TearDown
 * resets it. Saved data that the screen should see while it is built must be edited before Room();
 * canvas and machine are null until then, and menu() and chooser() go through canvas.
 */
#pragma once
// A running engine on a fake clock with the bus, the main-thread queue, a data controller over
// the small room content of tests/fixtures/room, the furniture data, and panels that record what
// the room asked of them. Room() builds the real main screen with the fixture's furniture.
#include "merge/SourcePaths.h"
#include "../engine/TestEngine.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/MessageManager.h"
#include "foundation/Startup.h"
#include "foundation/TopBarController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AnalyticsService.h"
#include "progression/DailyMissionPanel.h"
#include "progression/LuckyGiftViews.h"
#include "progression/RelaxCorner.h"
#include "progression/RewardPanelController.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationItem.h"
#include "renovation/DecorationSkinPanel.h"
#include "renovation/MainMenuState.h"
#include "renovation/Renovation.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace game;

namespace roomscreen {

// What the room asks of the panels and managers above and beside it, recorded in one call log:
// one fake per service interface, all writing to the same log.
struct CallLog {
    std::vector<std::string> calls;
    // Answers, not records: the fakes read these flags at the moment of the call, so a test can
    // change one between two frames and the next query sees it.
    bool interstitial = false, rewardReady = false, banner = false, starter = false, hub = false, packActive = false,
         starterActive = false, endLeaderboard = false, shopOpen = false;

    void Call(const std::string& what) { calls.push_back(what); }
    // Whole strings are compared, so the argument has to be part of the text: "eventPopups0"
    // matches, "eventPopups" does not.
    bool Has(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

// Like the other fakes, it borrows the log without owning it, so the log has to outlive the
// installed service.
struct FakeTaskDetail : ITaskDetailPanel {
    CallLog* log;
    explicit FakeTaskDetail(CallLog* l) : log(l) {}
    bool Spawn(const GameTask& t) override { return log->Call("task:" + t.TaskID), true; }
};
struct FakeMissions : IDailyMissionsController {
    CallLog* log;
    explicit FakeMissions(CallLog* l) : log(l) {}
    // The comma operator records first and then answers false, so the check appears in the log
    // although it never reports a notification.
    bool CheckNotification() override { return log->Call("missions"), false; }
    // Id and amount share one entry: id 3 with n 2 is logged as "mission3+2".
    void OnAddDailyMissionsDataValue(int id, int n) override {
        log->Call("mission" + std::to_string(id) + "+" + std::to_string(n));
    }
};
struct FakeLevelPanel : ILevelPanel {
    CallLog* log;
    explicit FakeLevelPanel(CallLog* l) : log(l) {}
    void Open() override { log->Call("level"); }
};
struct FakeShop : IShopPanels {
    CallLog* log;
    explicit FakeShop(CallLog* l) : log(l) {}
    void OpenShop(const std::string& region) override { log->Call("shop:" + region); }
    // Unlike CanShowEndLeaderboard, this query leaves no entry, so a test that compares the whole
    // calls list need not expect it.
    bool IsShopPanelOpen() override { return log->shopOpen; }
    void ClearShopActionAfterClose() override { log->Call("clearShopAction"); }
};
struct FakeAds : IAds {
    CallLog* log;
    explicit FakeAds(CallLog* l) : log(l) {}
    bool IsInterstitialReady() override { return log->interstitial; }
    bool IsRewardVideoAdsReady() override { return log->rewardReady; }
    bool IsBannerShowed() override { return log->banner; }
    bool ShowStarter() override { return log->starter; }
    void AddDecorCount() override { log->Call("decorCount"); }
    // Runs the continuation before returning, so whatever follows the lead-in has already happened
    // when the caller goes on. An empty function is accepted and skipped.
    void ShowInterstitialLeadIn(std::function<void()> then) override {
        log->Call("leadIn");
        if (then) then();
    }
    void CountDownAfterAdsFull() override { log->Call("countDown"); }
};
struct FakeOffers : IOffers {
    CallLog* log;
    explicit FakeOffers(CallLog* l) : log(l) {}
    bool HasStarterPackHub() override { return log->hub; }
    bool IsPackActive() override { return log->packActive; }
    bool IsStarterPackActive() override { return log->starterActive; }
    void OpenStarterPack() override { log->Call("starter"); }
    void CheckOpenPanelStater() override { log->Call("starterCheck"); }
};
struct FakeLive : ILiveopsController {
    CallLog* log;
    explicit FakeLive(CallLog* l) : log(l) {}
    void CheckEvent() override { log->Call("checkEvent"); }
    void ShowEventPopups(int i) override { log->Call("eventPopups" + std::to_string(i)); }
    // Logged even when the answer is false, which lets a test see where in the popup chain the
    // question was asked.
    bool CanShowEndLeaderboard() override { return log->Call("endLeaderboard?"), log->endLeaderboard; }
    void ShowEventEndPopups() override { log->Call("eventEnd"); }
};

// One log behind separate services keeps the order of calls across them, which a log per fake
// would lose.
inline void InstallFakes(CallLog* log) {
    Service<ITaskDetailPanel>::Install(std::make_unique<FakeTaskDetail>(log));
    Service<IDailyMissionsController>::Install(std::make_unique<FakeMissions>(log));
    Service<ILevelPanel>::Install(std::make_unique<FakeLevelPanel>(log));
    Service<IShopPanels>::Install(std::make_unique<FakeShop>(log));
    Service<IAds>::Install(std::make_unique<FakeAds>(log));
    Service<IOffers>::Install(std::make_unique<FakeOffers>(log));
    Service<ILiveopsController>::Install(std::make_unique<FakeLive>(log));
}

inline std::filesystem::path ContentDir() { return std::filesystem::path(MERGE_TEST_FIXTURES) / "room"; }

struct RoomFixture : enginetest::EngineFixture {
    DataController* dc = nullptr;
    DecorationDataController* decorations = nullptr;
    CallLog log;
    CallLog* panels = &log;
    std::filesystem::path savedDataPath;
    std::vector<Message> skinMessages;
    // Declared before the subscription that uses it: members are destroyed in reverse order, so
    // the subscription goes first and never outlives its handler.
    FunctionMessageHandle recorder{[this](const Message& m) { skinMessages.push_back(m); }};
    MessageSubscription recording;

    void SetUp() override {
        EngineFixture::SetUp();
        // Kept for TearDown, because the data path is global and would otherwise still point at
        // the room content in the next test.
        savedDataPath = engine::Files::DataPath();
        engine::Files::SetDataPath(ContentDir());
        engine::Templates::ClearCache();
        platform::AnalyticsService::Instance().Clear();
        ResetServices();
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRenovation();
        RegisterRewardPopup();
        RegisterDailyMissionViews();  // the main screen's Missions and Relax buttons
        RegisterRelaxCornerViews();
        RegisterLuckyGiftViews();  // the main screen's lucky-gift bubble
        log = CallLog();
        // Installed before the managers are created, so a service request made during their first
        // frame already reaches a fake.
        InstallFakes(&log);
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<MessageManager>();
        managers->AddComponent<MainThreadQueue>();
        dc = managers->AddComponent<DataController>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->isInitData = true;
        // The decoration service is not among the fakes: real furniture data is loaded from the
        // room content, and the controller instance is fetched only afterwards.
        Service<IDecorationService>::Get().LoadDecorationData();
        decorations = DecorationDataController::Instance();
        eng->Step(0.016);
        // Needs the MessageManager added above. Only skin changes are subscribed to, so
        // skinMessages holds no other message type.
        recording = MessageManager::Instance()->Subscribe(QelMessageType::OnChangeFurnitureSkin, &recorder);
    }
    void TearDown() override {
        // Unsubscribes before the base class takes the engine down, while the message bus is still
        // there. The services are reset last, when the log they point to is still a live member.
        recording.Reset();
        EngineFixture::TearDown();
        engine::Files::SetDataPath(savedDataPath);
        engine::Templates::ClearCache();
        ResetServices();
    }

    GameData& data() { return dc->GetGameData(); }
    // Appends to what the saved data already holds, without checking for duplicates. The level
    // tests call it before Room() so that the screen is built with these tasks done.
    void DoneTasks(std::vector<std::string> ids) {
        for (auto& id : ids) data().DoneTasks.push_back(id);
    }
    // Advances in steps of 0.02 s, so Frames(0.5) is about 25 frames and a shorter delay is only
    // seen to the nearest step.
    void Frames(double seconds) { eng->StepFor(seconds, 0.02); }
    void Send(const Message& m) { MessageManager::Instance()->SendMessage(m); }

    // The main screen with the fixture's furniture.
    engine::GameObject* canvas = nullptr;
    engine::StateObjects* machine = nullptr;
    engine::GameObject* Room() {
        // Throws when the template can't be built, so a test stops here instead of failing later
        // on a null canvas. A second call would build another screen and repoint canvas without
        // removing the first.
        canvas = engine::Templates::InstantiateOrThrow("Decoration");
        // The real top bar: the room opens the shop, the level panel and the fourth cloud through it.
        if (!TopBarController::Find()) TopBarController::Mount();
        machine = canvas->GetComponent<engine::StateObjects>();
        // One frame passes before the test gets the screen, so that it is not used in the middle
        // of its start-up.
        eng->Step(0.016);
        return canvas;
    }
    MainMenuState* menu() { return canvas->Find("MainMenuState")->GetComponent<MainMenuState>(); }
    // The coins earned with a value, as the analytics saw them (each reward flies to the bar).
    int CoinsEarned(int value) const {
        // Counts events, not coins: two rewards of 8 give 2 for value 8. A value stored as another
        // type than long long is passed over. SetUp clears the events, so only the current test's
        // are counted.
        int n = 0;
        for (const auto& e : platform::AnalyticsService::Instance().Events()) {
            if (e.name != "Earn_Coin") continue;
            for (const auto& p : e.params)
                if (p.name == "value" && std::holds_alternative<long long>(p.value) && std::get<long long>(p.value) == value) ++n;
        }
        return n;
    }
    // An object of the top bar's overlays by name, in any loaded scene.
    engine::GameObject* Overlay(const std::string& name) const {
        for (auto* scene : eng->scenes())
            for (const auto& root : scene->roots()) {
                // A destroyed object can stay in the list until the engine removes it; skipping it
                // lets a closed overlay count as gone.
                if (root->IsDestroying()) continue;
                if (root->name == name) return root.get();
                if (auto* found = root->FindDeep(name)) return found;
            }
        return nullptr;
    }
    DecorationSkinPanel* chooser() { return canvas->Find("DecorationSkinState")->GetComponent<DecorationSkinPanel>(); }
    DecorationItem* piece(int id) {
        // The object name is the id divided by 100, an underscore and the id, so 113 is looked up
        // as "1_113". Returns null when no scene has a "Room" root containing it.
        for (auto* scene : eng->scenes())
            if (auto* room = scene->FindRoot("Room"))
                if (auto* go = room->FindDeep(std::to_string(id / 100) + "_" + std::to_string(id)))
                    return go->GetComponent<DecorationItem>();
        return nullptr;
    }
    // The skin objects under a piece (its children other than the bubbles).
    std::vector<std::string> SkinObjects(int id) {
        // The piece must exist, as its pointer is used unchecked. Children being destroyed are
        // left out, so after a skin change the old skin is not listed beside the new one.
        std::vector<std::string> out;
        for (const auto& c : piece(id)->gameObject().children())
            if (c->name != "TaskBubble" && c->name != "DecorationBubble" && !c->IsDestroying()) out.push_back(c->name);
        return out;
    }
};

}  // namespace roomscreen
