#pragma once
// What the foundation calls in the board, orders, room, shop and live-event code. Each service is a
// small interface whose default does nothing; the subsystem that owns it installs its own with
// Services::Get().Install(...) and no caller changes.
#include "engine/Math.h"
#include "records/GameTask.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Whether a current daily order needs the item (its card marks the item on the board).
    virtual bool IsItemRequired(const std::string& /*itemId*/) { return false; }
    // Whether the main orders need items of a family.
    virtual bool IsMainTaskRequiredFamily(int /*itemTypeId*/) { return false; }
    // The daily order record of a saved entry's key, or none.
    virtual std::optional<DailyGameTask> GetDailyGameTaskData(const std::string& /*taskId*/) { return std::nullopt; }
};

// Daily missions.
struct IDailyMissionsController {
    virtual ~IDailyMissionsController() = default;
    virtual void ReSetDailyMissions() {}
    // Adds progress to one daily mission (the board counts taps, merges, time skips, openings).
    virtual void OnAddDailyMissionsDataValue(int /*missionId*/, int /*amount*/) {}
};

// The game's facade over its backend.
struct IAPIController {
    virtual ~IAPIController() = default;
    virtual void Init() {}
    virtual void FunnelLog(const std::string& /*funnelName*/, int /*priority*/, const std::string& /*action*/,
                           const std::string& /*group*/, const std::string& /*subGroup*/,
                           const std::string& /*userType*/) {}
    virtual void TrackTask(const std::string& /*task*/, TaskQuestStatus /*status*/) {}
    virtual bool IsLoadedLBData() { return false; }
    virtual std::string ScoreType() { return {}; }
    virtual void PostScore(int /*score*/) {}
    virtual void GetListEventRanking(bool /*now*/) {}
};

// Live events.
struct ILiveopsController {
    virtual ~ILiveopsController() = default;
    virtual void Init() {}
    virtual bool IsInAchievementEvent() { return false; }
    virtual void OnAddAchievementDataValue(int /*missionId*/, int /*amount*/) {}
    // The running collect event's drop chances (percent, 0 without an event) and its item.
    virtual int CollectSpawnPercent() { return 0; }
    virtual int CollectMergePercent() { return 0; }
    virtual std::string CollectItem() { return ""; }
    // Which weekly events run now (the board shows their first-sight tutorials and tokens; LB is the ranking event).
    virtual bool IsInCollectEvent() { return false; }
    virtual bool IsInRushEvent() { return false; }
    // A collect token used on the board adds event points; a ranking token posts its score.
    virtual void AddCollectPoints(int /*amount*/) {}
    virtual void PostScore(int /*amount*/) {}
    virtual bool IsInLBEvent() { return false; }
    virtual bool IsEndRush() { return true; }
};

// Attribution events.
struct IAdjustTrackingController {
    virtual ~IAdjustTrackingController() = default;
    virtual void TrackCompleteTUT(const std::string& /*level*/) {}
    // Level milestones of the level-up.
    virtual void TrackCompleteLevel(int /*level*/) {}
    virtual void TrackStartLevel7() {}
    virtual void TrackStartLevel8() {}
    virtual void TrackStartLevel9() {}
    virtual void TrackCompleteLevel11() {}
    virtual void TrackCompleteLevel15() {}
    virtual void TrackCompleteLevel18() {}
};

// The reward and panel host of the open scene.
struct IUIController {
    virtual ~IUIController() = default;
    virtual void ShowDiscoveryReward(const std::string& /*itemId*/, int /*level*/) {}
    // The reward popup over rewards the caller has already credited: "Coin", "Gem", "Energy" with an
    // amount, or an item id with a number of units.
    virtual void ShowRewardPopup(const std::vector<KeyValue>& /*items*/) {}
};

// The merge scene, when it is loaded.
struct IBoardScene {
    virtual ~IBoardScene() = default;
    virtual bool IsLoaded() { return false; }
    virtual void InitInQueueItem() {}
    virtual void EnableAllChestCanOpen(bool /*canOpen*/) {}
    virtual void CheckItemOnBoardTask() {}
    // The claim of an order card: the board's busy flag, and the views of the items it takes.
    virtual void SetBusy(bool /*busy*/) {}
    virtual bool IsBusy() { return false; }
    // The world position of an item's view on the board being played; false when it has none there.
    virtual bool ItemViewPosition(const std::string& /*instanceId*/, engine::Vec2& /*world*/) { return false; }
    virtual void HideItemView(const std::string& /*instanceId*/) {}
    // Removes an item of the board being played, view and record, without a board message; false
    // when it is not there (the caller then removes the record itself).
    virtual bool DestroyItem(const std::string& /*instanceId*/) { return false; }
    virtual void ClearInfoIfShowing(const std::string& /*instanceId*/) {}
};

// The top bar, when one is shown.
struct ITopBar {
    virtual ~ITopBar() = default;
    virtual void ActiveUnlimitedEnergyUI(bool /*active*/) {}
};

// The shop's panels: the shop itself, energy purchase and cash exchange. Until the shop installs its
// own, each request is logged and ignored.
struct IShopPanels {
    virtual ~IShopPanels() = default;
    // The shop on "GemsShop", "CoinShop", "ItemsShop" or "" (the shop's own default).
    virtual void OpenShop(const std::string& focusRegion);
    // The energy purchase panel with its after-close follow-up switched on.
    virtual void OpenEnergyPanel();
    virtual void OpenCashExchange();
    // With a shop panel open: the world positions of its own coin, gem and energy counters.
    virtual bool ShopCounterPositions(engine::Vec2& /*coin*/, engine::Vec2& /*gem*/, engine::Vec2& /*energy*/) {
        return false;
    }
};

// The board's item-chain panel of an item's family.
struct IItemChainPanel {
    virtual ~IItemChainPanel() = default;
    virtual void Open(const std::string& itemId);
};

// The room's main screen, as the top bar and the level panel ask it.
struct IRoomScreen {
    virtual ~IRoomScreen() = default;
    virtual bool IsDecorationSkinPanelOpen() { return false; }
    virtual bool IsMainScreenOpen() { return false; }
    virtual void OnClickStartBtn() {}
};

// One log line for a button whose panel is not built yet; the button then does nothing.
void PanelNotAvailable(const std::string& panel);

// The level panel (opened by the top bar's level button and the board's strip).
struct ILevelPanel {
    virtual ~ILevelPanel() = default;
    virtual void Open();
};

// The advertising facade, as far as these screens ask it. Until the shop installs its own, rewarded
// videos come straight from the mediation stand-in and no placement has a quota or a cool-down.
struct IAds {
    virtual ~IAds() = default;
    virtual bool CanShowAds(const std::string& /*placement*/) { return false; }
    virtual bool CanShowAdsWithQuota(const std::string& /*placement*/) { return true; }
    virtual bool HasCooldown(const std::string& /*placement*/) { return false; }
    virtual bool IsRewardVideoAdsReady();
    // Shows a rewarded video: onEarned when the reward is earned, onClosed (may be empty) when it
    // closes; with no video ready neither runs.
    virtual void ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed);
    // A completed view of the placement (its count and cool-down; the "ads_viewed" event).
    virtual void OnWatchAdsCompleted(const std::string& /*placement*/) {}
    virtual bool IsInterstitialReady() { return false; }
    // The interstitial lead-in; `then` runs when it has closed.
    virtual void ShowInterstitialLeadIn(std::function<void()> then) {
        if (then) then();
    }
    virtual void AddToMapCount() {}      // a step towards an interstitial: a claimed order
    virtual void AddDoneLevelCount() {}  // a step towards an interstitial: a level-up
};

// Steps of the game-data load owned by the room, shop and live code.
struct ILoadSteps {
    virtual ~ILoadSteps() = default;
    virtual void AllowSilentPurchases() {}      // the silent purchase processor may deliver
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

// Local notifications the board reschedules.
struct INotifications {
    virtual ~INotifications() = default;
    virtual void RescheduleRecharged() {}   // a generator's charges changed
    virtual void RescheduleEnergyFull() {}  // on pause, resume and quit of the board
};

// The scene's tutorials, by their tutorial key, and the order strip of the board.
struct IBoardHosts {
    virtual ~IBoardHosts() = default;
    virtual void ShowTutorial(const std::string& /*key*/) {}
    virtual void SetUpOrderStrip() {}
    // The shop's item-pack offer after a merge into the item.
    virtual void SpawnItemPack(const std::string& /*itemId*/) {}
};

class Services {
public:
    static Services& Get();

    INotifications& notifications() { return *notifications_; }
    IBoardHosts& boardHosts() { return *boardHosts_; }
    void Install(std::unique_ptr<INotifications> s) { Set(notifications_, std::move(s)); }
    void Install(std::unique_ptr<IBoardHosts> s) { Set(boardHosts_, std::move(s)); }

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
    IShopPanels& shopPanels() { return *shopPanels_; }
    IItemChainPanel& itemChain() { return *itemChain_; }
    IRoomScreen& room() { return *room_; }
    ILevelPanel& levelPanel() { return *levelPanel_; }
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
    void Install(std::unique_ptr<IShopPanels> s) { Set(shopPanels_, std::move(s)); }
    void Install(std::unique_ptr<IItemChainPanel> s) { Set(itemChain_, std::move(s)); }
    void Install(std::unique_ptr<IRoomScreen> s) { Set(room_, std::move(s)); }
    void Install(std::unique_ptr<ILevelPanel> s) { Set(levelPanel_, std::move(s)); }
    void Install(std::unique_ptr<IAds> s) { Set(ads_, std::move(s)); }
    void Install(std::unique_ptr<IStartupSteps> s) { Set(startup_, std::move(s)); }
    void Reset();  // back to the do-nothing defaults (tests)

private:
    Services();
    std::unique_ptr<INotifications> notifications_;
    std::unique_ptr<IBoardHosts> boardHosts_;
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
    std::unique_ptr<IShopPanels> shopPanels_;
    std::unique_ptr<IItemChainPanel> itemChain_;
    std::unique_ptr<IRoomScreen> room_;
    std::unique_ptr<ILevelPanel> levelPanel_;
    std::unique_ptr<IAds> ads_;
    std::unique_ptr<IStartupSteps> startup_;
};

}  // namespace game
