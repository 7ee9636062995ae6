#include "sdk/VornCore.h"

#include "engine/JsonText.h"
#include "engine/SceneManager.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornDuration.h"

#include <fmt/format.h>

namespace vorn {

// ---- VornCoreBase ----

VornCoreBase::VornCoreBase()
    : session_(std::make_shared<SessionState>()),
      executor_(std::make_unique<BackgroundExecutor>(1)),
      fileWriter_(std::make_unique<BackgroundExecutor>(1)) {}

VornCoreBase::~VornCoreBase() = default;

VornCoreBase* VornCoreBase::GetInstance() { return Instance(); }

void VornCoreBase::OnCreated() {
    StartRoutine(IECountTime());
    eventTypes_ = VornAnalytics::InitEventType();
    TakeOverInstance();
    responseResolver = std::make_unique<ResponseResolver>(GetResponseResolver());
    DomainHelper::SetDomain(environment);
    // Before any event can be queued or the file written again in this run.
    LoadPendingEvents();
    LoadDurationTrackers();
    // Every completed scene load is counted; the subscription ends with this core.
    sceneLoadedListener_ = engine::SceneManager::AddSceneLoadedListener([this](const std::string& name) { OnSceneLoaded(name); });
}

void VornCoreBase::OnStarted() {}

void VornCoreBase::Update() {
    session_->RunMainThreadJobs();
    TickDelivery();
    fixedAccumulator_ += engine::Engine::Get().deltaTime();
    while (fixedAccumulator_ + 1e-9 >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        OnPhysicsStep(kFixedStep);
    }
}

void VornCoreBase::OnPhysicsStep(double fixedStep) {
    timeSendScore += fixedStep;
    if (Constants::DelaySendTimePlay() <= 0) return;
    timePlay += fixedStep;
    if (timePlay >= Constants::DelaySendTimePlay()) {
        ReportTimePlay(timePlay);
        timePlay = 0;
    }
}

void VornCoreBase::OnDestroy() {
    if (sceneLoadedListener_ != 0) engine::SceneManager::RemoveSceneLoadedListener(std::exchange(sceneLoadedListener_, 0));
    // No worker outlives the core. Batches get a short grace to finish; after it, transfers still
    // running are aborted and their events go back to the queue, which is then kept for the next
    // start (a quit never hangs on a silent network). A batch the backend stored but could not
    // answer in time comes again and is dropped there by its events' ids.
    // The trackers are saved even when the game never called OnQuit.
    if (TracksDurations() && !quitDone_) {
        quitDone_ = true;
        for (VornDuration* tracker : AllDurationTrackersInLoadOrder()) tracker->OnQuit();
        SaveSettingsStore();
    }
    executor_->WaitIdleFor(kQuitGraceSeconds);
    session_->stopping.store(true);
    executor_->Shutdown();
    if (KeepsQueuesOnDisk()) SavePendingEvents();
    fileWriter_->Shutdown();
    ReleaseInstance();
}


void VornCoreBase::OnSceneLoaded(const std::string& sceneName) {
    try {
        Log("scene loaded " + sceneName);
        ReportSceneActive(sceneName);
    } catch (...) {
        // A failing counter event never disturbs the scene load.
    }
}

void VornCoreBase::SetEnvironment(Environment env) {
    environment = env;
    DomainHelper::SetDomain(env);
}

LoginInfo& VornCoreBase::GetLoginInfo() {
    if (!loginInfo) loginInfo = GetLoginInfo(appId);
    return *loginInfo;
}

void VornCoreBase::Log(const std::string& message) const {
    if (logRuntime) engine::Log().info("{}", message);
}
void VornCoreBase::LogError(const std::string& message) const {
    if (logRuntime) engine::Log().error("{}", message);
}
void VornCoreBase::LogWarning(const std::string& message) const {
    if (logRuntime) engine::Log().warn("{}", message);
}
void VornCoreBase::LogException(const std::exception& exception) const {
    if (logRuntime) engine::Log().error("exception: {}", DescribeFailure(exception));
}

void VornCoreBase::LogRequestInfo(const RequestInfo& requestInfo, long responseCode) const {
    if (!logRuntime) return;
    Log(fmt::format("{0}: {1} send {2} bytes \n{3}", MaskUrlForLog(requestInfo.GetApiUrl()), responseCode,
                    requestInfo.bodyRaw.size(), MaskBodyForLog(requestInfo.GetDataString())));
}

engine::Routine VornCoreBase::IECountTime() {
    while (true) {
        co_await engine::WaitRealtime(1.0);
        ++timeCount_;
    }
}

engine::Routine VornCoreBase::DelayedCall(double seconds, std::function<void()> action) {
    co_await engine::WaitSeconds(seconds);
    action();
}

void VornCoreBase::InvokeAfter(double seconds, std::function<void()> action) {
    StartRoutine(DelayedCall(seconds, std::move(action)));
}

void VornCoreBase::InvokeErrorCallback(const RequestInfo& requestInfo, int64_t statusCode, const std::string& error,
                                       const ErrorCallback& errorCallback) {
    if (OnApiError.HasSubscribers()) OnApiError.Raise(MaskUrlForLog(requestInfo.GetApiUrl()), statusCode, error);
    if (errorCallback) errorCallback(statusCode, error);
}

std::string VornCoreBase::WebClientError(const platform::HttpResponse& response) {
    if (!response.error.empty()) return response.error;
    std::string text = "HTTP/1.1 " + std::to_string(response.status);
    if (!response.reasonPhrase.empty()) text += " " + response.reasonPhrase;
    return text;
}

void VornCoreBase::HandleFailedAnswer(const RequestInfo& requestInfo, const platform::HttpResponse& response,
                                      const ErrorCallback& errorCallback) {
    std::optional<ErrorMessage> errorMessage;
    try {
        errorMessage = VornSerializer::Deserialize<ErrorMessage>(response.body, *responseResolver);
    } catch (...) {
        errorMessage.reset();
    }
    const int64_t status = response.status;
    if (status == 401) {
        // The session side was settled by the sender (a new login, the request sent again); a
        // refused login request is a failed login, whose handler schedules the next attempt.
        if (requestInfo.GetApiUrl() == DomainHelper::GetLoginUrl()) ClearToken();
        InvokeErrorCallback(requestInfo, ErrorCode::Unauthorized, "Unauthorized", errorCallback);
        return;
    }
    if (status == ErrorCode::Maintenance) {
        const std::string message = errorMessage ? errorMessage->Message : "";
        ClearToken();
        OnMaintain.Raise(message);
        InvokeErrorCallback(requestInfo, ErrorCode::Maintenance, message, errorCallback);
        return;
    }
    const std::string description = WebClientError(response);
    try {
        // The caller gets the backend's message; the log only the status (the message is the
        // backend's text and may quote what was sent).
        InvokeErrorCallback(requestInfo, status, errorMessage ? errorMessage->Message : description, errorCallback);
        LogError(fmt::format("request failed with status {}", status));
    } catch (const std::exception& e) {
        InvokeErrorCallback(requestInfo, status, DescribeFailure(e), errorCallback);
        LogError(fmt::format("request failed with status {}", status));
    }
}

SendOutcome VornCoreBase::SendRequestAsync(RequestInfo& requestInfo, const std::function<void()>& errorCallback) {
    return SendRequestAsync(session_, requestInfo, errorCallback);
}

SendOutcome VornCoreBase::SendRequestAsync(const std::shared_ptr<SessionState>& session, RequestInfo& requestInfo,
                                           const std::function<void()>& errorCallback) {
    const bool logOn = session->logRuntime.load();
    try {
        const std::string token = session->Token();
        if (token.empty()) {
            // OnApiError's subscribers may touch game state: it is raised on the main thread.
            session->PostToMainThread([url = requestInfo.GetApiUrl()] {
                if (OnApiError.HasSubscribers()) OnApiError.Raise(MaskUrlForLog(url), ErrorCode::Unauthorized, "Not Logged");
            });
            if (errorCallback) errorCallback();
            // The session was lost (or never made): ask for a login instead of waiting for a
            // trigger that may never come.
            session->RequestRelogin();
            return SendOutcome::NeedsSession;
        }
        requestInfo.SetTimeout(session->requestTimeOut.load());
        platform::HttpRequest request = requestInfo.ToClientRequest(token);
        request.timeoutSeconds = session->backgroundTimeout.load();
        const platform::HttpResponse response = platform::HttpPerform(request, &session->stopping);
        if (logOn)
            engine::Log().info("{0}: {1} send {2} bytes \n{3}", MaskUrlForLog(requestInfo.GetApiUrl()), response.status,
                               requestInfo.bodyRaw.size(), MaskBodyForLog(requestInfo.GetDataString()));
        const bool answered = response.status > 0 && !response.connectionFailed && !response.transferFailed;
        if (answered && response.status >= 200 && response.status <= 299) {
            if (requestInfo.callback) requestInfo.callback(response.body);
            return SendOutcome::Accepted;
        }
        if (answered && response.status == 401) {
            // The events are still good; only the token was refused. They go back first, then the
            // re-login is asked for, so the login's flush finds them.
            if (errorCallback) errorCallback();
            session->RequestRelogin();
            return SendOutcome::NeedsSession;
        }
        // The status only: the reason phrase and the client's error text come from outside.
        if (logOn) engine::Log().error("background request failed: {}", answered ? std::to_string(response.status) : std::string("no answer"));
        if (errorCallback) errorCallback();
    } catch (const std::exception& e) {
        if (errorCallback) errorCallback();
        if (logOn) engine::Log().error("exception: {}", DescribeFailure(e));
    }
    return SendOutcome::Failed;
}

// ---- VornCore ----

VornCore::VornCore()
    : requestResolver(std::make_shared<VornRequestResolver>()), responseResolverImpl(std::make_shared<JsonResonseResolver>()) {}

VornCore& VornCore::Instance() {
    if (auto* core = CoreSlot::Instance()) return *core;
    engine::Log().error("Vorn is NOT set up!!! Please drag VornObject to the scene and fill in appId");
    auto* object = engine::GameObject::Create("Vorn Decoy");
    auto* decoy = object->AddComponent<VornCore>();
    decoy->isDecoy = true;
    return *decoy;
}

void VornCore::OnCreated() {
    if (auto* existing = CoreSlot::Instance(); existing && existing != this) {
        if (!existing->isDecoy) {
            engine::Engine::Get().Destroy(&gameObject());
            return;
        }
        existing->activeCore_ = false;
        TakeQueuedEventsFrom(*existing);
        engine::Engine::Get().Destroy(&existing->gameObject());
    }
    CoreSlot::TakeOverInstance();
    activeCore_ = true;
    auto* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().DontDestroyOnLoad(root);
    SetRequestContentType(RequestContentType::Json);
    VornCoreBase::OnCreated();
}

}  // namespace vorn

namespace vorn {

void VornCoreBase::ReportTimePlay(double seconds) { VornAnalytics::TimePlayRealTimeLog(seconds); }

void VornCoreBase::ReportSceneActive(const std::string& sceneName) {
    VornAnalytics::CounterLog({CounterItem{sceneName, 1}}, "scene_active", "", "", "", "");
}

}  // namespace vorn
