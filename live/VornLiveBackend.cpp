/*
 * Forwards the game's live requests to the SDK's static calls and translates types where the two
 * sides differ. Results come back through the callbacks passed in. The only state held is the
 * token of the config subscription, which ties the handler's life to this object.
 */
#include "live/VornLiveBackend.h"

#include "engine/Log.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"
#include "sdk/VornCore.h"
#include "sdk/VornUser.h"

namespace game {

namespace {
vorn::TaskQuestStatus ToSdk(TaskQuestStatus s) {
    switch (s) {
        case TaskQuestStatus::Start: return vorn::TaskQuestStatus::start;
        case TaskQuestStatus::CanBeDone: return vorn::TaskQuestStatus::candone;
        // Done leaves the switch and shares the final return, which also catches a value outside
        // the enum.
        case TaskQuestStatus::Done: break;
    }
    return vorn::TaskQuestStatus::done;
}
}  // namespace

VornLiveBackend::VornLiveBackend() = default;

VornLiveBackend::~VornLiveBackend() {
    // Ends the subscription with this object, so the SDK's static event does not go on calling a
    // handler whose owner is gone.
    if (configToken_) vorn::VornCoreBase::OnGetConfig.Unsubscribe(configToken_);
}

bool VornLiveBackend::IsLoggedIn() {
    const auto* core = vorn::VornCoreBase::GetInstance();
    // No core counts as not logged in.
    return core && core->IsLoggedIn();
}

void VornLiveBackend::ReLogIn(int environment) {
    auto* core = vorn::VornCoreBase::GetInstance();
    if (!core) return;
    // The environment is chosen before Init, so that the start already uses it. Only 1 selects
    // development; any other number means production.
    core->SetEnvironment(environment == 1 ? vorn::Environment::Development : vorn::Environment::Production);
    core->Init();
}

void VornLiveBackend::GetUtcTime(std::function<void(double)> onTime) {
    // The empty second argument means a failure is not reported here: a caller must not count on
    // onTime being called.
    vorn::VornTime::GetUTCTime([onTime](const vorn::UtcTime& t) { onTime(t.epochSeconds()); }, {});
}

void VornLiveBackend::OnConfig(std::function<void(int, const std::string&)> handler) {
    // One handler at a time: a second call replaces the first, whose token would otherwise be lost
    // and could no longer be unsubscribed.
    if (configToken_) vorn::VornCoreBase::OnGetConfig.Unsubscribe(configToken_);
    configToken_ = vorn::VornCoreBase::OnGetConfig.Subscribe([handler](const vorn::ConfigResponse& r) {
        handler(static_cast<int>(r.environment), r.data);
    });
}

void VornLiveBackend::GetActiveEvents(double ratingPoint, std::function<void(const Events&)> onEvents) {
    vorn::VornEventTimeline::GetActiveEventsData(ratingPoint, std::move(onEvents), {});
}

void VornLiveBackend::GetFinishEvents(std::function<void(const Finishes&)> onFinishes) {
    vorn::VornEventTimeline::GetFinishEvents(std::move(onFinishes), {});
}

void VornLiveBackend::UpdateScoreAndGetLeaderboard(const std::string& eventId, int score, std::function<void(const Rows&)> onRows) {
    vorn::VornEventTimeline::UpdateScoreAndGetLeaderBoard(eventId, score, std::move(onRows), {});
}

void VornLiveBackend::UpdateScore(const std::string& eventId, int score) { vorn::VornEventTimeline::UpdateScore(eventId, score); }

void VornLiveBackend::ClaimReward(const std::string& eventId, std::function<void()> onSuccess, std::function<void()> onFail) {
    // Without a core the SDK would never answer, and the claim must not hang.
    if (!vorn::VornCoreBase::GetInstance()) {
        if (onFail) onFail();
        return;
    }
    vorn::VornEventTimeline::ClaimReward(eventId, std::move(onSuccess),
                                         [onFail](int64_t, const std::string&) {
                                             if (onFail) onFail();
                                         });
}

void VornLiveBackend::SetUserProperties(const std::vector<ProfileProperty>& properties) {
    std::vector<vorn::Property> list;
    // The key is converted by its number alone, so the game's keys must keep the same values as
    // the SDK's PropertyPreset.
    for (const auto& p : properties) list.push_back({static_cast<vorn::PropertyPreset>(p.key), vorn::OrderedJson(p.value)});
    vorn::VornUser::SetUserProperties(list);
}

void VornLiveBackend::FunnelLog(const std::string& funnelName, int priority, const std::string& actionName) {
    vorn::VornAnalytics::FunnelLog(funnelName, priority, actionName, "", "", "");
}

void VornLiveBackend::TaskQuestLog(const std::string& targetLevel, const std::string& taskName, TaskQuestStatus status) {
    // The 0 and the empty strings fill SDK parameters that the game's interface does not offer.
    vorn::VornAnalytics::TaskQuestLog(targetLevel, taskName, 0, ToSdk(status), "", "", "");
}

void VornLiveBackend::LevelLogStart(const std::string& level) {
    vorn::VornAnalytics::LevelLog(level, vorn::LevelTrackingStatus::start, "", "", "");
}

void VornLiveBackend::RedeemGiftCode(const std::string& code, std::function<void(const std::string&)> onSuccess,
                                     std::function<void(const std::string&)> onError) {
    vorn::ValidatorGiftCode::RedeemGiftCode(code, std::move(onSuccess), std::move(onError));
}

}  // namespace game
