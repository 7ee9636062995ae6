// Login and session, remote configuration and server time.
#include "sdk/VornApp.h"
#include "sdk/VornCore.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

namespace vorn {

int64_t TicksFromEpochSeconds(double seconds) {
    return kUnixEpochTicks + static_cast<int64_t>(std::llround(seconds * 1e7));
}

double EpochSecondsFromTicks(int64_t ticks) { return static_cast<double>(ticks - kUnixEpochTicks) / 1e7; }

double UtcTime::epochSeconds() const { return EpochSecondsFromTicks(ticks); }

double VornCoreBase::DeviceUtcNow() { return engine::Engine::Get().clock().UtcNow(); }

double VornCoreBase::GetServerUtcTime() const { return DeviceUtcNow() + DiffSecondWithServer; }

int64_t VornCoreBase::GetServerUtcTicks() const { return TicksFromEpochSeconds(GetServerUtcTime()); }

// ---- Init and login ----

void VornCoreBase::Init() {
    sdkVersion.vornSdk = GetVornSDKVersion();
    Init(LoginInfo(GetLoginInfo()));
}

void VornCoreBase::Init(const std::string& deviceId) {
    loginInfo = GetLoginInfo(appId);
    loginInfo->deviceId = deviceId;
    Init();
}

void VornCoreBase::Init(const LoginInfo& info) {
    engine::Log().info("Vorn Environment: {}", EnvironmentName(environment));
    loginInfo = info;
    DomainHelper::SetDomain(environment);
    ClearToken();
    ResetLoginBudget();
    // A new Init (the facade's re-login) takes the same path as every other attempt: it joins a
    // login in flight and keeps to the back-off of earlier failures.
    if (GameNow() < nextLoginAt_) ScheduleLogin();
    else Login();
    // One re-login routine at a time, however often Init runs.
    if (!reloginRunning_) StartRoutine(IETryRelogin());
}

RequestInfo VornCoreBase::MakeLoginRequest() {
    RequestInfo request(DomainHelper::GetLoginUrl(), "POST");
    GetRequestResolver()->Resolve(request, *loginInfo);
    return request;
}

double VornCoreBase::GameNow() { return engine::Engine::Get().time(); }

double VornCoreBase::LoginRetryDelay(int failures) {
    static thread_local std::mt19937 random{std::random_device{}()};
    const double base = kLoginRetryDelay * std::pow(2.0, std::clamp(failures, 1, 16) - 1);
    return std::min(base, kLoginRetryMaxDelay) * std::uniform_real_distribution<double>(1.0, 1.0 + kLoginRetryJitter)(random);
}

void VornCoreBase::Login() {
    if (!loginInfo) return;
    const auto first = loginInfo->appId.find_first_not_of(" \t\r\n");
    const auto last = loginInfo->appId.find_last_not_of(" \t\r\n");
    loginInfo->appId = first == std::string::npos ? "" : loginInfo->appId.substr(first, last - first + 1);
    if (!loginInfo->IsValid()) return;
    // One login at a time: its answer serves everyone who asked.
    if (loginInFlight_) return;
    if (retryCount <= 0) return;
    --retryCount;
    StartLoginAttempt();
}

void VornCoreBase::StartLoginAttempt() {
    loginInFlight_ = true;
    try {
        StartRoutine(SendRequest<LoginResponse>(
            MakeLoginRequest(), [this](std::optional<LoginResponse> r) { ProcessLoginInfo(r); },
            [this](int64_t code, const std::string& error) { OnLoginError(code, error); }));
    } catch (const std::exception& e) {
        loginInFlight_ = false;
        LogException(e);
    }
}

void VornCoreBase::ResetLoginBudget() { retryCount = loginRetry > 0 ? loginRetry : INT_MAX; }

void VornCoreBase::ScheduleLogin() {
    // One delayed attempt at a time, however many failures asked for one.
    if (loginScheduled_) return;
    loginScheduled_ = true;
    InvokeAfter(std::max(0.0, nextLoginAt_ - GameNow()), [this] {
        loginScheduled_ = false;
        Login();
    });
}

void VornCoreBase::OnLoginFailed() {
    ++loginFailures_;
    nextLoginAt_ = GameNow() + LoginRetryDelay(loginFailures_);
    ScheduleLogin();
}

void VornCoreBase::OnLoginError(int64_t code, const std::string& error) {
    loginInFlight_ = false;
    // The SDK's own failure texts are logged; a text from the backend is not.
    static const char* const kOwnTexts[] = {"Network is not available", "Connection Error", "Unauthorized", "Vorn is not Init"};
    const bool own = std::any_of(std::begin(kOwnTexts), std::end(kOwnTexts), [&](const char* t) { return error == t; });
    LogError(fmt::format("Fail to login: {0} {1}", code, own ? error : std::string("(the backend's message)")));
    // Whatever the failure (no network, a refusal, a busy or broken backend), the next attempt
    // comes after the back-off while the budget lasts.
    OnLoginFailed();
}

void VornCoreBase::ProcessLoginInfo(const std::optional<LoginResponse>& loginResponse) {
    loginInFlight_ = false;
    if (!StartSession(loginResponse)) {
        OnLoginFailed();
        return;
    }
    failuresBeforeLogin_ = loginFailures_;
    loginFailures_ = 0;
    lastLoginAt_ = GameNow();
}

void VornCoreBase::OnRefusedToken(const std::string& usedToken, bool confirmedAtSend) {
    // A request sent with an older token does not end the session a newer login started.
    if (IsLoggedIn() && GetAccessToken() != usedToken) return;
    ClearToken();
    if (IsLoginPending()) return;
    // A token refused on a request sent before the backend accepted anything with it (the reports
    // that follow every login): the backend is not taking
    // this session, and logging in again at once would only repeat that. That login counts as
    // failed, and the back-off goes on from where it stood before it.
    if (!confirmedAtSend) {
        loginFailures_ = failuresBeforeLogin_;
        OnLoginFailed();
        return;
    }
    Login();
}

bool VornCoreBase::StartSession(const std::optional<LoginResponse>& loginResponse) {
    bool started = false;
    try {
        if (!loginResponse) throw std::runtime_error("the login answer could not be read");
        const LoginResponse& r = *loginResponse;
        if (r.accessToken.empty()) return false;
        std::string token = r.accessToken;
        std::erase(token, ' ');
        // A token that a bearer header cannot carry (a CR or LF would start a header of its own)
        // makes the answer unusable, like an empty one.
        if (!IsBearerToken(token)) throw std::runtime_error("the login answer's token holds characters a token may not hold");
        session_->SetToken(token);
        sessionConfirmed_ = false;
        started = true;
        DiffSecondWithServer = EpochSecondsFromTicks(r.utcTime) - DeviceUtcNow();
        session_->shouldRelogin.store(false);
        isTest = r.isTest;
        isAllowTracking_ = r.allowTracking;
        userId_ = r.userId;
        isNewUser_ = r.isNew;
        if (r.logBatchSize > 0) Constants::SetLogBatchSize(r.logBatchSize);
        if (r.delayTimeSendScore > 0) Constants::SetDelayTimeSendScore(r.delayTimeSendScore);
        if (r.delaySendTimePlay > 0) Constants::SetDelaySendTimePlay(r.delaySendTimePlay);
        try {
            OnLoginSuccess.Raise();
        } catch (...) {
            // A failing subscriber does not stop the reports and the queue flush below.
        }
        if (isTest) VornTester::SendAppInfo(appInfo);
        VornApp::SetSDKVersion(sdkVersion);
        SendEventQueueNow();
        SendEventQueue();
        Log("Vorn login success, user " + userId_);
        return true;
    } catch (const std::exception& e) {
        LogException(e);
        return started;  // a failure after the new token was stored leaves the session standing
    }
}

engine::Routine VornCoreBase::IETryRelogin() {
    reloginRunning_ = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{reloginRunning_};
    while (loginInfo && loginInfo->IsValid()) {
        // A background sender's request is served by the one login path: never beside a login in
        // flight or due, and never before the back-off of the last failure has passed.
        if (!session_->shouldRelogin.load() || IsLoginPending() || GameNow() < nextLoginAt_) {
            co_await engine::WaitRealtime(0.1);
            continue;
        }
        StartLoginAttempt();
        auto answered = [this] { return !loginInFlight_; };
        co_await engine::Until(answered);
        co_await engine::WaitRealtime(0.1);
    }
}

// ---- Remote configuration ----

void VornCoreBase::GetConfig(std::function<void(const ConfigResponse&)> onSuccess, const std::string& deviceId) {
    loginInfo = GetLoginInfo(appId);
    if (!deviceId.empty()) loginInfo->deviceId = deviceId;
    const std::string url =
        DomainHelper::GetConfigUrl() + FillUrl("?appId={0}&deviceId={1}&platform={2}",
                                               {loginInfo->appId, loginInfo->deviceId, std::to_string(loginInfo->os)});
    RequestInfo request(url, "GET");
    if (!platform::Network::IsReachable()) {
        StartRoutine(IERetryGetConfig(request, onSuccess));
        return;
    }
    auto fallback = [onSuccess] {
        const ConfigResponse standard;
        if (onSuccess) onSuccess(standard);
        OnGetConfig.Raise(standard);
    };
    StartRoutine(SendRequest<std::string>(
        request,
        [this, onSuccess, fallback](std::optional<std::string> text) {
            try {
                DeliverConfig(text.value_or(""), onSuccess);
            } catch (const std::exception& e) {
                LogException(e);
                fallback();
            }
        },
        [fallback](int64_t, const std::string&) { fallback(); }));
}

void VornCoreBase::DeliverConfig(const std::string& text, const std::function<void(const ConfigResponse&)>& onSuccess) {
    const ConfigResponse config = ConfigResponse::FromGeneralJson(text);
    enableLogError = config.enableLogError;
    // The hosts are checked before the routing table changes, so a refused answer changes nothing.
    if (!config.domains.empty()) DomainHelper::SetDomain(config.domains);
    if (!config.eventTypes.empty()) eventTypes_ = config.eventTypes;
    if (onSuccess) onSuccess(config);
    OnGetConfig.Raise(config);
}

engine::Routine VornCoreBase::IERetryGetConfig(RequestInfo requestInfo, std::function<void(const ConfigResponse&)> onSuccess) {
    while (!platform::Network::IsReachable()) co_await engine::WaitRealtime(2.0);
    bool finished = false;
    StartRoutine(SendRequest<ConfigResponse>(
        requestInfo,
        [this, onSuccess, &finished](std::optional<ConfigResponse> config) {
            finished = true;
            const ConfigResponse delivered = config.value_or(ConfigResponse{});
            enableLogError = delivered.enableLogError;
            if (onSuccess) onSuccess(delivered);
        },
        [onSuccess, &finished](int64_t, const std::string&) {
            finished = true;
            if (onSuccess) onSuccess(ConfigResponse{});
        }));
    auto answered = [&finished] { return finished; };
    co_await engine::Until(answered);
}

// ---- Reports and server time ----

void VornApp::SetSDKVersion(const SDKVersion& version, std::function<void()> onSuccess,
                            std::function<void(int64_t, const std::string&)> onError) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    const std::string body = flat::Write(version);
    if (body.empty()) return;
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), kSetSdkVersionPath), "POST");
    request.SetBodyRaw(body);
    core->StartRoutine(core->SendRequest<std::string>(
        request,
        [core, onSuccess, onError](std::optional<std::string> text) {
            if (text.value_or("") != "1") {
                if (onError) onError(200, "");
                return;
            }
            try {
                if (onSuccess) onSuccess();
            } catch (const std::exception& e) {
                core->LogException(e);
                if (onError) onError(200, e.what());
            }
        },
        onError));
}

std::string VornTime::TimeUrl() { return DomainHelper::FormatUrl(DomainHelper::domainVorn(), "/api/time/utctime"); }

void VornTime::GetUTCTime(std::function<void(const UtcTime&)> onSuccess, std::function<void(const std::string&)> onFail) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    core->StartRoutine(core->SendRequest<std::string>(
        RequestInfo(TimeUrl(), "GET"),
        [onSuccess, onFail](std::optional<std::string> text) {
            const std::string t = text.value_or("");
            int64_t ticks = 0;
            size_t used = 0;
            try {
                ticks = std::stoll(t, &used);
            } catch (...) {
                return;  // not a number: no callback
            }
            if (used != t.size()) return;
            try {
                if (onSuccess) onSuccess(UtcTime{ticks});
            } catch (const std::exception& e) {
                if (onFail) onFail(e.what());
            }
        },
        [onFail](int64_t, const std::string& error) {
            if (onFail) onFail(error);
        },
        true));
}

}  // namespace vorn
