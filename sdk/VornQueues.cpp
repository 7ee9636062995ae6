// Analytics event queues, batch sending with back-off, and the kept-events file.
#include "engine/Files.h"
#include "engine/Settings.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"
#include "sdk/VornDuration.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vorn {

void VornCoreBase::AddLogRequestToQueue(EventItem eventItem) {
    session_->requestQueue.Push(std::move(eventItem));
    session_->changes.fetch_add(1);
    if (IsLoggedIn()) SendEventQueue();
}

void VornCoreBase::AddLogRequestNowToQueue(EventItem eventItem) {
    session_->requestQueueSendNowBackgroundThread.Push(std::move(eventItem));
    session_->changes.fetch_add(1);
    if (IsLoggedIn()) SendEventQueueNow();
}

bool VornCoreBase::IsBackingOff() const { return session_->failedSends.load() > 0; }

void VornCoreBase::SendEventQueue() {
    try {
        if (!platform::Network::IsReachable() || !isAllowTracking_) return;
        // After a failed send only the retry timer sends (one batch at a time), not every new event.
        if (IsBackingOff()) return;
        const size_t size = static_cast<size_t>(std::max(1, Constants::LogBatchSize()));
        // Only the batches full at this moment: a worker that fails fast puts its batch back while
        // this loop runs, and chasing those would spin the main thread for as long as sends fail.
        for (size_t batches = session_->requestQueue.Size() / size; batches > 0; --batches) {
            auto batch = session_->requestQueue.TakeUpTo(size);
            if (batch.empty()) continue;
            PostBatch(std::move(batch), false, false);
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void VornCoreBase::SendEventQueueNow() {
    try {
        if (!platform::Network::IsReachable() || !isAllowTracking_) return;
        if (IsBackingOff()) return;
        // The whole queue, in requests of at most kMaxEventsPerRequest events.
        for (size_t chunks = (QueuedSendNowEvents() + kMaxEventsPerRequest - 1) / kMaxEventsPerRequest; chunks > 0; --chunks) {
            auto batch = session_->requestQueueSendNowBackgroundThread.TakeUpTo(kMaxEventsPerRequest);
            if (batch.empty()) break;
            PostBatch(std::move(batch), true, false);
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

RequestInfo VornCoreBase::MakeBatchRequest(const std::vector<EventItem>& batch) {
    // The URL and the body are made here on the main thread, so a worker never reads the hosts.
    RequestInfo request(DomainHelper::GetLogEventUrl(), "POST");
    GetRequestResolver()->Resolve(request, batch);
    return request;
}

void VornCoreBase::SendAllEventQueues() {
    // In requests of at most kMaxEventsPerRequest events, the send-now events first; one task
    // sends them in order and stops at the first failure (the rest go back to their queues).
    struct Chunk {
        RequestInfo request;
        uint64_t flight;
    };
    auto chunks = std::make_shared<std::vector<Chunk>>();
    for (bool sendNow : {true, false}) {
        auto& queue = sendNow ? session_->requestQueueSendNowBackgroundThread : session_->requestQueue;
        while (true) {
            auto batch = queue.TakeUpTo(kMaxEventsPerRequest);
            if (batch.empty()) break;
            RequestInfo request = MakeBatchRequest(batch);
            chunks->push_back({std::move(request), session_->BeginFlight(std::move(batch), sendNow)});
        }
    }
    if (chunks->empty()) return;
    auto session = session_;
    executor_->Post([session, chunks](bool cancelled) {
        bool failed = cancelled;
        for (auto& chunk : *chunks) {
            if (failed) session->ReturnFlight(chunk.flight);
            else failed = !SendFlight(session, chunk.request, chunk.flight);
        }
    });
}

void VornCoreBase::PostBatch(std::vector<EventItem> batch, bool sendNow, bool probe) {
    auto request = std::make_shared<RequestInfo>(MakeBatchRequest(batch));
    const uint64_t flight = session_->BeginFlight(std::move(batch), sendNow);
    auto session = session_;
    executor_->Post([session, request, flight, probe](bool cancelled) {
        // A batch still waiting when an earlier one failed waits for the retry timer instead of
        // failing as well.
        if (cancelled || (!probe && session->failedSends.load() > 0)) {
            session->ReturnFlight(flight);
            return;
        }
        SendFlight(session, *request, flight);
    });
}

bool VornCoreBase::SendFlight(const std::shared_ptr<SessionState>& session, RequestInfo& request, uint64_t flight) {
    const SendOutcome outcome = SendRequestAsync(session, request, [&] { session->ReturnFlight(flight); });
    switch (outcome) {
        case SendOutcome::Accepted:
            session->AcceptFlight(flight);
            session->RecordSendResult(true);
            return true;
        case SendOutcome::Failed:
            session->RecordSendResult(false);
            return false;
        case SendOutcome::NeedsSession:
            // Not the backend's fault: the events wait for the re-login's flush.
            session->sendResults.fetch_add(1);
            return false;
    }
    return false;
}

double VornCoreBase::RetryDelay(int failures) {
    static thread_local std::mt19937_64 jitter{std::random_device{}()};
    const int exponent = std::clamp(failures - 1, 0, 20);
    const double delay = std::min(kRetryMaxSeconds, kRetryBaseSeconds * std::ldexp(1.0, exponent));
    // Between half and all of the delay, so that many clients do not come back in step.
    return delay * std::uniform_real_distribution<double>(0.5, 1.0)(jitter);
}

void VornCoreBase::TickDelivery() {
    ReportDroppedEvents();
    const double now = engine::Engine::Get().unscaledTime();
    const uint64_t results = session_->sendResults.load();
    if (results != seenSendResults_) {
        seenSendResults_ = results;
        probing_ = false;
        if (const int failures = session_->failedSends.load(); failures > 0) {
            backingOff_ = true;
            retryAt_ = now + RetryDelay(failures);
        } else if (backingOff_) {
            // The backend accepts again: everything that waited goes out now.
            backingOff_ = false;
            if (IsLoggedIn()) {
                SendEventQueueNow();
                SendEventQueue();
            }
        }
    }
    if (backingOff_ && !probing_ && now >= retryAt_) SendRetryBatch();
    if (KeepsQueuesOnDisk() && now - lastKept_ >= keepEventsInterval_) {
        lastKept_ = now;
        if (session_->changes.load() != keptChanges_) KeepPendingEvents(false);
    }
}

void VornCoreBase::SendRetryBatch() {
    try {
        if (!IsLoggedIn() || !platform::Network::IsReachable() || !isAllowTracking_) return;
        const size_t size = static_cast<size_t>(std::max(1, Constants::LogBatchSize()));
        std::vector<EventItem> batch;
        bool sendNow = QueuedSendNowEvents() > 0;
        if (sendNow) batch = session_->requestQueueSendNowBackgroundThread.TakeUpTo(kMaxEventsPerRequest);
        else if (QueuedBatchEvents() >= size) batch = session_->requestQueue.TakeUpTo(size);
        if (batch.empty()) return;
        probing_ = true;
        PostBatch(std::move(batch), sendNow, true);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void VornCoreBase::OnPauseChanged(bool paused) {
    try {
        if (TracksDurations()) {
            for (VornDuration* tracker : {static_cast<VornDuration*>(&VornLevelDuration::GetInstance()),
                                          static_cast<VornDuration*>(&VornLevelMiniGameDuration::GetInstance()),
                                          static_cast<VornDuration*>(&VornTaskQuestDuration::GetInstance()),
                                          static_cast<VornDuration*>(&VornSessionTime::GetInstance()),
                                          static_cast<VornDuration*>(&DurationWatcher::GetInstance()),
                                          static_cast<VornDuration*>(&SingleDurationWatcher::GetInstance()),
                                          static_cast<VornDuration*>(&VornTotalTimePlay::GetInstance())})
                tracker->OnPauseChanged(paused);
        }
        if (IsLoggedIn()) {
            if (paused) VornAnalytics::SessionTimeLog(isNewUser_);
            else OnResume();
            // No batch goes out while the game runs without tracking allowed, but a pause sends
            // everything queued whatever the batch size or the switch.
            if (paused && platform::Network::IsReachable()) SendAllEventQueues();
        }
        // A paused app may be ended without another call: what waits is on disk before that.
        if (paused && KeepsQueuesOnDisk()) KeepPendingEvents(true);
        // The trackers wrote themselves into the settings store above; a kill after the pause
        // must find them in its file.
        if (paused && TracksDurations()) SaveSettingsStore();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void VornCoreBase::OnResume() {
    if (TracksDurations()) VornSessionTime::Restart();
}

void VornCoreBase::OnPause() { VornAnalytics::SessionTimeLog(isNewUser_); }

void VornCoreBase::OnQuit() {
    if (TracksDurations() && !quitDone_) {
        quitDone_ = true;
        for (VornDuration* tracker : {static_cast<VornDuration*>(&VornLevelDuration::GetInstance()),
                                      static_cast<VornDuration*>(&VornLevelMiniGameDuration::GetInstance()),
                                      static_cast<VornDuration*>(&VornTaskQuestDuration::GetInstance()),
                                      static_cast<VornDuration*>(&VornSessionTime::GetInstance()),
                                      static_cast<VornDuration*>(&DurationWatcher::GetInstance()),
                                      static_cast<VornDuration*>(&VornTotalTimePlay::GetInstance()),
                                      static_cast<VornDuration*>(&SingleDurationWatcher::GetInstance())})
            tracker->OnQuit();
    }
    VornAnalytics::SessionTimeLog(isNewUser_, true);
    if (TracksDurations()) SaveSettingsStore();
}

void VornCoreBase::SaveSettingsStore() const {
    if (!engine::Settings::Instance().Save()) LogError("the settings store could not be written");
}

void VornCoreBase::ReportDroppedEvents() {
    const size_t dropped = session_->requestQueue.TakeDroppedCount() + session_->requestQueueSendNowBackgroundThread.TakeDroppedCount();
    if (dropped == 0) return;
    droppedEvents_ += dropped;
    // One line per frame that dropped any, never one per event.
    engine::Log().warn("analytics queue full ({} events each): {} oldest events dropped, {} in this run",
                       SessionState::kMaxQueuedEvents, dropped, droppedEvents_);
}

void VornCoreBase::PostBackgroundRequest(RequestInfo request) {
    auto session = session_;
    auto shared = std::make_shared<RequestInfo>(std::move(request));
    executor_->Post([session, shared](bool cancelled) {
        if (!cancelled) SendRequestAsync(session, *shared, {});
    });
}

void VornCoreBase::OnExpectedPause() {
    VornTotalTimePlay::GetInstance().OnExpectedPause();
    VornSessionTime::GetInstance().OnExpectedPause();
}

void VornCoreBase::OnApplicationResume() {
    VornTotalTimePlay::GetInstance().OnApplicationResume();
    VornSessionTime::GetInstance().OnApplicationResume();
}

int VornCoreBase::GetTotalTimePlay() { return VornTotalTimePlay::GetTotalTimePlay(); }

void VornCoreBase::LoadDurationTrackers() {
    if (!TracksDurations()) return;
    for (VornDuration* tracker : AllDurationTrackersInLoadOrder()) tracker->OnLoadGame();
    sessionDurationProvider = [] { return VornSessionTime::GetDuration(); };
}

// ---- The kept-events file ----

namespace {

std::filesystem::path PendingEventsPath() { return engine::Files::PersistentDataPath() / VornCoreBase::kPendingEventsFile; }

void WritePendingEvents(const std::filesystem::path& path, const std::vector<EventItem>& now,
                        const std::vector<EventItem>& batch) {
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

}  // namespace

void VornCoreBase::KeepPendingEvents(bool wait) {
    keptChanges_ = session_->changes.load();
    // The file worker takes the snapshot as well as writing it, in order, so that a frame neither
    // copies the queues nor waits for the disk. A change after the count above is written again
    // by the next keep at the latest.
    auto task = [path = PendingEventsPath(), session = session_](bool) {
        std::vector<EventItem> now, batch;
        session->Pending(now, batch);
        WritePendingEvents(path, now, batch);
    };
    if (!fileWriter_->Post(std::move(task))) return;
    if (wait) fileWriter_->WaitIdleFor(kQuitGraceSeconds);
}

void VornCoreBase::SavePendingEvents() {
    fileWriter_->Shutdown();  // an earlier write finishes first
    std::vector<EventItem> now, batch;
    session_->Pending(now, batch);
    WritePendingEvents(PendingEventsPath(), now, batch);
}

void VornCoreBase::LoadPendingEvents() {
    if (!KeepsQueuesOnDisk()) return;
    const auto path = PendingEventsPath();
    const auto text = engine::Files::ReadAll(path);
    if (!text) return;
    // The file stays until the next write replaces it: its events leave it only once accepted.
    try {
        const Json file = ParseBounded(*text);
        if (!file.is_object()) throw std::runtime_error("not a JSON object");
        std::vector<EventItem> now, batch;
        for (const auto& e : file.value("sendNow", Json::array())) now.push_back(EventItem::FromJson(e));
        for (const auto& e : file.value("batch", Json::array())) batch.push_back(EventItem::FromJson(e));
        session_->requestQueueSendNowBackgroundThread.PushFrontAll(std::move(now));
        session_->requestQueue.PushFrontAll(std::move(batch));
        session_->changes.fetch_add(1);
    } catch (const std::exception& e) {
        engine::Log().error("kept analytics events are unreadable and dropped: {}", e.what());
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

void VornCoreBase::TakeQueuedEventsFrom(VornCoreBase& other) {
    session_->requestQueueSendNowBackgroundThread.PushFrontAll(other.session_->requestQueueSendNowBackgroundThread.TakeAll());
    session_->requestQueue.PushFrontAll(other.session_->requestQueue.TakeAll());
    session_->changes.fetch_add(1);
}

}  // namespace vorn
