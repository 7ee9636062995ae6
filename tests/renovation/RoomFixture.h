#pragma once
// A running engine on a fake clock with the bus, the main-thread queue, a data controller over
// the small room content of tests/fixtures/room, the furniture data, and panels that record what
// the room asked of them. Room() builds the real main screen with the fixture's furniture.
#include "../engine/TestEngine.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/MessageManager.h"
#include "foundation/Startup.h"
#include "foundation/services/RoomServices.h"
#include "foundation/services/Services.h"
#include "platform/AnalyticsService.h"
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

struct FakePanels : IRoomPanels {
    std::vector<std::string> calls;
    bool interstitial = false, rewardReady = false, banner = false, starter = false, hub = false, packActive = false,
         starterActive = false, endLeaderboard = false, shopOpen = false;
    std::vector<std::vector<std::pair<std::string, std::string>>> rewardPanels;

    bool SpawnTaskDetailPanel(const GameTask& t) override { return Call("task:" + t.TaskID), true; }
    void SpawnRewardPanel(const std::vector<std::pair<std::string, std::string>>& items) override {
        rewardPanels.push_back(items);
        Call("reward");
    }
    bool DailyMissionsCheckNotification() override { return Call("missions"), false; }
    void OnAddDailyMissionsDataValue(int id, int n) override { Call("mission" + std::to_string(id) + "+" + std::to_string(n)); }
    void OpenLevelPanel() override { Call("level"); }
    void OpenShop(const std::string& region) override { Call("shop:" + region); }
    bool IsShopPanelOpen() override { return shopOpen; }
    void ClearShopActionAfterClose() override { Call("clearShopAction"); }
    void HideCloud3() override { Call("cloud3"); }
    bool SpawnEarnGoldEffect(engine::Vec2, int n) override { return Call("gold" + std::to_string(n)), true; }
    bool SpawnEarnRubyEffect(engine::Vec2, int n) override { return Call("gem" + std::to_string(n)), true; }
    bool SpawnEarnEnergyEffect(engine::Vec2, int n) override { return Call("energy" + std::to_string(n)), true; }
    bool IsInterstitialReady() override { return interstitial; }
    bool IsRewardVideoAdsReady() override { return rewardReady; }
    bool IsBannerShowed() override { return banner; }
    bool ShowStarter() override { return starter; }
    void AddDecorCount() override { Call("decorCount"); }
    void ShowInterstitialLeadIn(std::function<void()> then) override {
        Call("leadIn");
        if (then) then();
    }
    void CountDownAfterAdsFull() override { Call("countDown"); }
    bool HasStarterPackHub() override { return hub; }
    bool IsPackActive() override { return packActive; }
    bool IsStarterPackActive() override { return starterActive; }
    void OpenStarterPack() override { Call("starter"); }
    void CheckOpenPanelStater() override { Call("starterCheck"); }
    void LiveopsCheckEvent() override { Call("checkEvent"); }
    void ShowEventPopups(int i) override { Call("eventPopups" + std::to_string(i)); }
    bool CanShowEndLeaderboard() override { return Call("endLeaderboard?"), endLeaderboard; }
    void ShowEventEndPopups() override { Call("eventEnd"); }

    void Call(const std::string& what) { calls.push_back(what); }
    bool Has(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

inline std::filesystem::path ContentDir() { return std::filesystem::path(MERGE_TEST_FIXTURES) / "room"; }

struct RoomFixture : enginetest::EngineFixture {
    DataController* dc = nullptr;
    DecorationDataController* decorations = nullptr;
    FakePanels* panels = nullptr;
    std::filesystem::path savedDataPath;
    std::vector<Message> skinMessages;
    FunctionMessageHandle recorder{[this](const Message& m) { skinMessages.push_back(m); }};
    MessageSubscription recording;

    void SetUp() override {
        EngineFixture::SetUp();
        savedDataPath = engine::Files::DataPath();
        engine::Files::SetDataPath(ContentDir());
        engine::Templates::ClearCache();
        platform::AnalyticsService::Instance().Clear();
        Services::Get().Reset();
        RoomServices::Get().Reset();
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterRenovation();
        auto p = std::make_unique<FakePanels>();
        panels = p.get();
        RoomServices::Get().Install(std::move(p));
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<MessageManager>();
        managers->AddComponent<MainThreadQueue>();
        dc = managers->AddComponent<DataController>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->isInitData = true;
        RoomServices::Get().decoration().LoadDecorationData();
        decorations = DecorationDataController::Instance();
        eng->Step(0.016);
        recording = MessageManager::Instance()->Subscribe(QelMessageType::OnChangeFurnitureSkin, &recorder);
    }
    void TearDown() override {
        recording.Reset();
        EngineFixture::TearDown();
        engine::Files::SetDataPath(savedDataPath);
        engine::Templates::ClearCache();
        Services::Get().Reset();
        RoomServices::Get().Reset();
    }

    GameData& data() { return dc->GetGameData(); }
    void DoneTasks(std::vector<std::string> ids) {
        for (auto& id : ids) data().DoneTasks.push_back(id);
    }
    void Frames(double seconds) { eng->StepFor(seconds, 0.02); }
    void Send(const Message& m) { MessageManager::Instance()->SendMessage(m); }

    // The main screen with the fixture's furniture.
    engine::GameObject* canvas = nullptr;
    engine::StateObjects* machine = nullptr;
    engine::GameObject* Room() {
        canvas = engine::Templates::InstantiateOrThrow("Decoration");
        machine = canvas->GetComponent<engine::StateObjects>();
        eng->Step(0.016);
        return canvas;
    }
    MainMenuState* menu() { return canvas->Find("MainMenuState")->GetComponent<MainMenuState>(); }
    DecorationSkinPanel* chooser() { return canvas->Find("DecorationSkinState")->GetComponent<DecorationSkinPanel>(); }
    DecorationItem* piece(int id) {
        for (auto* scene : eng->scenes())
            if (auto* room = scene->FindRoot("Room"))
                if (auto* go = room->FindDeep(std::to_string(id / 100) + "_" + std::to_string(id)))
                    return go->GetComponent<DecorationItem>();
        return nullptr;
    }
    // The skin objects under a piece (its children other than the bubbles).
    std::vector<std::string> SkinObjects(int id) {
        std::vector<std::string> out;
        for (const auto& c : piece(id)->gameObject().children())
            if (c->name != "TaskBubble" && c->name != "DecorationBubble" && !c->IsDestroying()) out.push_back(c->name);
        return out;
    }
};

}  // namespace roomscreen
