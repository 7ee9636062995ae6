#pragma once
// The SDK's long-lived core: session, hosts, request pipeline, configuration and analytics queues.
// One VornCore lives on one object that survives scene loads; every SDK feature reaches it through
// VornCore::Instance() or VornCoreBase::GetInstance().
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SingleInstance.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "sdk/AppInfo.h"
#include "sdk/BackgroundExecutor.h"
#include "sdk/Constants.h"
#include "sdk/DomainHelper.h"
#include "sdk/ErrorCodes.h"
#include "sdk/Records.h"
#include "sdk/RequestInfo.h"
#include "sdk/Serializer.h"
#include "sdk/SessionState.h"
#include "sdk/VornEvent.h"

#include <cstdint>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

// How a background send ended: accepted (2xx); failed (no answer, or another status); or refused
// for want of a session (a 401, or no token), which asks for a re-login.
enum class SendOutcome { Accepted, Failed, NeedsSession };

using ErrorCallback = std::function<void(int64_t code, const std::string& error)>;
template <class T>
using SuccessCallback = std::function<void(std::optional<T>)>;

class VornCoreBase : public engine::Component, public engine::SingleInstance<VornCoreBase> {
public:
    VornCoreBase();
    ~VornCoreBase() override;

    // The base-level instance, without creating anything.
    static VornCoreBase* GetInstance();

    // Static events: subscribers need no core; safe to (un)subscribe from any thread.
    static inline VornEvent<> OnLoginSuccess;
    static inline VornEvent<const std::string&> OnMaintain;
    static inline VornEvent<const std::string&, int64_t, const std::string&> OnApiError;
    static inline VornEvent<const ConfigResponse&> OnGetConfig;

    // Configuration setters (start-up integration, right after creation).
    void SetAppId(const std::string& id) { appId = id; }
    void SetLoginRetry(int retry) { loginRetry = retry; }
    void SetLogRuntime(bool flag) {
        logRuntime = flag;
        session_->logRuntime.store(flag);
    }
    void SetRequestTimeOut(int seconds) {
        requestTimeOut = seconds;
        session_->requestTimeOut.store(seconds);
    }
    // The background client's time-out (seconds; 10 unless set).
    void SetBackgroundTimeOut(double seconds) { session_->backgroundTimeout.store(seconds); }
    // How often (seconds of real time) waiting events are written to the kept-events file.
    void SetKeepEventsInterval(double seconds) { keepEventsInterval_ = seconds; }
    void SetRequestContentType(RequestContentType type) {
        requestContentType = type;
        DomainHelper::SetRequestContentType(type);
    }
    void SetEnvironment(Environment env);

    const std::string& GetAppId() const { return appId; }
    RequestContentType GetRequestContentType() const { return requestContentType; }
    std::string GetAccessToken() const { return session_->Token(); }
    ResponseResolver& GetResolver() { return *responseResolver; }
    bool IsLoggedIn() const { return session_->HasToken(); }
    bool IsAllowTracking() const { return isAllowTracking_; }
    bool IsNewUser() const { return isNewUser_; }
    const std::string& UserId() const { return userId_; }
    int TimeCount() const { return timeCount_; }
    const std::map<std::string, EventType>& EventTypes() const { return eventTypes_; }
    Environment GetEnvironment() const { return environment; }
    int GetLoginRetry() const { return loginRetry; }
    int GetRequestTimeOut() const { return requestTimeOut; }
    int GetRetryCount() const { return retryCount; }
    bool IsTest() const { return isTest; }
    double GetTimeSendScore() const { return timeSendScore; }
    // The score throttle: true once DelayTimeSendScore seconds of game time have passed since the
    // start or the last throttled post.
    bool IsAllowSendScore() const { return timeSendScore >= Constants::DelayTimeSendScore(); }
    void ResetTimeSendScore() { timeSendScore = 0; }
    double GetTimePlay() const { return timePlay; }
    static std::string GetVornSDKVersion() { return Constants::kSdkVersion; }
    const std::shared_ptr<SessionState>& Session() const { return session_; }

    // The stored LoginInfo, built with GetLoginInfo(appId) when absent.
    LoginInfo& GetLoginInfo();

    // Virtual operations, in slot order.
    virtual LoginInfo GetLoginInfo(const std::string& appId) = 0;
    virtual void OnCreated();
    virtual void OnStarted();
    virtual void OnPhysicsStep(double fixedStep);
    virtual void Log(const std::string& message) const;
    virtual void LogError(const std::string& message) const;
    virtual void LogWarning(const std::string& message) const;
    virtual void LogException(const std::exception& exception) const;
    virtual void LogRequestInfo(const RequestInfo& requestInfo, long responseCode) const;
    virtual std::shared_ptr<IVornRequestResolver> GetRequestResolver() = 0;
    virtual std::shared_ptr<IVornResponseResolver> GetResponseResolver() = 0;
    virtual void OnQuit();

    // ---- Session ----
    // Starts a session with the stored (or a new) LoginInfo.
    virtual void Init();
    // Starts a session with a new LoginInfo carrying this device id.
    virtual void Init(const std::string& deviceId);
    // One login attempt while the retry budget lasts.
    void Login();
    // The success action of every login request: an answer that starts no session (unreadable,
    // no token, a token a header cannot carry) counts as a failed login, tried again 10 s later.
    void ProcessLoginInfo(const std::optional<LoginResponse>& loginResponse);
    bool IsReloginRoutineRunning() const { return reloginRunning_; }
    double GetDiffSecondWithServer() const { return DiffSecondWithServer; }
    // The device's UTC time plus the server offset, as seconds since 1970 and as ticks.
    double GetServerUtcTime() const;
    int64_t GetServerUtcTicks() const;
    static double DeviceUtcNow();
    SDKVersion& GetSdkVersion() { return sdkVersion; }
    const AppInfo& GetAppInfo() const { return appInfo; }

    // Integration info of the partner SDKs, for the version and tester reports.
    void SetAdjustInfo(const AdjustInfo& info) {
        appInfo.adjustInfo = info;
        sdkVersion.adjustSdk = info.sdkVersion;
    }
    void SetIronSourceInfo(const IronSourceInfo& info) {
        appInfo.ironSourceInfo = info;
        sdkVersion.ironSourceSdk = info.sdkVersion;
    }
    void SetMAXInfo(const MAXInfo& info) {
        appInfo.maxInfo = info;
        sdkVersion.maxSdk = info.sdkVersion;
    }
    void SetAdmobInfo(const AdmobInfo& info, const std::string& versionSdk) {
        appInfo.admobInfo = info;
        sdkVersion.admobSdk = versionSdk;
    }
    void SetFacebookInfo(const FacebookInfo& info, const std::string& versionSdk) {
        appInfo.facebookInfo = info;
        sdkVersion.facebookSdk = versionSdk;
    }
    void SetFirebaseInfo(const std::string& versionSdk) { sdkVersion.firebaseSdk = versionSdk; }
    // Attribution id: a provider polled 30 s (game time) after it is set, up to six times, whose id
    // goes to the backend as the user property "vornid" when a session exists.
    void SetFunctionGetAdjustId(std::function<std::string()> provider);
    void SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)> provider);
    std::string GetVornId() const;
    std::string GetAdjustId() const;
    int GetRetryAdjustCount() const { return retryAdjustCount; }
    // How the "vornid" property reaches the backend (the user-properties client may replace it).
    std::function<void(const std::string& name, const std::string& value)> userPropertySender;

    // The tester report when the backend marked this device as a tester.
    void SendAppInfo() {
        if (isTest) VornTester::SendAppInfo(appInfo);
    }
    bool GetEnableLogError() const { return enableLogError; }

    // ---- Remote configuration ----
    virtual void GetConfig(std::function<void(const ConfigResponse&)> onSuccess, const std::string& deviceId = "");

    // ---- Event queues ----
    // Appends to the batch (send-now) queue; with a session, sends what is ready.
    void AddLogRequestToQueue(EventItem eventItem);
    void AddLogRequestNowToQueue(EventItem eventItem);
    // Full batches of LogBatchSize, each as one background request.
    void SendEventQueue();
    // The whole send-now queue as one background request.
    void SendEventQueueNow();
    // The pause drain: both queues in full, the send-now events first, whatever the batch size, in
    // requests of at most kMaxEventsPerRequest events.
    void SendAllEventQueues();
    // True after a failed send until a send is accepted: then one batch goes out at a time, on a
    // timer with exponential back-off.
    bool IsBackingOff() const;
    size_t QueuedBatchEvents() const { return session_->requestQueue.Size(); }
    size_t QueuedSendNowEvents() const { return session_->requestQueueSendNowBackgroundThread.Size(); }
    // One request through the background sender (its answer is not read).
    void PostBackgroundRequest(RequestInfo request);
    // Blocks until every background batch has finished (the quit path and tests).
    void WaitForBackgroundSends() { executor_->WaitIdle(); }
    // The session tracker's duration in whole seconds, taken (and ended) at each session-time report.
    std::function<int()> sessionDurationProvider;
    // Pause and resume of the application.
    void OnPauseChanged(bool paused);
    void OnApplicationPause(bool paused) override { OnPauseChanged(paused); }
    void OnResume();
    // The session-time report on its own (nothing in the game calls it).
    void OnPause();
    // The game announces an interruption of its own (a full-screen advert) and its end: the session
    // and total play-time trackers count it as time played.
    void OnExpectedPause();
    void OnApplicationResume();
    int GetTotalTimePlay();
    // Events not yet accepted by the backend (queued or in flight) are kept in this file of the
    // persistent folder: written at pause, at quit and every keepEventsInterval while they change,
    // read back at the next start. A killed process loses at most the events of the last interval;
    // events accepted after the last write are sent again and the backend drops them by id.
    static constexpr const char* kPendingEventsFile = "vorn_pending_events.json";
    static constexpr double kKeepEventsIntervalSeconds = 5;
    // The largest request of events (the pause drain and the send-now queue are cut into these).
    static constexpr size_t kMaxEventsPerRequest = 100;
    // Retry back-off after failed sends: 2 s doubling to at most 60 s, each with jitter (x0.5..1).
    static constexpr double kRetryBaseSeconds = 2;
    static constexpr double kRetryMaxSeconds = 60;
    static double RetryDelay(int failures);

    // The main-thread sender: a routine to start on the core (StartRoutine). T is std::string, a
    // flat record, or LoginResponse.
    template <class T>
    engine::Routine SendRequest(RequestInfo requestInfo, SuccessCallback<T> successCallback, ErrorCallback errorCallback,
                                bool forceAuthen = false);
    // The background sender: blocks the calling (worker) thread for one request. The error action
    // runs for every outcome but Accepted.
    SendOutcome SendRequestAsync(RequestInfo& requestInfo, const std::function<void()>& errorCallback);
    static SendOutcome SendRequestAsync(const std::shared_ptr<SessionState>& session, RequestInfo& requestInfo,
                                        const std::function<void()>& errorCallback);
    // Raises OnApiError (with the masked address), then calls the caller's error action; main thread.
    static void InvokeErrorCallback(const RequestInfo& requestInfo, int64_t statusCode, const std::string& error,
                                    const ErrorCallback& errorCallback);

    // Hooks the host application calls: a scene finished loading (the counter event is sent by the
    // analytics catalogue).
    virtual void OnSceneLoaded(const std::string& sceneName);

    // Runs `action` after `seconds` of game time on this object (stopped with the object).
    void InvokeAfter(double seconds, std::function<void()> action);

    // The fixed physics step this core counts in (the engine has no physics loop of its own).
    static constexpr double kFixedStep = 0.02;
    // The background client's own time-out (the configured one is recorded on the request).
    static constexpr double kBackgroundTimeoutSeconds = 10;
    // How long a quit waits for batches in flight before aborting them.
    static constexpr double kQuitGraceSeconds = 0.25;
    // Answers at least this large are decoded off the main thread.
    static constexpr size_t kLargeAnswerBytes = 256u << 10;
    // Seconds before the next login attempt after `failures` failed ones in a row: 10 s doubling
    // to at most 5 min, each lengthened at random by up to a quarter so that devices spread out.
    static constexpr double kLoginRetryDelay = 10;
    static constexpr double kLoginRetryMaxDelay = 300;
    static constexpr double kLoginRetryJitter = 0.25;
    static double LoginRetryDelay(int failures);
    // True while a login request is in flight or a delayed attempt is due.
    bool IsLoginPending() const { return loginInFlight_ || loginScheduled_; }
    // True while a login request is on the wire.
    bool IsLoginInFlight() const { return loginInFlight_; }
    int GetLoginFailures() const { return loginFailures_; }

    // Engine hooks.
    void Awake() override { OnCreated(); }
    void Start() override { OnStarted(); }
    void Update() override;
    void OnDestroy() override;

protected:
    void ClearToken() { session_->SetToken(""); }
    template <class T>
    void HandleAnswer(const RequestInfo& requestInfo, const platform::HttpResponse& response,
                      const SuccessCallback<T>& successCallback, const ErrorCallback& errorCallback,
                      std::future<std::optional<T>>* decoded = nullptr);
    void HandleFailedAnswer(const RequestInfo& requestInfo, const platform::HttpResponse& response,
                            const ErrorCallback& errorCallback);
    static std::string WebClientError(const platform::HttpResponse& response);
    engine::Routine IECountTime();
    void Init(const LoginInfo& info);
    RequestInfo MakeLoginRequest();
    void OnLoginError(int64_t code, const std::string& error);
    void OnLoginFailed();
    void StartLoginAttempt();
    // A request was refused (401) with `usedToken`: ends that session and asks for a new one, at
    // once when the backend had accepted that session before the request was sent, else after
    // the back-off.
    void OnRefusedToken(const std::string& usedToken, bool confirmedAtSend);
    static double GameNow();
    // True when the answer started a session.
    bool StartSession(const std::optional<LoginResponse>& loginResponse);
    void ScheduleLogin();
    void ResetLoginBudget();
    engine::Routine IETryRelogin();
    engine::Routine IERetryGetConfig(RequestInfo requestInfo, std::function<void(const ConfigResponse&)> onSuccess);
    void DeliverConfig(const std::string& text, const std::function<void(const ConfigResponse&)>& onSuccess);
    RequestInfo MakeBatchRequest(const std::vector<EventItem>& batch);
    // Hands one batch to the worker; a probe is the retry timer's batch, sent while backing off.
    void PostBatch(std::vector<EventItem> batch, bool sendNow, bool probe);
    // Sends one batch in flight (worker thread); true when the backend accepted it.
    static bool SendFlight(const std::shared_ptr<SessionState>& session, RequestInfo& request, uint64_t flight);
    // Each frame: the retry timer, the recovery flush and the kept-events interval.
    void TickDelivery();
    void SendRetryBatch();
    // Writes what waits to the kept-events file on the file worker (and waits for it when asked).
    void KeepPendingEvents(bool wait);
    // Only the core that owns the session keeps queued events on disk (not a decoy or a refused copy).
    virtual bool KeepsQueuesOnDisk() const { return IsInstance(); }
    // Only that core drives the process-wide duration trackers.
    bool TracksDurations() const { return KeepsQueuesOnDisk(); }
    void LoadDurationTrackers();
    void SaveSettingsStore() const;
    // Logs how many queued events the caps dropped since the last frame.
    void ReportDroppedEvents();
    size_t droppedEvents_ = 0;
    int sceneLoadedListener_ = 0;
    void LoadPendingEvents();
    void SavePendingEvents();
    void TakeQueuedEventsFrom(VornCoreBase& other);
    void InvokeGetAdjustId();
    void CountAdjustRetry();
    void SendVornId(const std::string& id);
    // Analytics reports of the lifecycle (the event catalogue builds them).
    void ReportTimePlay(double seconds);
    void ReportSceneActive(const std::string& sceneName);
    engine::Routine DelayedCall(double seconds, std::function<void()> action);

    std::unique_ptr<ResponseResolver> responseResolver;
    std::string appId;
    int loginRetry = 3;
    bool logRuntime = false;
    int requestTimeOut = 2;
    Environment environment = Environment::Production;
    std::optional<LoginInfo> loginInfo;
    int retryCount = 0;
    RequestContentType requestContentType = RequestContentType::Json;
    double DiffSecondWithServer = 0;
    double timeSendScore = 0;
    double timePlay = 0;
    bool isTest = false;
    bool isAllowTracking_ = false;
    bool isNewUser_ = false;
    std::string userId_;
    bool enableLogError = false;
    int timeCount_ = 0;
    std::map<std::string, EventType> eventTypes_;
    double fixedAccumulator_ = 0;
    bool reloginRunning_ = false;
    bool loginScheduled_ = false;
    bool loginInFlight_ = false;
    int loginFailures_ = 0;
    int failuresBeforeLogin_ = 0;
    // True once a main-thread request was answered with success under the current token.
    bool sessionConfirmed_ = false;
    double lastLoginAt_ = -1e9;  // game time of the last login that started a session
    double nextLoginAt_ = 0;     // no attempt before this game time (back-off)
    bool quitDone_ = false;
    SDKVersion sdkVersion;
    AppInfo appInfo;
    std::function<std::string()> GetAdjustIdFunc;
    std::function<void(std::function<void(const std::string&)>)> GetAdjustIdFunc2;
    int retryAdjustNum = 5;
    int retryAdjustCount = 0;
    int adjustInvokeTime = 30;
    std::string vornId;

    std::shared_ptr<SessionState> session_;
    std::unique_ptr<BackgroundExecutor> executor_;
    std::unique_ptr<BackgroundExecutor> fileWriter_;
    // Delivery state of the main thread.
    uint64_t seenSendResults_ = 0;
    bool backingOff_ = false;
    bool probing_ = false;
    double retryAt_ = 0;
    double keepEventsInterval_ = kKeepEventsIntervalSeconds;
    double lastKept_ = 0;
    uint64_t keptChanges_ = 0;
};

class VornCore : public VornCoreBase, public engine::SingleInstance<VornCore> {
public:
    VornCore();
    // The current core; when none exists, a stand-by core ("Vorn Decoy") is made and an error logged.
    static VornCore& Instance();

    LoginInfo GetLoginInfo(const std::string& appId) override { return LoginInfo(appId, 1); }
    using VornCoreBase::GetLoginInfo;
    void OnCreated() override;
    void OnPhysicsStep(double fixedStep) override { VornCoreBase::OnPhysicsStep(fixedStep); }
    std::shared_ptr<IVornRequestResolver> GetRequestResolver() override { return requestResolver; }
    std::shared_ptr<IVornResponseResolver> GetResponseResolver() override { return responseResolverImpl; }
    bool IsDecoy() const { return isDecoy; }
    // False when this core was a second real core and is being destroyed.
    bool IsActiveCore() const { return activeCore_; }

protected:
    bool KeepsQueuesOnDisk() const override { return !isDecoy && activeCore_ && VornCoreBase::KeepsQueuesOnDisk(); }

private:
    std::shared_ptr<IVornRequestResolver> requestResolver;
    std::shared_ptr<IVornResponseResolver> responseResolverImpl;
    bool isDecoy = false;
    bool activeCore_ = false;
    using CoreSlot = engine::SingleInstance<VornCore>;
};

// ---- The main-thread sender ----

template <class T>
engine::Routine VornCoreBase::SendRequest(RequestInfo requestInfo, SuccessCallback<T> successCallback,
                                          ErrorCallback errorCallback, bool forceAuthen) {
    int64_t refusal = 0;
    const char* reason = "";
    try {
        if (!platform::Network::IsReachable()) {
            refusal = ErrorCode::NoNetwork;
            reason = "Network is not available";
        } else if (forceAuthen && !IsLoggedIn()) {
            refusal = ErrorCode::NotLoggedIn;
            reason = "Vorn is not Init";
        }
    } catch (const std::exception& e) {
        LogException(e);
        co_return;
    }
    if (refusal == ErrorCode::NotLoggedIn && IsLoginPending()) {
        // A login is on its way (a token was just refused): the request waits for it instead of
        // failing, as the requests refused with that token do.
        auto settled = [this] { return !IsLoginPending(); };
        co_await engine::Until(settled);
        if (IsLoggedIn()) refusal = 0;
    }
    if (refusal != 0) {
        // The error action never runs inside the call that started the request.
        co_await engine::NextFrame();
        InvokeErrorCallback(requestInfo, refusal, reason, errorCallback);
        co_return;
    }
    requestInfo.SetTimeout(requestTimeOut);
    const bool isLogin = requestInfo.GetApiUrl() == DomainHelper::GetLoginUrl();
    for (int attempt = 0;; ++attempt) {
        const std::string token = GetAccessToken();
        const bool confirmedAtSend = sessionConfirmed_;
        auto transfer = platform::HttpTransfer::Start(requestInfo.ToWebRequest(token));
        auto finished = [t = transfer.get()] { return t->Poll(); };
        co_await engine::Until(finished);
        const platform::HttpResponse& response = transfer->response();
        const bool refused = !isLogin && response.status == 401 && !response.connectionFailed && !response.transferFailed;
        if (refused) {
            // Every request refused at the same time waits for the one login this starts and then
            // goes again once with the new token; a second refusal is reported.
            OnRefusedToken(token, confirmedAtSend);
            if (attempt == 0) {
                auto settled = [this] { return !IsLoginPending(); };
                co_await engine::Until(settled);
                if (IsLoggedIn()) continue;
            }
        }
        const bool success = response.status > 0 && response.status < 400 && !response.connectionFailed && !response.transferFailed;
        if (success && !isLogin && !token.empty() && token == GetAccessToken()) sessionConfirmed_ = true;
        if (success && successCallback && response.body.size() >= kLargeAnswerBytes) {
            // A large answer is decoded on a worker while the frames go on; the actions still run here.
            ResponseResolver* resolver = responseResolver.get();
            auto decoding = std::async(std::launch::async, [resolver, &response] {
                return VornSerializer::Deserialize<T>(response.body, *resolver);
            });
            auto decoded = [&decoding] { return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
            co_await engine::Until(decoded);
            HandleAnswer<T>(requestInfo, response, successCallback, errorCallback, &decoding);
            co_return;
        }
        HandleAnswer<T>(requestInfo, response, successCallback, errorCallback);
        co_return;
    }
}

template <class T>
void VornCoreBase::HandleAnswer(const RequestInfo& requestInfo, const platform::HttpResponse& response,
                                const SuccessCallback<T>& successCallback, const ErrorCallback& errorCallback,
                                std::future<std::optional<T>>* decoded) {
    try {
        LogRequestInfo(requestInfo, response.status);
        const bool answered = response.status > 0 && !response.connectionFailed;
        if (answered && !response.transferFailed && response.status < 400) {
            if (!successCallback) return;
            successCallback(decoded ? decoded->get() : VornSerializer::Deserialize<T>(response.body, *responseResolver));
            return;
        }
        if (!answered) {
            InvokeErrorCallback(requestInfo, ErrorCode::ConnectionError, "Connection Error", errorCallback);
            return;
        }
        HandleFailedAnswer(requestInfo, response, errorCallback);
    } catch (const std::exception& e) {
        try {
            InvokeErrorCallback(requestInfo, ErrorCode::ClientFailure, DescribeFailure(e), errorCallback);
        } catch (const std::exception& again) {
            LogException(again);
        }
        LogException(e);
    } catch (...) {
        try {
            InvokeErrorCallback(requestInfo, ErrorCode::ClientFailure, "unknown error", errorCallback);
        } catch (...) {
        }
    }
}

}  // namespace vorn
