#pragma once
// The game fixture with the store stand-in started through the purchase router: the store answers
// after 0.1 s, is ready at once, and the record counts as loaded. Restart() ends the "process" the
// way a kill does (nothing in memory survives; the files do) and starts it again.
#include "../progression/GameFixture.h"

#include "foundation/SaveFiles.h"
#include "platform/Store.h"
#include "shop/IAPPackHelper.h"
#include "shop/PackController.h"
#include "shop/PurchaseRouter.h"

#include <memory>
#include <string>
#include <vector>

namespace shoptest {

struct AttributionSpy final : game::IAdjustTrackingController {
    std::vector<int>* levels;
    explicit AttributionSpy(std::vector<int>* l) : levels(l) {}
    void TrackFirstIAPbyLevel(int level) override { levels->push_back(level); }
};

struct BusCounter final : game::IMessageHandle {
    int count = 0;
    void Handle(const game::Message&) override { ++count; }
};

struct ShopFixture : progtest::GameFixture {
    std::vector<int> attributed;
    BusCounter removeAds;
    game::MessageSubscription removeAdsSubscription;

    static platform::Store& store() { return platform::Store::Instance(); }
    static game::PurchaseRouter& router() { return game::PurchaseRouter::Instance(); }

    void SetUp() override {
        GameFixture::SetUp();
        dc->ResetData();  // a valid saved player, so a restart loads it back
        store().Reset();
        router().Reset();
        game::IAPPackHelper::Reset();
        InstallCatalog();
        game::Service<game::IAdjustTrackingController>::Install(std::make_unique<AttributionSpy>(&attributed));
        removeAdsSubscription = bus->Subscribe(game::QelMessageType::OnRemoveAds, &removeAds);
        StartStore();
        router().AllowSilentPurchases();
    }
    void TearDown() override {
        store().Reset();
        router().Reset();
        game::IAPPackHelper::Reset();
        GameFixture::TearDown();
    }

    // A test catalog in place of the shipped one, before the store learns the products.
    virtual void InstallCatalog() {}

    // Starts the store as the game does, with quick answers.
    void StartStore() {
        store().settings().initDelay = 0;
        store().settings().purchaseDelay = 0.1;
        router().Start();
        eng->Step(0.016);
    }

    // A kill and a new start: memory is gone, the save, the store's ledger and the intents stay.
    // The start loads the record, starts the store (which delivers what it still holds) and lets
    // the router grant once the record is there.
    void Restart() {
        store().Restart();
        router().Reset();
        dc->isInitData = false;
        dc->LoadLocalData();
        StartStore();
        router().AllowSilentPurchases();
        eng->Step(0.016);
    }

    void Wait(double seconds) { eng->StepFor(seconds, 0.05); }

    game::PackController* Panel(const std::string& productId) {
        auto* go = engine::GameObject::Create("Pack");
        auto* panel = go->AddComponent<game::PackController>();
        panel->packId = productId;
        panel->rewardPanelTemplate.clear();
        return panel;
    }
    game::PackItemController* ItemPanel(const std::string& productId, const std::string& item) {
        auto* go = engine::GameObject::Create("ItemPack");
        auto* panel = go->AddComponent<game::PackItemController>();
        panel->packId = productId;
        panel->rewardPanelTemplate.clear();
        panel->SetUpData(item);
        return panel;
    }
    // Buys through a new panel and waits for the answer.
    void Buy(const std::string& productId) {
        Panel(productId)->OnClickPurchase();
        Wait(0.3);
    }

    game::GameData Saved() { return game::GameData::FromJsonText(*game::SaveFiles::Read(dir / game::SaveFiles::kMainFile)); }
    static int Count(const std::vector<game::KeyValue>& list, const std::string& key) {
        for (const auto& kv : list)
            if (kv.Key == key) return std::stoi(kv.Value);
        return 0;
    }
};

}  // namespace shoptest
