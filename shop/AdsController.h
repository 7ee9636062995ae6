#pragma once
// The one entry point through which the game asks for adverts. Placements have a per-day quota and
// a cool-down (their settings come from the player's class); their counters are kept in
// "ads_data.dat". Rewarded videos and interstitials come from the mediation client first, then
// from the child providers in order. Interstitials are due from four trigger counters and a
// minimum gap; the banner shows in the room for the classes that get adverts.
#include "records/AdsData.h"
#include "records/PlayerClassifyData.h"
#include "engine/GameObject.h"
#include "shop/AdsProviders.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class PlayerClassifyController;

class AdsController {
public:
    static constexpr const char* kDataFileName = "ads_data.dat";
    static constexpr const char* kAdsFullNumKey = "AdsFullNum";             // interstitials over the install
    static constexpr const char* kRemoveAdsStampKey = "removeads_timestamp";  // the remove-ads reward
    static constexpr double kRemoveAdsSeconds = 1800;
    static constexpr double kCountResetSeconds = 64800;  // HasCooldown forgets a count this old
    static constexpr int kAdsFullNumLast = 14;
    // Bounds on what a counters file may hold.
    static constexpr size_t kMaxPlacements = 512;
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr int kMaxCount = 1000000;

    AdsController(PlayerClassifyController& classes, std::unique_ptr<IAdsMediation> mediation);
    ~AdsController();

    // The game's facade (over the mediation stand-in and the game's player classes).
    static AdsController& Instance();

    // Clocks: `now` in seconds since 2000 on the local wall clock, `gameTime` since start.
    void SetClocks(std::function<double()> now, std::function<double()> gameTime);
    void AddChildProvider(std::unique_ptr<IAdsInterface> provider);
    void SetMediation(std::unique_ptr<IAdsMediation> mediation);

    // ---- Placements ----
    bool CanShowAds(const std::string& adsName);
    bool CanShowAdsWithQuota(const std::string& adsName);
    bool HasCooldown(const std::string& adsName);
    void OnWatchAdsCompleted(const std::string& adsName);
    void ResetAdsCoolDown(const std::string& adsName);
    void ResetAdsCount(const std::string& adsName);
    int GetAdsCooldownSecond(const std::string& adsName);
    AdsSetting GetAdsSettingByName(const std::string& name);
    AdsData GetAdsDataByName(const std::string& name) const;

    // ---- Providers ----
    bool IsRewardVideoAdsReady();
    void ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed);
    bool IsInterstitialReady();
    // False when no source had an interstitial (nothing runs then).
    bool ShowInterstitial(std::function<void()> onInterstitialClose);
    void ShowComplete();
    void ShowBannerAds();
    void HideBannerAds();
    bool IsBannerShowwed() const { return isbannerShowed; }

    // ---- Life cycle ----
    // At each start of the game: the data path, and the run's counters and flags back to 0.
    void OnRegistration();
    // Reads the counters file (a fresh collection when it is missing or damaged) and reconciles it
    // with the current class's placements.
    void LoadAdsData();
    // False (logged) when the file could not be written; the counters stay in memory.
    bool SaveAdsData();
    void ResetData();
    // One record per setting, in the settings' order, each the stored record of that name when there
    // is one; stored records of placements the settings do not name are kept after them.
    static void UpdateAdsCollection(AdsDataCollection& collection, const std::vector<AdsSetting>& settings);

    // Whether the last rewarded or full-screen advert was just started (the app-open advert skips
    // the next return to the game after one).
    bool justAdsReward = false;
    bool justAdsFull = false;

    // The lead-in screen now open; its hand-over step destroys it.
    engine::Handle<engine::GameObject> currAdsFullCanvas;
    AdsDataCollection adsDataCollection;
    std::filesystem::path dataPath;
    double adsFullTimestamp = -1000;
    bool ShowStarter = false;
    bool activeBanner = false;
    int currentToMapCount = 0;
    int currentDoneTaskCount = 0;
    int currentDoneLevelCount = 0;
    int currentDecorCount = 0;
    int interstitialCount = 0;
    double interstitialTimeStamp = 0;  // kept as a double: a float has 64-s steps at these values
    bool isbannerShowed = false;
    bool firstLoad = false;

private:
    double Now() const;
    int Level() const;
    AdsData* Find(const std::string& name);
    const AdsData* Find(const std::string& name) const;
    // The count of a record whose last view was on another calendar day goes back to 0.
    void DayCheck(AdsData& data) const;
    bool InRemoveAdsWindow() const;
    static bool GetsAdverts(int playerClass) { return playerClass >= 1 && playerClass <= 3; }

    PlayerClassifyController& classes_;
    std::unique_ptr<IAdsMediation> mediation_;
    std::vector<std::unique_ptr<IAdsInterface>> adsController;  // the child providers
    std::function<double()> now_;
    std::function<double()> gameTime_;
};

}  // namespace game
