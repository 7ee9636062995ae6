/*
 * Splits cross-promotion between two threads: the main thread owns the campaign list, the download
 * queue and the flags, while one worker performs the HTTP requests. A posted task carries its own
 * copy of the request and answers through completions_, which Update drains, so the answer
 * handlers run on the main thread and take no lock. Update starts the chain once: read the cache,
 * request the list, collect campaigns, then download one creative after another, each finish
 * starting the next. The show calls pick a cached creative, spawn its view and post a report.
 */
#include "shop/PeltAdsController.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "shop/AdsDataFile.h"
#include "shop/GDPRController.h"
#include "shop/PeltAdsViews.h"
#include "engine/Random.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace fs = std::filesystem;

namespace {
PeltAdsController* g_instance = nullptr;

// Percent-encodes the bytes outside letters, digits and "-_.~" for a query value. A space (0x20)
// gives high digit 2 and low digit 0, so "%20"; "/" (0x2F) becomes "%2F". The loop variable must
// be unsigned: a negative char would be invalid for isalnum and would index kHex out of range.
std::string UrlEscape(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}  // namespace

// The worker starts last, when the members it uses are already built. An idle second controller
// has no worker, so a task posted to it would never run; Update and UpdateAdsCampaign therefore
// test IsInstance first.
PeltAdsController::PeltAdsController(Options options) : options_(std::move(options)) {
    if (!g_instance) g_instance = this;
    if (!IsInstance()) return;  // a second controller stays idle
    platform::HttpGlobalInit();
    worker_ = std::thread([this] { WorkerLoop(); });
}

PeltAdsController::~PeltAdsController() {
    {
        // stop_ is atomic but still set under the mutex: otherwise the worker could test its wait
        // condition, miss the notification and sleep on, and the join would hang. The join comes
        // before any member is destroyed because tasks use this object.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (g_instance == this) g_instance = nullptr;
}

PeltAdsController* PeltAdsController::Instance() { return g_instance; }

bool PeltAdsController::IsAppKey(const std::string& key) {
    return key.size() == 24 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Accepts a bare origin: a user name, query, fragment or any path beyond "/" is refused, since
// RequestList and UpdateAdsCampaign append their own path and query to the string.
bool PeltAdsController::IsServerOrigin(const std::string& origin) {
    const auto url = platform::ParseUrl(origin);
    if (!url || url->host.empty() || !url->user.empty() || !url->query.empty() || !url->fragment.empty()) return false;
    if (url->path != "/") return false;
    return url->scheme == "https" || (url->scheme == "http" && platform::IsLoopbackHost(url->host));
}

fs::path PeltAdsController::dataPath() const { return engine::Files::PersistentDataPath() / kDataFileName; }

void PeltAdsController::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void PeltAdsController::WorkerLoop() {
    for (;;) {
        Task task;
        {
            // The lock covers only taking a task. It is released before the task runs, so a slow
            // transfer does not block Post on the main thread. Stop is tested before the queue, so
            // tasks still waiting at shutdown are dropped.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
            if (stop_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task gets the stop flag itself, not a copy, and passes it to the transfer, which can
        // then see a shutdown that begins while it runs.
        task(stop_);
    }
}

void PeltAdsController::Update(double gameDeltaSeconds) {
    if (!IsInstance()) return;
    // Drained before the started_ test, because answers keep arriving long after the start.
    completions_.Drain();
    if (started_) return;
    // Negative steps count as 0, so they cannot push the start back. With steps of 0.5 the eighth
    // call reaches 4 and starts the work; steps of 0 leave the wait where it is.
    waited_ += std::max(0.0, gameDeltaSeconds);
    if (waited_ < kStartDelaySeconds) return;
    started_ = true;
    // The cached list has to be in place before the request, because OnListAnswer compares the
    // server's campaigns with it.
    LoadData();
    RequestList();
}

bool PeltAdsController::Idle() const { return listDone_ && pending_.empty() && !downloading_; }

// Reading, decoding and parsing form a chain in which one failure empties the rest. A missing file
// is the normal first run and gives no warning; an unusable one is logged, and both leave the list
// empty.
void PeltAdsController::LoadData() {
    campaigns_ = {};
    const fs::path path = dataPath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    const auto bytes = engine::Files::ReadRegular(path);
    std::string why;
    const auto text = bytes ? ads_file::Decode(*bytes, &why) : std::nullopt;
    const auto parsed = text ? AdsCampaignCollection::Parse(*text, &why) : std::nullopt;
    if (!parsed) {
        engine::Log().warn("cross-promotion: cached list unusable ({}), starting empty", bytes ? why : "unreadable");
        return;
    }
    campaigns_ = *parsed;
}

bool PeltAdsController::SaveData() const {
    return engine::Files::WriteAtomic(dataPath(), ads_file::Encode(campaigns_.Dump()));
}

void PeltAdsController::RequestList() {
    if (!IsServerOrigin(options_.origin) || !IsAppKey(options_.appKey)) {
        engine::Log().info("cross-promotion: no campaign server configured; the cached list stays in use");
        // Marked done although nothing was asked, so that Idle does not wait for an answer that
        // will never come.
        listDone_ = true;
        return;
    }
    platform::HttpRequest request;
    std::string origin = options_.origin;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    request.url = origin + kListPath + "?appId=" + UrlEscape(options_.appKey) + "&os=" + std::to_string(options_.os);
    request.timeoutSeconds = options_.timeoutSeconds;
    request.maxBodyBytes = promo::kMaxListBytes;
    Post([this, request](const std::atomic<bool>& stop) {
        auto r = platform::HttpPerform(request, &stop);
        // A transfer cut short (a cap, a time-out) keeps the status line it had: it is a failure.
        const long status = (r.transferFailed || r.connectionFailed) ? 0 : r.status;
        // Queues the handler for the main thread. A failed transfer arrives with status 0, which
        // OnListAnswer treats like any other status outside 200 to 299.
        completions_.Add([this, status, r = std::move(r)] { OnListAnswer(status, r.body, r.error); });
    });
}

// Replaces the list only after a successful, parsable answer that has a result; in the other cases
// the old list and its file stay as they are. A result that is present but empty does replace
// them.
void PeltAdsController::OnListAnswer(long status, const std::string& body, const std::string& error) {
    listDone_ = true;
    if (status < 200 || status >= 300) {
        engine::Log().warn("cross-promotion: campaign list failed ({}); the cached list stays in use",
                           error.empty() ? "status " + std::to_string(status) : error);
        return;
    }
    std::string why;
    auto answer = AdsCampaignCollection::Parse(body, &why);
    if (!answer) {
        engine::Log().warn("cross-promotion: campaign list refused: {}", why);
        return;
    }
    if (!answer->result) return;
    // Collected before campaigns_ is overwritten, since IsCampaignNew needs the old list. These
    // are copies because the answer is moved from just below.
    std::vector<AdsCampaign> collected;
    for (const auto& c : *answer->result)
        if (campaigns_.IsCampaignNew(c) || !c.IsCampaignCached()) collected.push_back(c);
    campaigns_ = std::move(*answer);
    if (!SaveData()) engine::Log().warn("cross-promotion: the campaign list could not be cached");
    // A collected campaign queues all its images, including those already in the cache.
    for (const auto& c : collected)
        for (const auto& e : c.arrImages) pending_.push_back(e);
    DownloadNext();
}

void PeltAdsController::DownloadNext() {
    // Refused elements are dropped and the loop goes on; the first accepted one sets downloading_
    // and ends it. With a bad name followed by two good elements, the first is dropped, the second
    // is posted and the third waits for OnDownloaded.
    while (!downloading_ && !pending_.empty()) {
        AdsElement e = std::move(pending_.front());
        pending_.pop_front();
        // Every outside value is checked before anything is fetched or written.
        if (!e.GetAdsPath()) {
            engine::Log().warn("cross-promotion: creative name \"{}\" refused (one plain file name only)", e.name.substr(0, 80));
            continue;
        }
        if (!promo::IsKnownType(e.type)) {
            engine::Log().warn("cross-promotion: creative {} of unknown type refused", e.name);
            continue;
        }
        if (!promo::IsDownloadUrl(e.url)) {
            engine::Log().warn("cross-promotion: creative {} refused: its address is not http(s)", e.name);
            continue;
        }
        platform::HttpRequest request;
        request.url = e.url;
        // At least 30 seconds for a creative: the default of 10 becomes 30, while a configured 45
        // stays 45.
        request.timeoutSeconds = std::max(options_.timeoutSeconds, 30.0);
        // The byte cap depends on the type, so the type has to be checked before this.
        request.maxBodyBytes = promo::MaxBytes(e.type);
        downloading_ = true;
        Post([this, request, e](const std::atomic<bool>& stop) {
            auto r = platform::HttpPerform(request, &stop);
            const long status = (r.transferFailed || r.connectionFailed) ? 0 : r.status;
            completions_.Add([this, e, status, r = std::move(r)] { OnDownloaded(e, status, r.body, r.error); });
        });
    }
}

void PeltAdsController::OnDownloaded(const AdsElement& e, long status, const std::string& body, const std::string& error) {
    // Cleared first, or the DownloadNext at the end would do nothing and the queue would stall.
    // Each outcome reaches that call, so one failed creative does not hold up the others; it is
    // not queued again here.
    downloading_ = false;
    if (status < 200 || status >= 300) {
        engine::Log().warn("cross-promotion: download of {} failed ({})", e.name,
                           error.empty() ? "status " + std::to_string(status) : error);
    } else if (const std::string bad = promo::CheckCreativeBytes(e.type, body); !bad.empty()) {
        engine::Log().warn("cross-promotion: creative {} refused: {}", e.name, bad);
    } else {
        std::error_code ec;
        fs::create_directories(AdsElement::CacheFolder(), ec);
        // A temporary file renamed into place: a half-written creative never counts as cached.
        if (engine::Files::WriteAtomic(*e.GetAdsPath(), body))
            ++downloadsWritten_;
        else
            engine::Log().warn("Fail to cache ads {}", e.name);
    }
    DownloadNext();
}

std::vector<AdsElement> PeltAdsController::GetAdsElementWithType(const std::string& type) const {
    std::vector<AdsElement> out;
    if (!campaigns_.result) return out;
    // Availability is asked anew on each call, so a creative counts as soon as its download is
    // written. The link and id are set on a copy, leaving the stored list as the server sent it.
    for (const auto& c : *campaigns_.result)
        for (const auto& e : c.arrImages) {
            if (e.type != type || !e.IsAdsAvaiable()) continue;
            AdsElement copy = e;
            copy.targetUrl = c.targetUrl;
            copy.id = c.id;
            out.push_back(std::move(copy));
        }
    return out;
}

AdsCampaignStatus PeltAdsController::MakeStatus(const std::string& campId, int act, int type) const {
    AdsCampaignStatus s;
    s.appId = options_.appKey;
    // Consent is asked for each report, so a changed answer applies from the next one. Without it
    // the device id is not even read.
    const bool allowed = options_.consent ? options_.consent() : GDPRPopup::IsUserAllowAdsConsent();
    if (allowed) s.deviceId = options_.deviceId ? options_.deviceId() : platform::DeviceInfo::DeviceId();
    s.campId = campId;
    s.os = options_.os;
    s.act = act;
    s.type = type;
    return s;
}

void PeltAdsController::UpdateAdsCampaign(const std::string& campId, int act, int type) {
    if (!IsInstance() || !IsServerOrigin(options_.origin)) return;
    platform::HttpRequest request;
    request.method = "POST";
    std::string origin = options_.origin;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    request.url = origin + kUpdatePath;
    request.headers.emplace_back("Content-Type", "application/json");
    // The body is built on the calling thread, so it holds the consent and device id as they were
    // at the time of the call, not when the worker gets to it.
    request.body = MakeStatus(campId, act, type).Dump();
    request.timeoutSeconds = options_.timeoutSeconds;
    request.maxBodyBytes = 64 << 10;
    Post([this, request](const std::atomic<bool>& stop) {
        const auto r = platform::HttpPerform(request, &stop);
        completions_.Add([status = r.status] { engine::Log().info("Status Code: {}", status); });
    });
}

// ---- As an advert provider ----

namespace {
// Returns a reference into the vector: the caller must rule out an empty one and keep it alive
// while the element is used.
const AdsElement& PickOne(const std::vector<AdsElement>& from) {
    return from[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(from.size())))];
}
}  // namespace

std::vector<AdsElement> PeltAdsController::Videos() const {
    auto v = GetAdsElementWithType("7");
    auto portrait = GetAdsElementWithType("6");
    v.insert(v.end(), portrait.begin(), portrait.end());
    return v;
}

std::vector<AdsElement> PeltAdsController::Images() const {
    auto v = GetAdsElementWithType("5");
    auto portrait = GetAdsElementWithType("4");
    v.insert(v.end(), portrait.begin(), portrait.end());
    return v;
}

bool PeltAdsController::IsVideoRewardAdsReady() {
    if (Videos().empty()) return false;
    return platform::Network::IsReachable() || canShowRewardOffline;
}

void PeltAdsController::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
    if (!platform::Network::IsReachable()) {
        if (!canShowRewardOffline) return;
        canShowRewardOffline = false;  // one offline video per run
    }
    const auto videos = Videos();
    if (videos.empty()) return;
    const AdsElement& e = PickOne(videos);
    const std::string& view = e.type == "7" ? landscapeVideoAdsTemplate : verticalVideoAdsTemplate;
    // The callbacks are passed as copies. Had they been moved, onAdClosed would be empty below
    // when no view can be built.
    if (!PeltVideoAds::Spawn(view, e, onUserEarnedReward, onAdClosed)) {
        if (onAdClosed) onAdClosed();  // no view could be built: the caller is not left waiting
        return;
    }
    // Reported only once the view exists, so a failed spawn does not count as shown.
    UpdateAdsCampaign(e.id, 1, e.type == "7" ? 7 : 6);
}

bool PeltAdsController::IsInterstitialAdsReady() { return !Images().empty(); }

// Unlike the video, this does not look at the network: cached images can be shown offline any
// number of times.
void PeltAdsController::ShowInterstitial(std::function<void()> onIntersAdsClosed) {
    const auto images = Images();
    if (images.empty()) return;
    const AdsElement& e = PickOne(images);
    const std::string& view = e.type == "5" ? landscapeInterstitialAdsTemplate : verticalInterstitialAdsTemplate;
    if (!PeltInterstitialAds::Spawn(view, e, onIntersAdsClosed)) {
        if (onIntersAdsClosed) onIntersAdsClosed();
        return;
    }
    UpdateAdsCampaign(e.id, 1, e.type == "5" ? 5 : 4);
}

void PeltAdsController::LoadRewardedVideo() {
    engine::Log().error("cross-promotion: LoadRewardedVideo is not implemented (videos are downloaded ahead)");
}

void PeltAdsController::LoadInterstitial() {
    engine::Log().error("cross-promotion: LoadInterstitial is not implemented (images are downloaded ahead)");
}

}  // namespace game
