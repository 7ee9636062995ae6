/*
 * Runs an ad channel from one surviving component: a login triggers the configuration fetch, which
 * restores the saved store and requests ads for empty slots. LoadAds records creatives already on
 * disk and downloads the others, and a finished download also saves the store. Showing an ad
 * passes the slot's data to an opener that spawns the view, raises the static events, and then
 * requests a new campaign for that type. Answers arrive later, so the configuration and campaign
 * callbacks check a shared alive flag before touching the component.
 */
#include "sdk/AdInhouseController.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Settings.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "platform/SystemLinks.h"
#include "sdk/VornAdViews.h"
#include "sdk/VornCore.h"

#include <stdexcept>

namespace vorn {

namespace fs = std::filesystem;

void AdInhouseController::Start() {
    // A second controller removes its object and returns before subscribing. Its subscribed_ stays
    // false, so its OnDestroy does not unsubscribe a token it never received.
    if (instance && instance != this) {
        engine::Engine::Get().Destroy(&gameObject());
        return;
    }
    instance = this;
    adsFolder = engine::Files::PersistentDataPath() / "adinhouse";
    loginToken_ = VornCoreBase::OnLoginSuccess.Subscribe([this] { GetConfig(); });
    subscribed_ = true;
    // The login may have succeeded before the subscription above existed; the event alone would
    // then miss it.
    if (auto* core = VornCoreBase::GetInstance(); core && core->IsLoggedIn()) GetConfig();
}

void AdInhouseController::OnDestroy() {
    // The login subscription ends with the controller: a later login must not reach a dead one.
    if (subscribed_) VornCoreBase::OnLoginSuccess.Unsubscribe(loginToken_);
    subscribed_ = false;
    *alive_ = false;
    // A destroyed duplicate must not clear the pointer to the controller that is still running.
    if (instance == this) instance = nullptr;
}

void AdInhouseController::GetConfig() {
    // The lambda holds its own share of the flag, so the flag can be read even after the component
    // is gone; members are used only once it proves true.
    VornAds::GetConfig([this, alive = alive_](const VornAds::AdsConfig& config) {
        if (!*alive) return;
        RemoveFile(adsFolder, config.fileLimitCount);
        LoadVornAdsData();
        // This switch holds back only the preloading; trimming the folder and restoring the store
        // have already happened.
        if (!config.enableFirstRequestAds) return;
        // The slots are tested after the store is restored, so a saved ad spares its request.
        if (!adsStore.GetIconAd()) LoadIconAd();
        if (!adsStore.GetInterstitialAd()) LoadInterstitial();
        if (!adsStore.GetVideoAd()) LoadRewardedVideo();
    });
}

void AdInhouseController::RemoveFile(const fs::path& folder, int limit) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    // Paths are collected first and deleted afterwards, because removing entries during a
    // directory iteration leaves it unspecified what the iterator still sees.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // With a limit of 20, 19 files all stay and 20 files all go. A limit of zero or less empties
    // any folder that has files, and a listing error deletes nothing.
    if (ec || files.empty() || static_cast<long long>(files.size()) < limit) return;
    for (const auto& f : files) fs::remove(f, ec);
}

void AdInhouseController::LoadVornAdsData() {
    const std::string text = engine::Settings::Instance().GetString(keyData);
    if (text.empty()) return;
    try {
        // If parsing throws, the assignment does not happen and the current store stays as it was.
        adsStore = VornAdsStore::FromJson(text, adsFolder);
    } catch (const std::exception& e) {
        engine::Log().error("LoadVornAdsData: {}", e.what());
    }
}

void AdInhouseController::SaveVornAdsData() {
    try {
        engine::Settings::Instance().SetString(keyData, adsStore.ToJson());
        engine::Settings::Instance().Save();
    } catch (const std::exception& e) {
        engine::Log().warn("SaveVornAdsData: {}", e.what());
    }
}

void AdInhouseController::LoadAds(int type) {
    adsStore.ResetAds(type);
    VornAds::LoadAds(
        type,
        [this, alive = alive_](const std::optional<Campaign>& campaign) {
            if (!*alive || !campaign) return;
            for (const auto& item : campaign->ads) {
                // The name is joined to the folder path, so it must not carry a path of its own.
                // Only this item is skipped; the rest of the campaign goes on.
                if (!IsPlainFileName(item.name)) {
                    engine::Log().warn("in-house ad item skipped: its name is not a plain file name");
                    continue;
                }
                if (item.IsAdsAvaiable(adsFolder)) {
                    adsStore.UpdateAdsData(*campaign, item, adsFolder);
                    continue;
                }
                // The download ends in a later frame, when the campaign reference passed to this
                // callback may no longer be valid, so the completion handler keeps a copy.
                const Campaign owner = *campaign;
                DownloadFile(item, adsFolder, [this, owner](const AdsItem& done) {
                    adsStore.UpdateAdsData(owner, done, adsFolder);
                    SaveVornAdsData();
                });
            }
        },
        {});
}

bool AdInhouseController::IsAllowedDownload(const std::string& url) {
    const auto parsed = platform::ParseUrl(url);
    // An address without a host, or with a user part, is refused whatever its scheme.
    if (!parsed || parsed->host.empty() || !parsed->user.empty()) return false;
    return parsed->scheme == "https" || (parsed->scheme == "http" && platform::IsLoopbackHost(parsed->host));
}

namespace {
// The parameters are taken by value because the coroutine is suspended across frames and
// references to the caller's objects could dangle.
engine::Routine Download(AdsItem item, fs::path folder, std::function<void(const AdsItem&)> done) {
    // DownloadFile can be called directly, so the name is checked here as well as in LoadAds.
    if (!IsPlainFileName(item.name)) co_return;
    if (!AdInhouseController::IsAllowedDownload(item.url)) {
        engine::Log().error("creative download refused: not an https address");
        co_return;
    }
    platform::HttpRequest request;
    request.url = item.url;
    request.timeoutSeconds = AdInhouseController::kDownloadTimeoutSeconds;
    request.maxBodyBytes = AdInhouseController::kMaxCreativeBytes;
    auto transfer = platform::HttpTransfer::Start(request);
    while (!transfer->Poll()) co_await engine::NextFrame();
    const auto& response = transfer->response();
    // Only 200 to 299 passes: a 404 with a body writes no file and never calls `done`.
    if (response.connectionFailed || response.transferFailed || response.status < 200 || response.status >= 300) {
        engine::Log().error("creative download failed: {}", response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error);
        co_return;
    }
    try {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // Written under a temporary name and renamed, so a cut write never looks like a creative.
        if (!engine::Files::WriteAtomic(folder / item.name, response.body)) co_return;
        // Called only once the file has its final name, so the store is not told of a creative
        // that failed to write. An exception from the callback is caught below too.
        if (done) done(item);
    } catch (const std::exception& e) {
        engine::Log().warn("creative write: {}", e.what());
    }
}
}  // namespace

void AdInhouseController::DownloadFile(const AdsItem& item, const fs::path& folder, std::function<void(const AdsItem&)> done) {
    StartRoutine(Download(item, folder, std::move(done)));
}

bool AdInhouseController::IsNetworkEnabled() { return platform::Network::IsReachable(); }
bool AdInhouseController::IsBannerAdsReady() { return IsNetworkEnabled() && GetAdsData(static_cast<int>(VornAdsType::Banner)); }
bool AdInhouseController::IsInterstitialAdsReady() {
    return IsNetworkEnabled() && (GetAdsData(static_cast<int>(VornAdsType::AdFullPortrait)) || GetAdsData(static_cast<int>(VornAdsType::AdFullLandscape)));
}
bool AdInhouseController::IsVideoRewardAdsReady() {
    return IsNetworkEnabled() && (GetAdsData(static_cast<int>(VornAdsType::VideoAdPortrait)) || GetAdsData(static_cast<int>(VornAdsType::VideoAdLandscape)));
}
void AdInhouseController::LoadInterstitial() { LoadAds(static_cast<int>(CurrentInterstitialType())); }
void AdInhouseController::LoadRewardedVideo() { LoadAds(static_cast<int>(CurrentVideoType())); }

void AdInhouseController::ShowAd(int type, OpenHandler open) {
    // This is a copy of the slot's data, so it stays usable whatever happens to the store while
    // the ad opens.
    const auto ad = GetAdsData(type);
    if (!ad) {
        // A number outside the enum is printed as it is instead of being cast to a type.
        const std::string name = IsAdsType(type) ? ToString(static_cast<VornAdsType>(type)) : std::to_string(type);
        const std::runtime_error failure("Load Ad " + name + " failed");
        if (OnAdLoadFailEvent.HasSubscribers()) OnAdLoadFailEvent.Raise(failure);
    } else {
        ShowAd(ad, open);
    }
    // Every show empties the slot and asks for a fresh campaign.
    LoadAds(type);
}

void AdInhouseController::ShowAd(const std::optional<VornAdsData>& ad, const OpenHandler& open) {
    if (!ad) return;
    // The opened event is inside the same try, so a throwing subscriber is reported as an open
    // failure, just like a throwing opener.
    try {
        if (open) open(*ad);
        OnAdOpenedEvent.Raise(*ad);
    } catch (const std::exception& e) {
        // An exception from a failure subscriber stops here, so the action report below and the
        // caller's reload still run.
        try {
            OnAdOpenFailEvent.Raise(*ad, e);
        } catch (const std::exception& again) {
            engine::Log().error("OnAdOpenFailEvent subscriber: {}", again.what());
        }
    }
    VornAds::ActionAds(static_cast<int>(AdsActionType::Show), static_cast<int>(ad->type), ad->id);
}

void AdInhouseController::ShowInterstitial(std::function<void()> onClosed) {
    OnShowInterstitialAd([this, onClosed](const VornAdsData& ad) {
        // The ad's own type picks the template, not the screen's present orientation; anything but
        // landscape gets the vertical one.
        auto* view = ad.type == VornAdsType::AdFullLandscape ? landscapeInterstitialAdsTemplate : verticalInterstitialAdsTemplate;
        VornInterstitialAds::Spawn(view, ad, onClosed);
    });
}

void AdInhouseController::ShowVideoAds(std::function<void()> onReward, std::function<void()> onClosed) {
    OnShowVideoAd([this, onReward, onClosed](const VornAdsData& ad) {
        auto* view = ad.type == VornAdsType::VideoAdLandscape ? landscapeVideoAdsTemplate : verticalVideoAdsTemplate;
        VornVideoAds::Spawn(view, ad, onReward, onClosed);
    });
}

bool AdInhouseController::OpenInstallLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("market://", 0) != 0) {
        engine::Log().warn("install link refused: only https and store links are opened");
        return false;
    }
    return platform::SystemLinks::Open(url);
}

void AdInhouseController::OnClickAd(const VornAdsData& ad) {
    // The click is announced before the link is checked, so subscribers hear of it even when the
    // link is then refused.
    OnAdClickEvent.Raise(ad);
    OpenInstallLink(ad.urlRedirect);
}

void AdInhouseController::OnCLoseAd(const VornAdsData& ad) { OnAdCloseEvent.Raise(ad); }

}  // namespace vorn
