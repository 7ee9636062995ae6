// The top bar: energy regeneration on the injected clock, counters, the gem dot, button gates and
// the fly-to-counter effect.
#include "DataFixture.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/EnergyRules.h"
#include "foundation/MessageManager.h"
#include "foundation/TopBarController.h"

#include <gtest/gtest.h>

using engine::GameObject;

namespace {

// Writes to a vector that the fixture owns. The level panel below shares the same log, so its last
// entry is the latest panel opened through either of them.
struct RecordingShop : IShopPanels {
    std::vector<std::string>* opened;
    explicit RecordingShop(std::vector<std::string>* log) : opened(log) {}
    void OpenShop(const std::string& focus) override { opened->push_back("shop:" + focus); }
    void OpenEnergyPanel() override { opened->push_back("energy"); }
    void OpenCashExchange() override { opened->push_back("cash"); }
};
struct RecordingRoom : IRoomScreen {
    bool skinPanelOpen = false;
    bool IsDecorationSkinPanelOpen() override { return skinPanelOpen; }
};
struct RecordingLevelPanel : ILevelPanel {
    std::vector<std::string>* opened;
    explicit RecordingLevelPanel(std::vector<std::string>* log) : opened(log) {}
    void Open() override { opened->push_back("level"); }
};

// Only the "Ad_Gem" placement is available. SetUp doesn't install this service, so a test that
// expects the gem dot has to install it first.
struct ReadyAds : IAds {
    bool CanShowAds(const std::string& placement) override { return placement == "Ad_Gem"; }
    bool IsRewardVideoAdsReady() override { return true; }
};

// Builds a complete top bar on top of the data fixture, with recording services in place of the
// real panels. Tests change the record through dc and data(), move time with Run or eng->Step,
// then read the labels and groups on bar.
struct TopBarTest : datatest::DataFixture {
    TopBarController* bar = nullptr;
    std::vector<std::string> opened;
    // Not owned: it points into the object handed to Service<IRoomScreen> and is valid only while
    // that one stays installed.
    RecordingRoom* room = nullptr;

    engine::ui::Text* Label(GameObject* parent, const std::string& name) {
        auto* go = GameObject::Create(name, parent);
        return go->AddComponent<engine::ui::Text>();
    }
    GameObject* Spot(GameObject* parent, const std::string& name, engine::Vec2 anchored) {
        auto* go = GameObject::Create(name, parent);
        go->transform.anchoredPosition = anchored;
        return go;
    }

    void SetUp() override {
        DataFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        GameObject::Create("Bus")->AddComponent<MessageManager>();
        Service<IShopPanels>::Install(std::make_unique<RecordingShop>(&opened));
        Service<ILevelPanel>::Install(std::make_unique<RecordingLevelPanel>(&opened));
        auto r = std::make_unique<RecordingRoom>();
        // Taken before the move below, after which r is empty.
        room = r.get();
        Service<IRoomScreen>::Install(std::move(r));
        dc->isInitData = true;
        // Level 5 is enough for the gem shop and the gem dot; tests of the gates lower it.
        data().Level = 5;
        dc->SetGold(100);
        dc->SetGem(20);
        dc->SetEnergy(100);

        auto* root = GameObject::Create("TopBar");
        root->AddComponent<engine::ui::Canvas>();
        root->AddComponent<engine::ui::CanvasScaler>();
        // The root stays inactive while the controller's fields are filled in, and is activated
        // only at the end, so the bar doesn't start with unset references.
        root->SetActive(false);
        bar = root->AddComponent<TopBarController>();
        bar->levelText = Label(root, "Level");
        bar->goldText = Label(root, "Gold");
        bar->rubyText = Label(root, "Ruby");
        bar->energyText = Label(root, "Energy");
        bar->energyCountDownText = Label(root, "CountDown");
        bar->unlimitedEnergyCountDownText = Label(root, "UnlimitedCountDown");
        bar->goEnergyNormal = GameObject::Create("Normal", root);
        bar->goUnlimitedEnergy = GameObject::Create("Unlimited", root);
        bar->gemNotification = GameObject::Create("GemDot", root);
        bar->tfGold = Spot(root, "tfGold", {-100, 900});
        bar->tfRuby = Spot(root, "tfRuby", {100, 900});
        bar->tfEnergy = Spot(root, "tfEnergy", {-300, 900});
        // Both energy effects end at the same spot.
        bar->tfUnlimitEnergy = bar->tfEnergy;
        bar->flyLayer = GameObject::Create("Flights", root);
        root->SetActive(true);
        eng->Step(0.016);  // the bus and the top bar start
    }

    // Collects the flights that exist at this moment. Each path is removed after its flight, so
    // fetch the list again after stepping instead of keeping the pointers.
    std::vector<FlyPath*> Flights() const {
        std::vector<FlyPath*> out;
        bar->flyLayer->GetComponentsInChildren(out);
        return out;
    }
    // Steps of 0.05 s, so the times checked in the tests leave at least that much room around a
    // change.
    void Run(double seconds) { eng->StepFor(seconds, 0.05); }
};

}  // namespace

TEST(EnergyRegenerationTest, CreditsWholePeriodsUpToTheCapAndDropsTheRest) {
    struct Case {
        int energy;
        double elapsed;
        int energyAfter;
        bool credited;
        // Read only for rows whose energy doesn't change; after a credit the loop expects a full
        // 120 s instead.
        int countdown;
    } cases[] = {
        {98, 250, 100, false, 0},   // 98 + 2, the stamp becomes now
        {99, 250, 100, false, 0},   // 99 + 2 capped at 100
        {40, 600, 45, true, 120},   // 5 points, the remainder 0 is dropped: "02:00"
        {40, 119, 40, false, 1},    // nothing yet: "00:01"
        {40, 119.9, 40, false, 1},  // the fraction of a second is dropped
        {40, 359, 42, true, 120},   // 2 points, 119 s of remainder dropped
    };
    // An arbitrary moment: only the difference between now and the stamp matters to the result.
    const double now = 1'000'000;
    for (const auto& c : cases) {
        const auto r = EnergyRegeneration::Compute(c.energy, now - c.elapsed, now);
        EXPECT_EQ(r.energy, c.energyAfter) << c.energy << " after " << c.elapsed;
        if (c.energyAfter != c.energy) {
            EXPECT_TRUE(r.credited);
            // The stamp moves to now and not to the last full period. For 359 s that means 359 /
            // 120 = 2 points, and the 119 s left over don't shorten the next wait.
            EXPECT_EQ(r.stamp, now);
            EXPECT_EQ(r.secondsToNext, 120);
        } else {
            EXPECT_FALSE(r.credited);
            EXPECT_EQ(r.secondsToNext, c.countdown) << c.energy << " after " << c.elapsed;
        }
    }
    const auto full = EnergyRegeneration::Compute(100, now - 9999, now);
    EXPECT_FALSE(full.credited);
    EXPECT_EQ(full.stamp, now - 9999);  // at the cap the stamp is left alone
    // A stamp 500 s in the future, as after the device clock was set back. The wait restarts from
    // now and the energy is neither raised nor lowered.
    const auto back = EnergyRegeneration::Compute(40, now + 500, now);
    EXPECT_TRUE(back.restarted);
    EXPECT_EQ(back.energy, 40);
    EXPECT_EQ(back.stamp, now);
}

TEST_F(TopBarTest, RegeneratesOnTheInjectedClockAndShowsTheCountdown) {
    // The refresh acts once more than a second of game time has passed since the last one.
    auto refreshNow = [&](double secondsSinceStamp) {
        data().EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow() - secondsSinceStamp;
        // Puts the last refresh two game seconds back, so that the single short step below is
        // enough to pass the one-second limit.
        bar->timeStamp = eng->time() - 2;
        eng->Step(0.016);
    };
    dc->SetEnergy(40);
    refreshNow(600);
    // 600 s at 120 s a point gives 5 points on top of 40.
    EXPECT_EQ(dc->Energy(), 45);
    EXPECT_EQ(bar->energyText->text, "45");
    EXPECT_TRUE(bar->energyCountDownText->gameObject().activeSelf());
    EXPECT_EQ(bar->energyCountDownText->text, "02:00");  // right after the refill

    refreshNow(119);
    EXPECT_EQ(dc->Energy(), 45);
    EXPECT_EQ(bar->energyCountDownText->text, "00:01");

    // This call credits two points to the 45 and moves the stamp; the energy is then set to 98 and
    // the 250 s are applied afresh, giving 98 + 2 = 100.
    refreshNow(250);
    dc->SetEnergy(98);
    refreshNow(250);
    EXPECT_EQ(dc->Energy(), 100);
    EXPECT_DOUBLE_EQ(data().EnergyTimeStamp, ToolHelper::ConvertToUnixTimeNow());
    refreshNow(10);
    // At the cap there is nothing to wait for, so the countdown is hidden.
    EXPECT_FALSE(bar->energyCountDownText->gameObject().activeSelf());

    // Only once a second: frames in between change nothing.
    dc->SetEnergy(40);
    // The last refresh is now, so a step of 0.5 s stays under the limit and the five points due
    // after 600 s are not credited yet.
    bar->timeStamp = eng->time();
    data().EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow() - 600;
    eng->Step(0.5);
    EXPECT_EQ(dc->Energy(), 40);
}

TEST_F(TopBarTest, UnlimitedEnergyAndAFrozenGameRegenerateNothing) {
    dc->SetEnergy(40);
    const double stamp = ToolHelper::ConvertToUnixTimeNow() - 600;
    data().EnergyTimeStamp = stamp;
    // The stamp lies 600 s back, enough for five points, but the refresh is timed in game time,
    // which stands still at scale zero.
    eng->SetTimeScale(0);
    Run(5);
    EXPECT_EQ(dc->Energy(), 40);
    eng->SetTimeScale(1);

    dc->ActiveInfinityEnergy(3600);
    dc->IsInfinityEnergy = true;
    // Makes five points due again, so an unchanged 40 shows that the unlimited state holds them
    // back.
    data().EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow() - 600;
    Run(2.5);
    EXPECT_EQ(dc->Energy(), 40);
    EXPECT_FALSE(bar->unlimitedEnergyCountDownText->text.empty());
    // After 2.5 s of the 3600 the time left is just under an hour, so the text begins with the
    // minutes, 59.
    EXPECT_EQ(bar->unlimitedEnergyCountDownText->text.substr(0, 2), "59");
}

TEST_F(TopBarTest, CountersFollowTheRecordOnDataChange) {
    dc->SetGold(321);
    dc->SetGem(7);
    // The handler runs inside SendMessage: the labels are checked with no step in between.
    MessageManager::Instance()->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_EQ(bar->goldText->text, "321");
    EXPECT_EQ(bar->rubyText->text, "7");
    EXPECT_EQ(bar->levelText->text, "5");
    dc->IsInfinityEnergy = true;
    // The flag was set directly, without a message, so the refresh is called by hand to swap the
    // two groups.
    bar->UpdateStatus();
    EXPECT_TRUE(bar->goUnlimitedEnergy->activeSelf());
    EXPECT_FALSE(bar->goEnergyNormal->activeSelf());
}

TEST_F(TopBarTest, ButtonGatesByLevel) {
    Service<IAds>::Install(std::make_unique<ReadyAds>());
    // At level 4 the energy panel opens, but the gem shop does not and the dot stays off even with
    // an ad ready. Both need level 5.
    data().Level = 4;
    bar->OnClickEnergyBtn();
    bar->OnClickOpenShop("GemsShop");
    bar->CheckNotification();
    EXPECT_EQ(opened, std::vector<std::string>{"energy"});
    EXPECT_FALSE(bar->gemNotification->activeSelf());

    // One level lower the energy button is closed too, so the log gains only "cash".
    data().Level = 3;
    bar->OnClickEnergyBtn();
    bar->OnClickCashExchange();  // no gate
    EXPECT_EQ(opened, (std::vector<std::string>{"energy", "cash"}));

    data().Level = 5;
    engine::Settings::Instance().SetInt(TopBarController::kNotificationKey, 1);
    bar->CheckNotification();
    EXPECT_TRUE(bar->gemNotification->activeSelf());
    bar->OnClickOpenShop("GemsShop");
    EXPECT_EQ(opened.back(), "shop:GemsShop");
    // The default passed here is 1, so reading 0 shows that opening the shop really stored a 0 and
    // the key is not merely absent.
    EXPECT_EQ(engine::Settings::Instance().GetInt(TopBarController::kNotificationKey, 1), 0);
    EXPECT_FALSE(bar->gemNotification->activeSelf());  // recomputed after the shop opened

    room->skinPanelOpen = true;
    // With the skin panel open the click is ignored and the last entry is still the shop's.
    bar->OnClickLevelBtn();
    EXPECT_NE(opened.back(), "level");
    room->skinPanelOpen = false;
    bar->OnClickLevelBtn();
    EXPECT_EQ(opened.back(), "level");
}

TEST_F(TopBarTest, TheGemDotIsRecomputedEveryThirtySeconds) {
    EXPECT_FALSE(bar->gemNotification->activeSelf());
    // Installed after the bar has started, so the dot keeps its earlier state until the next
    // recomputation: still off at 20 s, on by 20 + 11 = 31 s.
    Service<IAds>::Install(std::make_unique<ReadyAds>());
    Run(20);
    EXPECT_FALSE(bar->gemNotification->activeSelf());
    Run(11);
    EXPECT_TRUE(bar->gemNotification->activeSelf());
}

TEST_F(TopBarTest, AnAmountOfTwelveFliesFiveSpritesAndTheCounterCountsAfterTheFlight) {
    // Brings the label to 100 first, so the later change to 112 can be told apart from a label
    // that was never filled.
    bar->UpdateStatus();
    ASSERT_EQ(bar->goldText->text, "100");
    dc->SetGold(112);  // credited first, then shown
    bar->SpawnEarnGoldEffect(engine::ui::WorldPosition(*bar->tfRuby), 12);
    auto flights = Flights();
    ASSERT_EQ(flights.size(), 5u);
    for (size_t i = 0; i < flights.size(); ++i) {
        // Flights last 1.0, 1.1, 1.2, 1.3 and 1.4 s. The last has therefore ended when the test
        // looks at 0.7 + 0.7 + 0.2 = 1.6 s.
        EXPECT_DOUBLE_EQ(flights[i]->duration, 1.0 + 0.1 * static_cast<double>(i));
        EXPECT_TRUE(flights[i]->sprite == nullptr);  // the test bar has no prop template
    }
    Run(0.7);
    EXPECT_EQ(bar->goldText->text, "100");  // the counter waits 0.8 s
    Run(0.7);
    EXPECT_EQ(bar->goldText->text, "112");
    Run(0.2);
    EXPECT_TRUE(Flights().empty());  // every path removed after its flight
}

TEST_F(TopBarTest, AnAmountOfZeroFliesNothingButStillAnimatesTheCounter) {
    bar->UpdateStatus();
    dc->SetGem(45);
    // The amount decides only the number of sprites; the counter takes its final value from the
    // record, here 45.
    bar->SpawnEarnRubyEffect({10, 10}, 0);
    EXPECT_TRUE(Flights().empty());
    Run(1.4);
    EXPECT_EQ(bar->rubyText->text, "45");

    // A second effect during the first one's delay replaces it; the counter still ends on the record.
    dc->SetEnergy(90);
    bar->SpawnEarnEnergyEffect({10, 10}, 3);
    Run(0.3);
    dc->SetEnergy(95);
    // Starts 0.3 s into the first effect's 0.8 s delay. The label has to end on 95, not on the 90
    // that was current when the first effect began.
    bar->SpawnEarnEnergyEffect({10, 10}, 3);
    Run(1.5);
    EXPECT_EQ(bar->energyText->text, "95");
}

TEST_F(TopBarTest, TheUnlimitedEnergyFlightSwitchesTheGroupOnArrival) {
    // Starts with the group off, so that its appearance can only come from the arrival: off at 0.9
    // s, on at 1.1 s, with a flight of 1.0 s.
    bar->ActiveUnlimitedEnergyUI(false);
    bar->SpawnEarnUnlimitEnergyEffect({10, 10});
    ASSERT_EQ(Flights().size(), 1u);
    EXPECT_DOUBLE_EQ(Flights()[0]->duration, 1.0);
    Run(0.9);
    EXPECT_FALSE(bar->goUnlimitedEnergy->activeSelf());
    Run(0.2);
    EXPECT_TRUE(bar->goUnlimitedEnergy->activeSelf());
}

TEST_F(TopBarTest, ADestroyedTopBarLeavesTheBus) {
    // Counted while the bar is alive, so its own subscription may be included; the check at the
    // end allows an equal or lower count.
    const auto before = MessageManager::Instance()->SubscriberCount(QelMessageType::OnDataChange);
    dc->SetGold(5);
    // Leaves a counter tween and flights running when the bar is destroyed. The two seconds
    // stepped later are longer than either, so a callback into the dead object would show up.
    bar->SpawnEarnGoldEffect({0, 0}, 3);
    eng->Destroy(&bar->gameObject());
    eng->Step(0.016);
    MessageManager::Instance()->SendMessage(Message(QelMessageType::OnDataChange));  // reaches nobody dead
    Run(2);  // the counter tween and the flights end with their object
    EXPECT_EQ(TopBarController::Find(), nullptr);
    EXPECT_LE(MessageManager::Instance()->SubscriberCount(QelMessageType::OnDataChange), before);
}
