#pragma once
// The game's own cross-promotion source. A few seconds of game time after it starts it loads the
// cached campaign list ("ads_inhouse_data.dat"), asks the campaign server for the current one,
// stores it, and downloads the creatives of new or incompletely cached campaigns one at a time on a
// worker thread; each download finishes on the main thread, where the checked bytes are written
// to the cache folder through a temporary file. The views ask it for cached creatives by type and
// have it report what was shown and clicked. The device id goes into a report only while the
// player's consent allows it.
//
// As a provider behind the ad facade a cached full-screen image stands in for an interstitial and a
// cached video for a rewarded advert; offline, one video per run.
#include "engine/JobQueue.h"
#include "shop/AdsProviders.h"
#include "shop/PromoCampaigns.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game {

class PeltAdsController final : public IAdsInterface {
public:
    static constexpr const char* kDataFileName = "ads_inhouse_data.dat";
    static constexpr const char* kListPath = "/api/camp/get";
    static constexpr const char* kUpdatePath = "/api/camp/update";
    static constexpr double kStartDelaySeconds = 4;
    // The settings-store key of the app key, and the key used when none is stored.
    static constexpr const char* kAppKeySetting = "PeltAdsAppKey";
    static constexpr const char* kDefaultAppKey = "000000000000000000000000";

    struct Options {
        std::string origin;   // the campaign server: https, or http on loopback
        std::string appKey;   // 24 lower-case hexadecimal digits
        int os = 2;           // 1 on Android, 2 elsewhere
        std::function<bool()> consent;           // may the device id be sent; default: the stored answer
        std::function<std::string()> deviceId;   // default: the installation's id
        double timeoutSeconds = 10;
    };

    explicit PeltAdsController(Options options);
    ~PeltAdsController() override;
    PeltAdsController(const PeltAdsController&) = delete;
    PeltAdsController& operator=(const PeltAdsController&) = delete;

    // The first controller made (the one that works); null when none lives.
    static PeltAdsController* Instance();
    bool IsInstance() const { return Instance() == this; }

    // Main thread, every frame, with the frame's game-time step (0 while the time scale is 0).
    void Update(double gameDeltaSeconds);
    // The list was fetched (or the fetch failed) and no download is waiting or running.
    bool Idle() const;

    // Every cached element of that type, campaign by campaign in list order; each carries its
    // campaign's link and id in place of its own.
    std::vector<AdsElement> GetAdsElementWithType(const std::string& type) const;
    // Sends a shown (act 1) or clicked (act 2) report; nothing waits for it.
    void UpdateAdsCampaign(const std::string& campId, int act, int type);
    // The report body as it would be sent now.
    AdsCampaignStatus MakeStatus(const std::string& campId, int act, int type) const;

    // ---- As an advert provider ----
    bool IsVideoRewardAdsReady() override;
    // Runs exactly one of the two callbacks when the video view closes; nothing when none is ready.
    void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) override;
    bool IsInterstitialAdsReady() override;
    void ShowInterstitial(std::function<void()> onIntersAdsClosed) override;
    // Creatives are downloaded ahead, never on request: these only say so.
    void LoadRewardedVideo() override;
    void LoadInterstitial() override;

    // The view templates (landscape for types "7" and "5", vertical for "6" and "4").
    std::string landscapeVideoAdsTemplate = "PeltVideoAdsLandscape";
    std::string verticalVideoAdsTemplate = "PeltVideoAds";
    std::string landscapeInterstitialAdsTemplate = "PeltInterstitialAdsLandscape";
    std::string verticalInterstitialAdsTemplate = "PeltInterstitialAds";
    // One offline video per run.
    bool canShowRewardOffline = true;

    void LoadData();
    bool SaveData() const;
    const AdsCampaignCollection& campaigns() const { return campaigns_; }
    std::filesystem::path dataPath() const;

    // How many creative downloads were written to the cache (tests and the log window).
    int downloadsWritten() const { return downloadsWritten_; }

    static bool IsAppKey(const std::string& key);
    static bool IsServerOrigin(const std::string& origin);

private:
    using Task = std::function<void(const std::atomic<bool>& stop)>;
    void Post(Task task);
    void WorkerLoop();
    void RequestList();
    void OnListAnswer(long status, const std::string& body, const std::string& error);
    void DownloadNext();
    void OnDownloaded(const AdsElement& element, long status, const std::string& body, const std::string& error);
    std::vector<AdsElement> Videos() const;
    std::vector<AdsElement> Images() const;

    Options options_;
    AdsCampaignCollection campaigns_;
    bool started_ = false;
    bool listDone_ = false;
    double waited_ = 0;
    std::deque<AdsElement> pending_;   // downloads still to start, in order
    bool downloading_ = false;
    int downloadsWritten_ = 0;

    engine::JobQueue completions_;     // filled by the worker, drained in Update
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace game
