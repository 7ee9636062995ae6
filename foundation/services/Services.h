#pragma once
// What the foundation calls in the board, orders, room, shop and live-event code. Each service is a
// small interface whose default does nothing; the subsystem that owns it installs its own with
// Services::Get().Install(...) and no caller changes.
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

enum class TaskQuestStatus { Start, CanBeDone, Done };

// Daily timed orders.
struct IDailyTasksManager {
    virtual ~IDailyTasksManager() = default;
    virtual void SetUpListItemTaskRequiredType() {}
    virtual void ResetNewDayData() {}
    virtual void CheckDailyTaskTimeOut() {}
    virtual void ResetDailyTask() {}
    virtual void CheckNewDailyUnlock() {}
};

// Daily missions.
struct IDailyMissionsController {
    virtual ~IDailyMissionsController() = default;
    virtual void ReSetDailyMissions() {}
    // Adds progress to one daily mission (the board counts taps, merges, time skips, openings).
    virtual void AddProgress(int /*missionId*/, int /*amount*/) {}
};

// The game's facade over its backend.
struct IAPIController {
    virtual ~IAPIController() = default;
    virtual void Init() {}
    virtual void FunnelLog(const std::string& /*funnelName*/, int /*priority*/, const std::string& /*action*/,
                           const std::string& /*group*/, const std::string& /*subGroup*/,
                           const std::string& /*userType*/) {}
    virtual void TrackTask(const std::string& /*task*/, TaskQuestStatus /*status*/) {}
};

// Live events.
struct ILiveopsController {
    virtual ~ILiveopsController() = default;
    virtual void Init() {}
    virtual bool IsInAchievementEvent() { return false; }
    virtual void OnAddAchievementDataValue(int /*missionId*/, int /*amount*/) {}
};

// Attribution events.
struct IAdjustTrackingController {
    virtual ~IAdjustTrackingController() = default;
    virtual void TrackCompleteTUT(const std::string& /*level*/) {}
};

// The reward and panel host of the open scene.
struct IUIController {
    virtual ~IUIController() = default;
    virtual void ShowDiscoveryReward(const std::string& /*itemId*/, int /*level*/) {}
};

// The merge scene, when it is loaded.
struct IBoardScene {
    virtual ~IBoardScene() = default;
    virtual bool IsLoaded() { return false; }
    virtual void InitInQueueItem() {}
    virtual void EnableAllChestCanOpen(bool /*canOpen*/) {}
    virtual void CheckItemOnBoardTask() {}
};

// The top bar, when one is shown.
struct ITopBar {
    virtual ~ITopBar() = default;
    virtual void ActiveUnlimitedEnergyUI(bool /*active*/) {}
};

// Panels that the top bar and other screens open but that their own subsystems build (shop, energy
// purchase, cash exchange, level panel). Until one is installed each request is logged and ignored.
struct IPanels {
    virtual ~IPanels() = default;
    // The shop on "GemsShop", "CoinShop", "ItemsShop" or "" (the shop's own default).
    virtual void OpenShop(const std::string& focusRegion);
    // The energy purchase panel with its after-close follow-up switched on.
    virtual void OpenEnergyPanel();
    virtual void OpenCashExchange();
    virtual void OpenLevelPanel();
    // The item-chain panel of an item's family.
    virtual void OpenItemChain(const std::string& itemId);
    // Whether a furniture skin panel is open in the room.
    virtual bool IsDecorationSkinPanelOpen() { return false; }
    // With a shop panel open: the world positions of its own coin, gem and energy counters.
    virtual bool ShopCounterPositions(engine::Vec2& /*coin*/, engine::Vec2& /*gem*/, engine::Vec2& /*energy*/) {
        return false;
    }
};

// The advertising facade, as far as these screens ask it. Until the shop installs its own, rewarded
// videos come straight from the mediation stand-in and no placement has a quota or a cool-down.
struct IAds {
    virtual ~IAds() = default;
    virtual bool CanShowAds(const std::string& /*placement*/) { return false; }
    virtual bool CanShowAdsWithQuota(const std::string& /*placement*/) { return true; }
    virtual bool HasCooldown(const std::string& /*placement*/) { return false; }
    virtual bool IsRewardVideoAdsReady();
    // Runs `onUserEarnedReward` when the reward is earned and `onAdClosed` (may be empty) when the
    // video closes; with no video ready neither runs.
    virtual void ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed);
    // A completed view of the placement (its count and cool-down; the "ads_viewed" event).
    virtual void OnWatchAdsCompleted(const std::string& /*placement*/) {}
};

// Steps of the game-data load owned by the room, shop and live code.
struct ILoadSteps {
    virtual ~ILoadSteps() = default;
    virtual void AllowSilentPurchases() {}      // the silent purchase processor may deliver
    virtual void LoadDecorationData() {}        // furniture states not yet in the record
    virtual void LoadPlayerClassify() {}
    virtual void LoadAdsData() {}
};

// Start-up steps owned by the shop: its long-lived managers, the consent form and the first-open
// advert before the first room. The defaults make every step done at once.
struct IStartupSteps {
    virtual ~IStartupSteps() = default;
    virtual void AddManagers(engine::GameObject& /*managers*/) {}  // on the (switched-off) managers object
    virtual void ShowConsentForm() {}
    virtual bool IsConsentDone() { return true; }
    virtual void SkipFirstOpenAdvert() {}                   // no network: the advert step is over
    virtual void StartCountDown(engine::Component& /*host*/) {}  // the step's time limit, run on `host`
    virtual void StartFirstOpenAdvert() {}
    virtual bool IsFirstOpenAdvertStepOver() { return true; }
    virtual bool IsFirstOpenAdvertShowing() { return false; }
};

// The player's class 0..6, which chooses the advertising rules.
struct IPlayerClass {
    virtual ~IPlayerClass() = default;
    virtual int GetPlayerClassifyLevel() { return 0; }
};

class Services {
public:
    static Services& Get();

    IDailyTasksManager& dailyTasks() { return *dailyTasks_; }
    IDailyMissionsController& dailyMissions() { return *dailyMissions_; }
    IAPIController& api() { return *api_; }
    ILiveopsController& liveops() { return *liveops_; }
    IAdjustTrackingController& adjust() { return *adjust_; }
    IUIController& ui() { return *ui_; }
    IBoardScene& board() { return *board_; }
    ITopBar& topBar() { return *topBar_; }
    ILoadSteps& loadSteps() { return *loadSteps_; }
    IPlayerClass& playerClass() { return *playerClass_; }
    IPanels& panels() { return *panels_; }
    IAds& ads() { return *ads_; }
    IStartupSteps& startup() { return *startup_; }

    void Install(std::unique_ptr<IDailyTasksManager> s) { Set(dailyTasks_, std::move(s)); }
    void Install(std::unique_ptr<IDailyMissionsController> s) { Set(dailyMissions_, std::move(s)); }
    void Install(std::unique_ptr<IAPIController> s) { Set(api_, std::move(s)); }
    void Install(std::unique_ptr<ILiveopsController> s) { Set(liveops_, std::move(s)); }
    void Install(std::unique_ptr<IAdjustTrackingController> s) { Set(adjust_, std::move(s)); }
    void Install(std::unique_ptr<IUIController> s) { Set(ui_, std::move(s)); }
    void Install(std::unique_ptr<IBoardScene> s) { Set(board_, std::move(s)); }
    void Install(std::unique_ptr<ITopBar> s) { Set(topBar_, std::move(s)); }
    void Install(std::unique_ptr<ILoadSteps> s) { Set(loadSteps_, std::move(s)); }
    void Install(std::unique_ptr<IPlayerClass> s) { Set(playerClass_, std::move(s)); }
    void Install(std::unique_ptr<IPanels> s) { Set(panels_, std::move(s)); }
    void Install(std::unique_ptr<IAds> s) { Set(ads_, std::move(s)); }
    void Install(std::unique_ptr<IStartupSteps> s) { Set(startup_, std::move(s)); }
    void Reset();  // back to the do-nothing defaults (tests)

private:
    Services();
    template <class T>
    static void Set(std::unique_ptr<T>& slot, std::unique_ptr<T> s) {
        slot = s ? std::move(s) : std::make_unique<T>();
    }
    std::unique_ptr<IDailyTasksManager> dailyTasks_;
    std::unique_ptr<IDailyMissionsController> dailyMissions_;
    std::unique_ptr<IAPIController> api_;
    std::unique_ptr<ILiveopsController> liveops_;
    std::unique_ptr<IAdjustTrackingController> adjust_;
    std::unique_ptr<IUIController> ui_;
    std::unique_ptr<IBoardScene> board_;
    std::unique_ptr<ITopBar> topBar_;
    std::unique_ptr<ILoadSteps> loadSteps_;
    std::unique_ptr<IPlayerClass> playerClass_;
    std::unique_ptr<IPanels> panels_;
    std::unique_ptr<IAds> ads_;
    std::unique_ptr<IStartupSteps> startup_;
};

}  // namespace game
