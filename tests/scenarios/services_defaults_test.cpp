// Every service a lower folder calls in a higher one, called once in the running game: the ones that
// still answer with their default are exactly the list below. A subsystem that provides one of them
// takes it off the list; a new operation on a default is added to it.
#include "ScenarioGame.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace game;

namespace {

// Calls service operations in a running headless game and compares the ones that fell through to a
// default with a fixed list. S looks up the current provider on each use, so the same lambda
// reaches a default or an installed provider depending on what the registry holds at that moment.
// The registry and the record read by OperationsOnDefaults are global, so the order matters: start
// the game, clear the record, make the calls, then read it. The first test checks the record
// against kStillOnDefaults in both directions. The second needs no game: it swaps one provider in
// and out and resets the registry before and after.
template <class T>
T& S() {
    return Service<T>::Get();
}

// Each operation once, with harmless arguments; a call that opens a panel opens it over the room.
// Left out: the start-up steps that add managers, show the consent form or start the first-open
// advert, and the room's Play, which the start itself runs or which would leave the room; the shop
// and the room provide them.
const std::vector<std::function<void()>>& EveryOperation() {
    // Built on the first use and kept for the whole run. Each lambda looks its service up when it
    // is called, not when the list is built, so the entries hold no pointers to providers. They
    // run from top to bottom in one game, so an entry meets whatever state the earlier ones left,
    // including panels they opened. Results are dropped: what counts is whether the call reached a
    // default.
    static const std::vector<std::function<void()>> calls = {
        [] { S<IBoardScene>().IsLoaded(); },
        [] { S<IBoardScene>().InitInQueueItem(); },
        [] { S<IBoardScene>().EnableAllChestCanOpen(true); },
        [] { S<IBoardScene>().CheckItemOnBoardTask(); },
        [] { S<IItemChainPanel>().OpenItemChain("2_1_1"); },

        [] { S<IDailyTasksManager>().SetUpListItemTaskRequiredType(); },
        [] { S<IDailyTasksManager>().ResetNewDayData(); },
        [] { S<IDailyTasksManager>().CheckDailyTaskTimeOut(); },
        [] { S<IDailyTasksManager>().ResetDailyTask(); },
        [] { S<IDailyTasksManager>().CheckNewDailyUnlock(); },
        [] { S<IDailyTasksManager>().IsItemRequired("2_1_1"); },
        [] { S<IDailyTasksManager>().IsMainTaskRequiredFamily(2); },
        [] { S<IDailyTasksManager>().GetDailyGameTaskData("none"); },
        [] { S<IDailyMissionsController>().ReSetDailyMissions(); },
        [] { S<IDailyMissionsController>().OnAddDailyMissionsDataValue(3, 0); },
        [] { S<IDailyMissionsController>().CheckNotification(); },
        [] { S<IUIController>().ShowDiscoveryReward("2_1_1", 1); },
        [] { S<IUIController>().ShowRewardPopup({}); },
        [] { S<ILevelPanel>().Open(); },
        [] { S<ITaskDetailPanel>().Spawn(GameTask()); },
        [] { S<ITaskPanel>().ShowTaskPanel(); },
        [] { S<IGiftCode>().OpenGiftCodePanel(); },
        [] { S<IBoardHosts>().ShowTutorial("none"); },
        [] { S<IBoardHosts>().IsTutorialOpen(); },
        [] { S<ILuckyGift>().StartLuckyGiftTutorial(); },
        [] { S<IBoardHosts>().SetUpOrderStrip(); },

        [] { S<IDecorationService>().LoadDecorationData(); },
        [] { S<IDecorationService>().FocusTask(GameTask()); },
        [] { S<IDecorationService>().ShowTaskDetail(GameTask()); },
        [] { S<IDecorationService>().SetDecorationSkin(-1, 0, false); },
        [] { S<IRoomScreen>().IsDecorationSkinPanelOpen(); },
        [] { S<IRoomScreen>().IsMainScreenOpen(); },

        [] { S<IShopPanels>().OpenShop(""); },
        [] { S<IShopPanels>().OpenEnergyPanel(); },
        [] { S<IShopPanels>().TakeFirstFreeEnergy(); },
        [] { S<IShopPanels>().OpenCashExchange(); },
        [] { S<IShopPanels>().IsShopPanelOpen(); },
        [] { S<IShopPanels>().ClearShopActionAfterClose(); },
        [] {
            // The three positions exist only to be passed along. Nothing reads them afterwards, so
            // this entry says nothing about where the counters are.
            engine::Vec2 a, b, c;
            S<IShopPanels>().ShopCounterPositions(a, b, c);
        },
        [] { S<IAds>().CanShowAds("none"); },
        [] { S<IAds>().CanShowAdsWithQuota("none"); },
        [] { S<IAds>().HasCooldown("none"); },
        [] { S<IAds>().IsRewardVideoAdsReady(); },
        [] { S<IAds>().ShowVideoReward({}, {}); },
        [] { S<IAds>().OnWatchAdsCompleted("none"); },
        [] { S<IAds>().GetAdsCount("none"); },
        [] { S<IAds>().GetAdsCooldownSecond("none"); },
        [] { S<IAds>().GetAdsCooldownSetting("none"); },
        [] { S<IAds>().IsInterstitialReady(); },
        [] { S<IAds>().ShowInterstitialLeadIn({}); },
        [] { S<IAds>().AddToMapCount(); },
        [] { S<IAds>().AddDoneLevelCount(); },
        [] { S<IAds>().AddDecorCount(); },
        [] { S<IAds>().CountDownAfterAdsFull(); },
        [] { S<IAds>().ShowStarter(); },
        [] { S<IAds>().SetShowStarter(false); },
        [] { S<IAds>().IsBannerShowed(); },
        [] { S<IAds>().SetActiveBanner(false); },
        [] { S<IAds>().ShowBannerAds(); },
        [] { S<IAds>().HideBannerAds(); },
        [] { S<IOffers>().SpawnItemPack("none"); },
        [] { S<IOffers>().HasStarterPackHub(); },
        [] { S<IOffers>().IsPackActive(); },
        [] { S<IOffers>().IsStarterPackActive(); },
        [] { S<IOffers>().OpenStarterPack(); },
        [] { S<IOffers>().CheckOpenPanelStater(); },
        [] { S<IOffers>().SpawnInventoryPack(); },
        [] {
            // The operation takes a real object by reference, so the entry makes one for the call.
            // It is destroyed right after, so that neither the slot nor what was put under it
            // stays in the running game for the entries that follow.
            auto* slot = engine::GameObject::Create("slot");
            S<IOffers>().SpwanMiniPack(*slot);
            engine::Engine::Get().Destroy(slot);
        },
        [] { S<IShopLoadSteps>().AllowSilentPurchases(); },
        [] { S<IShopLoadSteps>().LoadPlayerClassify(); },
        [] { S<IShopLoadSteps>().LoadAdsData(); },
        [] { S<IStartupSteps>().IsConsentDone(); },
        [] { S<IStartupSteps>().IsFirstOpenAdvertStepOver(); },
        [] { S<IStartupSteps>().IsFirstOpenAdvertShowing(); },
        [] { S<IPlayerClass>().GetPlayerClassifyLevel(); },

        [] { S<IAPIController>().Init(); },
        [] { S<IAPIController>().FunnelLog("none", 0, "", "", "", ""); },
        [] { S<IAPIController>().TrackTask("none", TaskQuestStatus::Start); },
        [] { S<IAPIController>().IsLoadedLBData(); },
        [] { S<IAPIController>().ScoreType(); },
        [] { S<IAPIController>().PostScore(0); },
        [] { S<IAPIController>().GetListEventRanking(false); },
        [] { S<IAPIController>().RedeemGiftCode("none", {}, {}); },
        [] { S<ILiveopsController>().Init(); },
        [] { S<ILiveopsController>().CheckEvent(); },
        [] { S<ILiveopsController>().IsInAchievementEvent(); },
        [] { S<ILiveopsController>().OnAddAchievementDataValue(1, 0); },
        [] { S<ILiveopsController>().CollectSpawnPercent(); },
        [] { S<ILiveopsController>().CollectMergePercent(); },
        [] { S<ILiveopsController>().CollectItem(); },
        [] { S<ILiveopsController>().IsInCollectEvent(); },
        [] { S<ILiveopsController>().IsInRushEvent(); },
        [] { S<ILiveopsController>().IsInLBEvent(); },
        [] { S<ILiveopsController>().IsEndRush(); },
        [] { S<ILiveopsController>().AddCollectPoints(0); },
        [] { S<ILiveopsController>().ShowEventPopups(0); },
        [] { S<ILiveopsController>().CanShowEndLeaderboard(); },
        [] { S<ILiveopsController>().ShowEventEndPopups(); },
        [] { S<ILiveopsController>().OnClickEventCollectBtn(); },
        [] { S<ILiveopsController>().OnClickEventLBBtn(); },
        [] { S<ILiveopsController>().OnClickEventRushBtn(); },
        [] { S<ILiveopsController>().AddRushPointsInFlight(0); },
        [] { S<ILiveopsController>().OnRushPointsLanded(0); },
        [] { S<IAdjustTrackingController>().TrackCompleteTUT("0"); },
        [] { S<IAdjustTrackingController>().TrackCompleteLevel(0); },
        [] { S<IAdjustTrackingController>().TrackStartLevel7(); },
        [] { S<IAdjustTrackingController>().TrackStartLevel8(); },
        [] { S<IAdjustTrackingController>().TrackStartLevel9(); },
        [] { S<IAdjustTrackingController>().TrackCompleteLevel11(); },
        [] { S<IAdjustTrackingController>().TrackCompleteLevel15(); },
        [] { S<IAdjustTrackingController>().TrackCompleteLevel18(); },
        [] { S<IAdjustTrackingController>().TrackFirstIAPbyLevel(0); },
        [] { S<IAdjustTrackingController>().TrackAdsFull5(0); },
        [] { S<IAdjustTrackingController>().TrackAdsFull10(0); },
        [] { S<INotifications>().RescheduleRecharged(); },
        [] { S<INotifications>().RescheduleEnergyFull(); },
        [] { S<ILiveopsController>().ResetCollectProgress(); },
        [] { S<ILiveopsController>().ResetAchievementProgress(); },
        [] { S<IAccount>().IsLoggedIn(); },
        [] { S<IAccount>().IsLoggedInFacebook(); },
        [] { S<IAccount>().OpenLoginPanel(); },
        [] { S<IAccount>().OpenLogOutPanel(); },
        [] { S<IAccount>().OpenDeleteAccountPanel(); },
        [] { S<IAccount>().OpenProfilePanel(); },
    };
    return calls;
}

// The operations no subsystem provides yet.
const std::vector<std::string> kStillOnDefaults = {
    "IBoardHosts::SetUpOrderStrip",
};


}  // namespace

// Both directions are needed. The first loop catches a list entry that has gone stale, the second
// an operation that reached its default without being listed. With only one of them the list could
// drift from the code unnoticed.
TEST(ServicesDefaultsTest, OnlyTheListedOperationsStillAnswerWithTheirDefault) {
    const auto dir = scenario::FreshDir("services_defaults");
    std::string error;
    auto options = scenario::HeadlessOptions(dir, error);
    // The options are dereferenced below, so the test has to stop here when they are missing. The
    // error text filled in by HeadlessOptions then explains why.
    ASSERT_TRUE(options) << error;
    {
        // The inner block ends the game's life before its directory is deleted at the end of the
        // test.
        GameApp app(*options);
        app.StartHeadless();
        // Play returns an empty string when the whole script passed, so comparing with "" prints
        // the reported problem on a failure. Waiting for the main menu means that the start has
        // run its course before any service is judged.
        ASSERT_EQ(scenario::Play(app, "wait 6\nexpect MainCanvas/MainMenuState active\n"), "");
        // Whatever the start itself asked of a default is forgotten here. Without this, the record
        // would mix start-up calls with those of the list.
        ClearOperationsOnDefaults();
        for (const auto& call : EveryOperation()) call();
        // Taken as a copy straight after the calls, so the play that follows cannot add to what
        // the loops compare.
        const auto now = OperationsOnDefaults();
        // Suppose a provider now handles IBoardHosts::SetUpOrderStrip: the name is missing from
        // the copy, find returns end and the check fails with that name. EXPECT rather than ASSERT
        // lets one run report every mismatch.
        for (const auto& op : kStillOnDefaults)
            EXPECT_TRUE(std::find(now.begin(), now.end(), op) != now.end()) << op << " is provided now: take it off the list";
        for (const auto& op : now)
            EXPECT_TRUE(std::find(kStillOnDefaults.begin(), kStillOnDefaults.end(), op) != kStillOnDefaults.end())
                << op << " answers with its default: provide it or put it on the list";
        ASSERT_EQ(scenario::Play(app, "wait 1\n"), "");  // and the game goes on
    }
    // Reached only when no ASSERT above has failed, because a failing ASSERT returns from the test
    // at once. The directory of such a run stays on disk.
    std::filesystem::remove_all(dir);
}

// A default says once that its operation is missing, however often it is called.
TEST(ServicesDefaultsTest, ADefaultIsReportedOnceAndAnInstalledProviderNotAtAll) {
    // Another test in the same process may have left providers installed. The exact comparison
    // below also relies on the record being empty after this reset.
    ResetServices();
    S<IAds>().AddToMapCount();
    S<IAds>().AddToMapCount();
    // Compares the whole record instead of searching it, so a second entry for the second call
    // would fail here.
    EXPECT_EQ(OperationsOnDefaults(), std::vector<std::string>{"IAds::AddToMapCount"});
    struct Counting : IAds {
        // Only one operation is overridden. The others keep the bodies they inherit from IAds,
        // which is why a provider can be written without implementing the whole interface.
        int maps = 0;
        void AddToMapCount() override { ++maps; }
    };
    auto ads = std::make_unique<Counting>();
    // The raw pointer has to be taken before the move, since ownership then passes to the
    // registry. It is used only while this provider is installed.
    auto* counting = ads.get();
    Service<IAds>::Install(std::move(ads));
    // Removes the entry left by the two calls above, so the empty record checked below speaks for
    // the installed provider alone.
    ClearOperationsOnDefaults();
    S<IAds>().AddToMapCount();
    EXPECT_EQ(counting->maps, 1);
    EXPECT_TRUE(OperationsOnDefaults().empty());
    Service<IAds>::Install(nullptr);  // the defaults again
    S<IAds>().AddToMapCount();
    // The same operation was already reported at the top of this test, yet it appears again.
    // Clearing the record therefore also forgets which operations have been reported, and the
    // first test depends on that: a default already used during start-up must still show up
    // afterwards.
    EXPECT_EQ(OperationsOnDefaults(), std::vector<std::string>{"IAds::AddToMapCount"});
    // Leaves the registry on its defaults for whichever test runs next.
    ResetServices();
}
