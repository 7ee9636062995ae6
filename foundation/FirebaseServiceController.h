#pragma once
// The facade over the remote configuration: one getter per configuration text. Each takes the
// service's active value of its key, or the built-in text of the same name when that is missing
// or empty; in test mode most getters skip the service and always give the built-in text.
#include "engine/SingleInstance.h"
#include "engine/GameObject.h"

#include <optional>
#include <string>

namespace game {

// Where a configuration text came from; the loaders fall back to the built-in text when a remote
// one does not parse.
struct ConfigText {
    std::string key;
    std::string text;
    bool fromRemote = false;
    std::string builtInName;  // "" when the key has no built-in text
};

class FirebaseServiceController : public engine::Component, public engine::SingleInstance<FirebaseServiceController> {
public:
    FirebaseServiceController();
    ~FirebaseServiceController() override;

    // The registered instance, or null when none exists (the getters then act as with no remote values).

    bool isTestMode = false;
    bool isFirebaseInited = false;
    bool isLoadedGame = false;  // the game-data load has been started (once per run)
    bool isStarted = false;     // the start routine has passed its first second
    bool isPreLoadGame = false; // the configuration was ready before the routine: load at its next step

    // Registration starts the dependency check; the start routine makes sure the game data is
    // loaded once: when the configuration is ready, at 2 s, or at the latest at 5 s.
    void Awake() override;
    void Start() override;
    std::string Shop_tem_Data;  // the last text handed out by GetShopItemConfig

    std::string GetTaskData();
    std::string GetDoubleBubbleConfig();
    std::string GetMilestonesData();
    std::string GetDiscoveryList();
    std::string GetDiscoveryRewards();
    std::string GetFreeGiftData();
    std::string GetDailygameTask();
    std::string GetItemData();
    std::string GetLevelData();
    std::string GetInfoMaxLevel();
    std::string GetItemType8Config();
    std::string GetFirstBoardData();
    std::string GetFirstBoardData1();
    std::string GetFirstDropsData();
    std::string GetShopItemConfig();
    std::string GetPlayerClassifyData();
    std::string GetLiveopsConfig();
    std::string GetEventCollectConfig();
    std::string GetEventAchievementConfig();
    std::string GetPlayTestIds();
    bool GetEnableGiftCodeIOS();

    // The choice behind the getters, with its origin; `key` is one of the keys above.
    ConfigText GetConfigText(const std::string& key);

    // The choice rule without an instance: test mode as given.
    static ConfigText ChooseText(const std::string& key, bool testMode);

    // ---- Analytics (every event of the game goes through here) ----
    static bool isTestDevide;  // the result of the last IsTestDevice check
    static bool IsTestDevice();
    static void LogUserGuideByStep(const std::string& step);
    static void LogAdsShow(const std::string& adName);
    static void LogAdsView(const std::string& adName);
    static void LogCompleteRes(int restaurant);
    static void LogJoinRes(int restaurant);
    static void LogEventBuyItemGem(const std::string& id, double value);
    static void LogEventBuyItemCash(const std::string& id, double value);
    static void LogEvent(const std::string& name);
    // A paid advert impression: "ad_impression" with its six parameters in this order.
    static void LogAdImpression(const std::string& adPlatform, const std::string& adSource, const std::string& adUnitName,
                                const std::string& adFormat, double value, const std::string& currency);
    static void LogErrorBoard();
    static void LogErrorDeserializeData(const std::string& data, const std::string& error);
    static void LogUsingBackUpData(const std::string& data);
    static void LogStartDailyMission();
    static void LogFinishDailyMission();
    static void LogFinishEachDailyMission(const std::string& missionId);
    static void LogSkipStory(const std::string& key);
    static void LogSpend(const std::string& currency, int amount, const std::string& source);
    static void LogSpendCoin(const std::string& source, int value);
    static void LogSpendGem(const std::string& source, int value);
    static void LogEarn(const std::string& currency, int amount, const std::string& source);
    static void LogEarnCoin(const std::string& source, int value);
    static void LogEarnGem(const std::string& source, int value);
    static void LogEventTaskStart(const std::string& orderId);
    static void LogEventTaskEnd(const std::string& orderId);
    static void TrackingEventCollect(const std::string& status);
    static void TrackingEventRanking(const std::string& status);
    static void TrackingEvenAchievement(const std::string& status);
    static void TrackingEventRush(const std::string& status);
    static void LogEventIAPOnTask(const std::string& packId);
    static void LogFirstIAP();
    static void LogEventBoosterUsed(const std::string& boosterId);
    static std::string ConvertTaskID2Number(const std::string& orderId);
    // What a save text may show in analytics: its length and its first 100 characters.
    static std::string Excerpt(const std::string& text);
};

// The built-in text of a key's fallback name, read from the game's data; none when it is not there.
std::optional<std::string> LoadBuiltInText(const std::string& builtInName);

}  // namespace game
