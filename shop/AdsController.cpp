/*
 * Decides whether an advert may be shown, hands the showing to a provider and keeps the view
 * counters. For a placement, the quota and cool-down questions match a setting of the player's
 * class with a stored record; OnWatchAdsCompleted updates that record and saves the file.
 * Interstitials take another path: IsInterstitialReady weighs the trigger counters and the gap,
 * ShowInterstitial starts one, and ShowComplete restarts the gap and clears the counters that
 * reached their limits. OnRegistration comes first in a run, as it sets the path and clears the
 * run's state; LoadAdsData then fills the records.
 */
#include "shop/AdsController.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/LiveSeam.h"
#include "platform/AnalyticsService.h"
#include "shop/AdsDataFile.h"
#include "shop/AppOpen.h"
#include "shop/MediationController.h"
#include "shop/PlayerClassifyController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace game {

namespace {

// Compares dates, not elapsed time: 23:59 and 00:01 are different days though two minutes apart.
bool SameCalendarDay(double a, double b) {
    const auto da = ToolHelper::ConvertFromUnixTime(a);
    const auto db = ToolHelper::ConvertFromUnixTime(b);
    return da.year == db.year && da.month == db.month && da.day == db.day;
}

// A record read from the file, made safe to count with; false when it cannot be kept at all.
bool Sanitise(AdsData& data) {
    // An unusable name drops the whole record, while a bad count or time stamp is only repaired.
    // The upper clamp also leaves room for later additions to the count without overflow.
    if (data.adsName.empty() || data.adsName.size() > AdsController::kMaxNameBytes) return false;
    data.adsCount = std::clamp(data.adsCount, 0, AdsController::kMaxCount);
    // Beyond the year 2300 is no time stamp of this game.
    if (!std::isfinite(data.adsTimeStamp) || data.adsTimeStamp < 0 || data.adsTimeStamp > 1e10) data.adsTimeStamp = 0;
    return true;
}

}  // namespace

// The callback reaches the facade only when it is called. Instance() runs this function while its
// own static is still being built, so calling the callback in here would enter that initialisation
// again.
std::unique_ptr<IAdsMediation> MakeStandInMediation() {
    auto client = std::make_unique<MediationController>(AdUnits::Load());
    // Only the game's facade decides whether a banner was asked for.
    client->SetBannerRequested([] { return AdsController::Instance().firstLoad; });
    return client;
}

// The controller keeps a reference to the classes, so they must outlive it; the mediation client
// it owns, and that may be null.
AdsController::AdsController(PlayerClassifyController& classes, std::unique_ptr<IAdsMediation> mediation)
    : classes_(classes), mediation_(std::move(mediation)) {
    now_ = [] { return ToolHelper::ConvertToUnixTimeNow(); };
    gameTime_ = [] { return engine::Time::time(); };
}

AdsController::~AdsController() = default;

AdsController& AdsController::Instance() {
    static AdsController instance(PlayerClassifyController::Instance(), MakeStandInMediation());
    return instance;
}

void AdsController::SetClocks(std::function<double()> now, std::function<double()> gameTime) {
    // An empty function leaves the present clock in place, so both clocks stay callable.
    if (now) now_ = std::move(now);
    if (gameTime) gameTime_ = std::move(gameTime);
}

void AdsController::AddChildProvider(std::unique_ptr<IAdsInterface> provider) {
    if (provider) adsController.push_back(std::move(provider));
}

void AdsController::SetMediation(std::unique_ptr<IAdsMediation> mediation) { mediation_ = std::move(mediation); }

double AdsController::Now() const { return now_(); }

int AdsController::Level() const {
    auto* dc = DataController::Instance();
    return dc ? dc->Level() : 0;
}

// ---- Placements ----

AdsData* AdsController::Find(const std::string& name) {
    // Searched from the back, so the last of several records with one name wins, as in
    // UpdateAdsCollection. The pointer is into the vector: adding a record or replacing the
    // collection may invalidate it.
    auto& list = adsDataCollection.adsCollection;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->adsName == name) return &*it;
    return nullptr;
}

const AdsData* AdsController::Find(const std::string& name) const {
    return const_cast<AdsController*>(this)->Find(name);
}

AdsSetting AdsController::GetAdsSettingByName(const std::string& name) {
    // A copy of the list, so byDefault stays valid until the return.
    const auto settings = classes_.GetAdsSettings().adsSettings;
    const AdsSetting* byDefault = nullptr;
    for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
        if (it->adsName == name) return *it;
        // Only remembered here; the search goes on, because an exact match may still stand nearer
        // the front.
        if (!byDefault && it->adsName == "default") byDefault = &*it;
    }
    // A placement the class does not list follows the class's "default" placement.
    return byDefault ? *byDefault : AdsSetting();
}

AdsData AdsController::GetAdsDataByName(const std::string& name) const {
    if (const AdsData* data = Find(name)) return *data;
    return AdsData("default");
}

void AdsController::DayCheck(AdsData& data) const {
    // A stamp of 0 means no view has been recorded. Only the count is reset: the stamp stays, so a
    // cool-down begun before midnight runs on after it.
    if (data.adsTimeStamp != 0 && !SameCalendarDay(data.adsTimeStamp, Now())) data.adsCount = 0;
}

bool AdsController::CanShowAdsWithQuota(const std::string& adsName) {
    const AdsSetting setting = GetAdsSettingByName(adsName);
    AdsData* data = Find(adsName);
    if (!data) return setting.adsQuota > 0;
    // This can change the stored record, in memory only; the file follows at the next save.
    DayCheck(*data);
    return data->adsCount < setting.adsQuota;
}

bool AdsController::CanShowAds(const std::string& adsName) {
    const AdsSetting setting = GetAdsSettingByName(adsName);
    AdsData fresh(adsName);
    AdsData* data = Find(adsName);
    if (!data) data = &fresh;
    DayCheck(*data);
    // With a quota of 3, a cool-down of 60 and a last view at 1000, a count of 2 is refused at
    // 1060 and allowed just after it. A count of 3 is refused until it is reset.
    return data->adsCount < setting.adsQuota && Now() - data->adsTimeStamp > setting.adsCooldown;
}

bool AdsController::HasCooldown(const std::string& adsName) {
    const AdsSetting setting = GetAdsSettingByName(adsName);
    AdsData* data = Find(adsName);
    if (!data) return false;  // never counted: no cool-down
    const double since = Now() - data->adsTimeStamp;
    // This reset goes by elapsed time, 18 hours, where DayCheck goes by the date. It does not
    // affect the answer returned below, which depends on the stamp alone.
    if (since > kCountResetSeconds) data->adsCount = 0;
    return since <= setting.adsCooldown;
}

void AdsController::OnWatchAdsCompleted(const std::string& adsName) {
    if (adsName.empty() || adsName.size() > kMaxNameBytes) {
        engine::Log().warn("ads: a view of an unusable placement name ({} bytes) is not counted", adsName.size());
        return;
    }
    AdsData* data = Find(adsName);
    if (!data) {
        // Counted from its first view on, so a placement the settings forgot still has its limit.
        adsDataCollection.adsCollection.emplace_back(adsName);
        // Taken after the insertion, because growing the vector may move its records.
        data = &adsDataCollection.adsCollection.back();
    }
    DayCheck(*data);  // today's views only: a view after midnight starts the new day's count
    data->adsCount += 1;
    // Written after DayCheck, which needs the previous stamp to tell whether a new day has begun.
    data->adsTimeStamp = Now();
    SaveAdsData();  // a failure is logged inside; the caller grants the reward all the same
    platform::AnalyticsService::Instance().LogEvent("ads_viewed", {{"source", adsName}});
}

void AdsController::ResetAdsCoolDown(const std::string& adsName) {
    // One second more than the cool-down: CanShowAds wants strictly more, so it is over at once.
    if (AdsData* data = Find(adsName)) data->adsTimeStamp = Now() - GetAdsSettingByName(adsName).adsCooldown - 1;
}

void AdsController::ResetAdsCount(const std::string& adsName) {
    // The stamp is left alone, so a running cool-down still holds the placement back.
    if (AdsData* data = Find(adsName)) data->adsCount = 0;
}

int AdsController::GetAdsCooldownSecond(const std::string& adsName) {
    const AdsData* data = Find(adsName);
    if (!data) return 0;
    const double left = data->adsTimeStamp + GetAdsSettingByName(adsName).adsCooldown - Now();
    // Written as a negation so that a NaN also gives 0.
    if (!(left > 0)) return 0;
    // The cap comes before the cast, since converting a double beyond the int range is undefined.
    // Fractions are cut off: 29.5 seconds left gives 29.
    return left >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(left);
}

// ---- Providers ----

bool AdsController::IsRewardVideoAdsReady() {
    if (mediation_ && mediation_->IsRewardedAdReady()) return true;
    for (auto& child : adsController)
        if (child->IsVideoRewardAdsReady()) return true;
    return false;
}

void AdsController::ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
    // The callbacks are moved into the first source that is ready, so each branch has to return at
    // once. When no source is ready, neither callback runs.
    if (mediation_ && mediation_->IsRewardedAdReady()) {
        mediation_->ShowRewardedAd(std::move(onUserEarnedReward), std::move(onAdClosed),
                                   [] { engine::Log().warn("Show reward ads fail"); });
        justAdsReward = AppOpen::isJustAdsReward = true;
        return;
    }
    for (auto& child : adsController) {
        if (!child->IsVideoRewardAdsReady()) continue;
        justAdsReward = AppOpen::isJustAdsReward = true;
        child->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
        adsFullTimestamp = gameTime_();
        return;
    }
}

bool AdsController::InRemoveAdsWindow() const {
    // Without a stored stamp the default of 0 stands for the start of 2000, long past the window.
    // A stamp of 1000 covers times up to, but not including, 2800.
    const double stamp = engine::Settings::Instance().GetDouble(kRemoveAdsStampKey, 0.0);
    return Now() - stamp < kRemoveAdsSeconds;
}

bool AdsController::IsInterstitialReady() {
    if (InRemoveAdsWindow()) return false;
    if (!GetsAdverts(classes_.GetPlayerClassifyLevel())) return false;
    const AdsFullCondition c = classes_.GetAdsFullCondition();
    // OnRegistration sets the stamp to 0, so on the normal clock this gap does not hold back the
    // first interstitial of a run.
    if (Now() - interstitialTimeStamp < c.TimeCheck) return false;
    // One counter above its limit is enough, and it must be strictly above: with a DoneLevelCount
    // limit of 3, the fourth finished level makes an interstitial due.
    const bool due = currentDoneLevelCount > c.DoneLevelCount || currentDecorCount > c.DecorCount ||
                     currentDoneTaskCount > c.DoneTaskCount || currentToMapCount > c.ToMapCount;
    if (!due) return false;
    if (mediation_ && mediation_->IsInterstitialReady()) return true;
    for (auto& child : adsController)
        if (child->IsInterstitialAdsReady()) return true;
    return false;
}

bool AdsController::ShowInterstitial(std::function<void()> onInterstitialClose) {
    // The due conditions are not checked here, only whether a source is ready; callers that want
    // them ask IsInterstitialReady first.
    if (mediation_ && mediation_->IsInterstitialReady()) {
        // Set before the show call, so code that runs during it already sees the flag.
        justAdsFull = AppOpen::isJustAdsFull = true;
        mediation_->ShowInterstitial(std::move(onInterstitialClose), [] { engine::Log().warn("Add full fail: "); });
        ShowComplete();
        return true;
    }
    for (auto& child : adsController) {
        if (!child->IsInterstitialAdsReady()) continue;
        justAdsFull = AppOpen::isJustAdsFull = true;
        child->ShowInterstitial(std::move(onInterstitialClose));
        ShowComplete();
        return true;
    }
    return false;
}

void AdsController::ShowComplete() {
    interstitialTimeStamp = Now();
    interstitialCount += 1;
    const AdsFullCondition c = classes_.GetAdsFullCondition();
    // Counters below their limit keep their progress towards the next interstitial. A counter
    // equal to its limit is cleared too, although equality alone does not make one due.
    if (currentToMapCount >= c.ToMapCount) currentToMapCount = 0;
    if (currentDoneTaskCount >= c.DoneTaskCount) currentDoneTaskCount = 0;
    if (currentDoneLevelCount >= c.DoneLevelCount) currentDoneLevelCount = 0;
    if (currentDecorCount >= c.DecorCount) currentDecorCount = 0;
    auto& settings = engine::Settings::Instance();
    if (!settings.HasKey(kAdsFullNumKey)) {
        settings.SetInt(kAdsFullNumKey, 1);
        settings.Save();
        return;
    }
    const int n = settings.GetInt(kAdsFullNumKey);
    if (n >= kAdsFullNumLast) return;  // n + 1 > 14, without overflowing on a damaged setting
    // n counts the interstitials before this one, so 4 marks the fifth and 9 the tenth. The stored
    // value moves on below, so each milestone is reported once as the count climbs.
    if (n == 4) Service<IAdjustTrackingController>::Get().TrackAdsFull5(Level());
    if (n == 9) Service<IAdjustTrackingController>::Get().TrackAdsFull10(Level());
    settings.SetInt(kAdsFullNumKey, n + 1);
    settings.Save();
}

void AdsController::ShowBannerAds() {
    firstLoad = true;
    if (InRemoveAdsWindow()) return;
    if (GetsAdverts(classes_.GetPlayerClassifyLevel()) && Level() >= classes_.data().LevelBannerAds && activeBanner) {
        if (mediation_) mediation_->ShowBanner();
        isbannerShowed = true;
        return;
    }
    // Reached when the class, the level or activeBanner rules a banner out; one that is already up
    // is taken down.
    HideBannerAds();
}

void AdsController::HideBannerAds() {
    if (mediation_) mediation_->HideBanner();
    isbannerShowed = false;
}

// ---- Life cycle ----

void AdsController::OnRegistration() {
    dataPath = engine::Files::PersistentDataPath() / kDataFileName;
    adsFullTimestamp = -1000;
    // Everything but the counters file lives for one run.
    adsDataCollection = AdsDataCollection();
    justAdsReward = justAdsFull = false;
    ShowStarter = activeBanner = isbannerShowed = firstLoad = false;
    currentToMapCount = currentDoneTaskCount = currentDoneLevelCount = currentDecorCount = 0;
    interstitialCount = 0;
    interstitialTimeStamp = 0;
}

void AdsController::LoadAdsData() {
    if (dataPath.empty()) OnRegistration();
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as existing and goes
    // through the read below instead of passing for a first start.
    const bool exists = std::filesystem::symlink_status(dataPath, ec).type() != std::filesystem::file_type::not_found;
    if (!exists) {
        ResetData();
    } else {
        std::string why;
        // Turns true only after reading, decoding and parsing have all succeeded; otherwise the
        // failed step's reason is logged and a fresh collection is written.
        bool loaded = false;
        if (const auto bytes = engine::Files::ReadRegular(dataPath, &why)) {
            if (const auto text = ads_file::Decode(*bytes, &why)) {
                try {
                    auto collection = FromJsonText<AdsDataCollection>(*text, kDataFileName);
                    // At most 512 usable records are kept, in file order; rejected ones do not use
                    // up a place.
                    std::vector<AdsData> kept;
                    for (auto& data : collection.adsCollection)
                        if (kept.size() < kMaxPlacements && Sanitise(data)) kept.push_back(std::move(data));
                    adsDataCollection.adsCollection = std::move(kept);
                    loaded = true;
                } catch (const std::exception& e) {
                    why = e.what();
                }
            }
        }
        if (!loaded) {
            engine::Log().error("{} unreadable ({}): the counters start afresh", kDataFileName, engine::Excerpt(why, 200));
            ResetData();
        }
    }
    // Runs after a reset as well as after a good read, so both end with one record per setting, in
    // the settings' order.
    UpdateAdsCollection(adsDataCollection, classes_.GetAdsSettings().adsSettings);
}

bool AdsController::SaveAdsData() {
    if (dataPath.empty()) OnRegistration();
    try {
        if (engine::Files::WriteAtomic(dataPath, ads_file::Encode(ToJsonText(adsDataCollection)))) return true;
    } catch (const std::exception& e) {
        engine::Log().error("{}: the counters cannot be written as text: {}", kDataFileName, engine::Excerpt(e.what(), 200));
        return false;
    }
    engine::Log().error("{} could not be written: the counters stay in memory until the next save", kDataFileName);
    return false;
}

void AdsController::ResetData() {
    adsDataCollection = AdsDataCollection();
    // Gives each placement of the current class a new record, then saves at once, so the file on
    // disk is replaced too.
    for (const auto& setting : classes_.GetAdsSettings().adsSettings)
        adsDataCollection.adsCollection.emplace_back(setting.adsName);
    SaveAdsData();
}

void AdsController::UpdateAdsCollection(AdsDataCollection& collection, const std::vector<AdsSetting>& settings) {
    // Built apart from the collection, which is still being read until the last line. For settings
    // A, B and stored C, B1, D, B2 (B1 and B2 both named B), the result is a new A, then B2, C, D.
    std::vector<AdsData> list;
    std::set<std::string> named;
    for (const auto& setting : settings) {
        named.insert(setting.adsName);
        AdsData data(setting.adsName);
        const auto& stored = collection.adsCollection;
        for (auto it = stored.rbegin(); it != stored.rend(); ++it)
            if (it->adsName == setting.adsName) {
                data = *it;
                break;
            }
        list.push_back(std::move(data));
    }
    // Placements counted but not named by these settings keep their counts (last record wins).
    std::set<std::string> extra;
    std::vector<AdsData> tail;
    const auto& stored = collection.adsCollection;
    for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        if (!named.count(it->adsName) && extra.insert(it->adsName).second) tail.push_back(*it);
    // The backward walk gathered these last to first, so they are reversed again to regain their
    // stored order.
    list.insert(list.end(), tail.rbegin(), tail.rend());
    collection.adsCollection = std::move(list);
}

}  // namespace game
