/*
 * Brings the SDK core up in two steps around the first scene, through static state that the steps
 * share. LoadSettings picks the hosts, creates the core object and sets the initialized flag;
 * AfterFirstScene relies on that flag, first handing the ad and social identifiers to the core and
 * then asking for the remote configuration. The answer to that request sets the environment and
 * starts the core. A backend override has to be set before LoadSettings, which is where it is
 * applied. Failures in the info setters end as log lines and do not stop the start.
 */
#include "sdk/VornInitialization.h"

#include "engine/Log.h"
#include "platform/PartnerSdks.h"
#include "sdk/VornCore.h"

namespace vorn {

const std::optional<VornSettingsValues>& VornInitialization::Settings() {
    // The outer optional records that a load was tried, the inner one whether it gave settings. A
    // load that finds none is therefore remembered too, and is not repeated until Reset.
    if (!_vornSettings) _vornSettings = VornSettingsValues::Load();
    return *_vornSettings;
}

bool VornInitialization::SetBackendOverride(const std::string& origin) {
    // A refused origin leaves an earlier override in place.
    if (!DomainHelper::IsAcceptedOrigin(origin)) return false;
    backendOverride = origin;
    return true;
}

void VornInitialization::Reset() {
    _initialized = false;
    autoInit = false;
    _vornSettings.reset();
    backendOverride.clear();
}

void VornInitialization::LoadSettings() {
    const auto& settings = Settings();
    // Both early returns leave the initialized flag unset, so after a first failed load
    // GetVornConfig does nothing and the info setters are skipped.
    if (!settings) {
        engine::Log().error("Vorn Setting is not created");
        return;
    }
    if (settings->appId.empty()) {
        engine::Log().error("Vorn AppId is null or empty");
        return;
    }
    autoInit = settings->autoInit;
    // HasPlaceholderHosts later looks at the hosts chosen here, so an override can bring the SDK
    // online even when the settings hold placeholders.
    if (backendOverride.empty()) settings->ApplyHosts();
    else DomainHelper::SetBaseHosts(HostSet::AllAt(backendOverride));
    auto* object = engine::GameObject::Create(kObjectName);
    auto* core = object->AddComponent<VornCore>();
    core->SetAppId(settings->appId);
    core->SetLoginRetry(settings->loginRetry);
    core->SetLogRuntime(settings->logRuntime);
    core->SetRequestTimeOut(settings->requestTimeOut);
    // Set last, so an exception while the core is being built does not mark it as ready.
    _initialized = true;
}

void VornInitialization::OnRuntimeInitialized() { GetVornConfig(); }

void VornInitialization::OnQuit() {
    if (auto* core = VornCoreBase::GetInstance()) core->OnQuit();
}

bool VornInitialization::HasPlaceholderHosts() {
    const auto url = platform::ParseUrl(DomainHelper::domainVornConfig());
    const std::string suffix = ".invalid";
    // A URL that cannot be parsed counts as a placeholder. The size check keeps the subtraction
    // from wrapping: "a.invalid" has 9 characters and is compared from position 1, while "invalid"
    // with 7 is shorter than the suffix and is not a match.
    return !url || (url->host.size() >= suffix.size() && url->host.compare(url->host.size() - suffix.size(), suffix.size(), suffix) == 0);
}

void VornInitialization::GetVornConfig() {
    if (!_initialized || !autoInit) return;
    // The repository's settings name no backend (".invalid" hosts can never resolve): stay offline
    // instead of waiting on names that do not exist.
    if (HasPlaceholderHosts()) {
        engine::Log().info("Vorn: the settings hold placeholder hosts; the SDK stays offline (VORN_SETTINGS or --vorn-backend name a backend)");
        return;
    }
    auto& core = VornCore::Instance();
    // The answer may come after the core is gone, so the callback keeps a handle and checks it
    // instead of holding the reference.
    engine::Handle<VornCore> handle(&core);
    core.GetConfig([handle](const ConfigResponse& config) {
        auto* c = handle.Get();
        if (!c) return;
        c->SetEnvironment(config.environment);
        c->Init();
    });
}

void VornInitialization::AfterFirstScene() {
    // The info setters run before the start: a configuration answer and a login that come back at
    // once can send the version report before this function returns, and it must already hold them.
    if (_initialized) {  // the info setters need the core; without one they would make a decoy
        VornAdmobInfo::SetAdmobInfo();
        VornMaxInfo::SetMaxInfo();
        VornFacebookInfo::SetFacebookInfo();
        AdmobInitialization::InitAdmobSDKVersion();
    }
    OnRuntimeInitialized();
}

void VornAdmobInfo::SetAdmobInfo() {
    try {
        const auto& s = VornInitialization::Settings();
        // Caught below, so missing settings become a log line and the other setters still run.
        if (!s) throw std::runtime_error("no settings");
        std::vector<AdmobAdUnit> units;
        const std::pair<const std::string*, AdmobAdFormat> order[] = {
            {&s->admobAppOpenUnitIdAndroid, AdmobAdFormat::AppOpen},
            {&s->admobBannerUnitIdAndroid, AdmobAdFormat::Banner},
            {&s->admobCollapsibleBannerUnitIdAndroid, AdmobAdFormat::CollapsibleBanner},
            {&s->admobInterstitialUnitIdAndroid, AdmobAdFormat::Interstitial},
            {&s->admobNativeUnitIdAndroid, AdmobAdFormat::Native},
            {&s->admobRewardInterstitialUnitIdAndroid, AdmobAdFormat::RewardedIntersitial},
            {&s->admobRewardUnitIdAndroid, AdmobAdFormat::Rewarded},
        };
        // Formats without an id are left out: with only banner and rewarded ids set, the list
        // holds two units, in table order.
        for (const auto& [id, format] : order)
            if (!id->empty()) units.emplace_back(*id, format);
        VornCore::Instance().SetAdmobInfo(AdmobInfo(s->AdMobAndroidAppId, std::move(units)), s->admobSDKVersion);
    } catch (const std::exception& e) {
        engine::Log().info("SetAdmobInfo error: {}", e.what());
    }
}

void VornMaxInfo::SetMaxInfo() {
    try {
        const auto& s = VornInitialization::Settings();
        if (!s) throw std::runtime_error("no settings");
        std::vector<MAXAdUnit> units;
        const std::pair<const std::string*, MAXAdFormat> order[] = {
            {&s->maxBannerUnitIdAndroid, MAXAdFormat::Banner},
            {&s->maxCollapsibleBannerUnitIdAndroid, MAXAdFormat::CollapsibleBanner},
            {&s->maxInterstitialUnitIdAndroid, MAXAdFormat::Interstitial},
            {&s->maxNativeUnitIdAndroid, MAXAdFormat::Native},
            {&s->maxRewardUnitIdAndroid, MAXAdFormat::Rewarded},
        };
        for (const auto& [id, format] : order)
            if (!id->empty()) units.emplace_back(*id, format);
        VornCore::Instance().SetMAXInfo(MAXInfo(s->maxSdkKey, platform::PartnerSdks::MediationSdkVersion(), std::move(units)));
    } catch (const std::exception& e) {
        engine::Log().info("SetMaxInfo error: {}", e.what());
    }
}

void VornFacebookInfo::SetFacebookInfo() {
    try {
        const auto social = platform::PartnerSdks::Social();
        VornCore::Instance().SetFacebookInfo(FacebookInfo{social.appId, social.clientToken}, social.version);
    } catch (const std::exception& e) {
        engine::Log().error("Get FacebookSdkInfo error: {}", e.what());
    }
}

void VornAdjustInfo::SetAdjustInfo() {
    try {
        auto& core = VornCore::Instance();
        // Registered before the attribution check, so the getter stays in place even if the throw
        // below follows. It asks for the id when called, not now.
        core.SetFunctionGetAdjustId(std::function<std::string()>([] { return platform::PartnerSdks::AttributionDeviceId(); }));
        const auto attribution = platform::PartnerSdks::Attribution();
        if (!attribution) throw std::runtime_error("the attribution SDK is not in the scene");
        core.SetAdjustInfo(AdjustInfo(attribution->appToken, attribution->environment, attribution->version));
    } catch (const std::exception& e) {
        engine::Log().error("SetAdjustInfo error: {}", e.what());
    }
}

}  // namespace vorn
