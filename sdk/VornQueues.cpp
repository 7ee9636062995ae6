// Analytics event queues and batch sending.
#include "engine/Files.h"
#include "engine/JsonText.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"

namespace vorn {

void VornCoreBase::AddLogRequestToQueue(EventItem eventItem) {
    session_->requestQueue.Push(std::move(eventItem));
    if (IsLoggedIn()) SendEventQueue();
}

void VornCoreBase::AddLogRequestNowToQueue(EventItem eventItem) {
    session_->requestQueueSendNowBackgroundThread.Push(std::move(eventItem));
    if (IsLoggedIn()) SendEventQueueNow();
}

void VornCoreBase::SendEventQueue() {
    try {
        if (!platform::Network::IsReachable() || !isAllowTracking_) return;
        const size_t size = static_cast<size_t>(std::max(1, Constants::LogBatchSize()));
        // Only the batches full at this moment: a worker that fails fast puts its batch back while
        // this loop runs, and chasing those would spin the main thread for as long as sends fail.
        for (size_t batches = session_->requestQueue.Size() / size; batches > 0; --batches) {
            auto batch = session_->requestQueue.TakeUpTo(size);
            if (batch.empty()) continue;
            PostBatch(std::move(batch), false);
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void VornCoreBase::SendEventQueueNow() {
    try {
        if (!platform::Network::IsReachable() || !isAllowTracking_) return;
        auto batch = session_->requestQueueSendNowBackgroundThread.TakeAll();
        if (batch.empty()) return;
        PostBatch(std::move(batch), true);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void VornCoreBase::SendAllEventQueues() {
    auto now = session_->requestQueueSendNowBackgroundThread.TakeAll();
    auto batch = session_->requestQueue.TakeAll();
    if (now.empty() && batch.empty()) return;
    // One task sends the two requests in order: the send-now events first.
    auto session = session_;
    auto nowRequest = std::make_shared<std::optional<RequestInfo>>();
    auto batchRequest = std::make_shared<std::optional<RequestInfo>>();
    if (!now.empty()) {
        nowRequest->emplace(DomainHelper::GetLogEventUrl(), "POST");
        GetRequestResolver()->Resolve(**nowRequest, now);
    }
    if (!batch.empty()) {
        batchRequest->emplace(DomainHelper::GetLogEventUrl(), "POST");
        GetRequestResolver()->Resolve(**batchRequest, batch);
    }
    executor_->Post([session, now = std::move(now), batch = std::move(batch), nowRequest, batchRequest](bool cancelled) {
        if (cancelled) {
            session->requestQueueSendNowBackgroundThread.PushAll(now);
            session->requestQueue.PushAll(batch);
            return;
        }
        if (*nowRequest) SendEventBatchBackgroundThread(session, **nowRequest, now, true);
        if (*batchRequest) SendEventBatchBackgroundThread(session, **batchRequest, batch, false);
    });
}

void VornCoreBase::PostBatch(std::vector<EventItem> batch, bool sendNow) {
    // The URL and the body are made here on the main thread, so a worker never reads the hosts.
    auto request = std::make_shared<RequestInfo>(DomainHelper::GetLogEventUrl(), "POST");
    GetRequestResolver()->Resolve(*request, batch);
    auto session = session_;
    executor_->Post([session, request, batch = std::move(batch), sendNow](bool cancelled) {
        if (cancelled) {
            (sendNow ? session->requestQueueSendNowBackgroundThread : session->requestQueue).PushAll(batch);
            return;
        }
        SendEventBatchBackgroundThread(session, *request, batch, sendNow);
    });
}

void VornCoreBase::SendEventBatchBackgroundThread(const std::shared_ptr<SessionState>& session, RequestInfo& request,
                                                  const std::vector<EventItem>& batch, bool sendNow) {
    if (batch.empty()) return;
    auto& queue = sendNow ? session->requestQueueSendNowBackgroundThread : session->requestQueue;
    bool requeued = false;
    SendRequestAsync(session, request, [&] {
        if (requeued) return;
        requeued = true;
        queue.PushAll(batch);
    });
}

void VornCoreBase::OnPauseChanged(bool paused) {
    try {
        if (!IsLoggedIn()) return;
        if (paused) VornAnalytics::SessionTimeLog(isNewUser_);
        else OnResume();
        if (paused && platform::Network::IsReachable()) SendAllEventQueues();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Restarting the session timer belongs to the duration trackers.
void VornCoreBase::OnResume() {}

void VornCoreBase::OnPause() { VornAnalytics::SessionTimeLog(isNewUser_); }

void VornCoreBase::OnQuit() { VornAnalytics::SessionTimeLog(isNewUser_); }

// ---- Events kept across a quit ----

void VornCoreBase::SavePendingEvents() {
    const auto path = engine::Files::PersistentDataPath() / kPendingEventsFile;
    auto now = session_->requestQueueSendNowBackgroundThread.Snapshot();
    auto batch = session_->requestQueue.Snapshot();
    if (now.empty() && batch.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return;
    }
    OrderedJson file = OrderedJson::object();
    file["sendNow"] = OrderedJson::array();
    file["batch"] = OrderedJson::array();
    for (const auto& e : now) file["sendNow"].push_back(e.ToJson());
    for (const auto& e : batch) file["batch"].push_back(e.ToJson());
    if (!engine::Files::WriteAtomic(path, file.dump())) engine::Log().error("queued analytics events could not be kept");
}

void VornCoreBase::LoadPendingEvents() {
    if (!KeepsQueuesOnDisk()) return;
    const auto path = engine::Files::PersistentDataPath() / kPendingEventsFile;
    const auto text = engine::Files::ReadAll(path);
    if (!text) return;
    try {
        const Json file = engine::ParseJson(*text, kPendingEventsFile);
        std::vector<EventItem> now, batch;
        for (const auto& e : file.value("sendNow", Json::array())) now.push_back(EventItem::FromJson(e));
        for (const auto& e : file.value("batch", Json::array())) batch.push_back(EventItem::FromJson(e));
        session_->requestQueueSendNowBackgroundThread.PushFrontAll(std::move(now));
        session_->requestQueue.PushFrontAll(std::move(batch));
    } catch (const std::exception& e) {
        engine::Log().error("kept analytics events are unreadable and dropped: {}", e.what());
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void VornCoreBase::TakeQueuedEventsFrom(VornCoreBase& other) {
    session_->requestQueueSendNowBackgroundThread.PushFrontAll(other.session_->requestQueueSendNowBackgroundThread.TakeAll());
    session_->requestQueue.PushFrontAll(other.session_->requestQueue.TakeAll());
}

}  // namespace vorn
