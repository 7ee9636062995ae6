#pragma once
// What the lower folders ask of the live events, the backend facade, the account, attribution and
// local notifications. The live folder installs each in its registration.
#include "foundation/services/Seam.h"
#include "records/Pack.h"

#include <functional>
#include <string>

namespace game {

enum class TaskQuestStatus { Start, CanBeDone, Done };

// The game's facade over its backend.
struct IAPIController {
    virtual ~IAPIController() = default;
    // The data load's step: wait for the backend's login, then read the server time.
    virtual void Init() { NotAvailable("IAPIController::Init"); }
    virtual void FunnelLog(const std::string& /*funnelName*/, int /*priority*/, const std::string& /*action*/,
                           const std::string& /*group*/, const std::string& /*subGroup*/,
                           const std::string& /*userType*/) {
        NotAvailable("IAPIController::FunnelLog");
    }
    virtual void TrackTask(const std::string& /*task*/, TaskQuestStatus /*status*/) {
        NotAvailable("IAPIController::TrackTask");
    }
    virtual bool IsLoadedLBData() { return NotAvailable("IAPIController::IsLoadedLBData", false); }
    virtual std::string ScoreType() { return NotAvailable("IAPIController::ScoreType", std::string()); }
    // Adds to the running ranking event's score (an order's tokens, a ranking token on the board).
    virtual void PostScore(int /*delta*/) { NotAvailable("IAPIController::PostScore"); }
    virtual void GetListEventRanking(bool /*now*/) { NotAvailable("IAPIController::GetListEventRanking"); }
    // Redeems a gift code at the backend: its pack on success, the backend's or the transport's
    // message otherwise.
    virtual void RedeemGiftCode(const std::string& /*code*/, std::function<void(const Pack&)> /*onSuccess*/,
                                std::function<void(const std::string&)> onError) {
        NotAvailable("IAPIController::RedeemGiftCode");
        if (onError) onError("not available");
    }
};

// Live events.
struct ILiveopsController {
    virtual ~ILiveopsController() = default;
    // The data load's step: read the live-operations configuration.
    virtual void Init() { NotAvailable("ILiveopsController::Init"); }
    // Re-reads which events run now (the main screen's Play).
    virtual void CheckEvent() { NotAvailable("ILiveopsController::CheckEvent"); }
    virtual bool IsInAchievementEvent() { return NotAvailable("ILiveopsController::IsInAchievementEvent", false); }
    virtual void OnAddAchievementDataValue(int /*missionId*/, int /*amount*/) {
        NotAvailable("ILiveopsController::OnAddAchievementDataValue");
    }
    // The running collect event's drop chances (percent, 0 without an event) and its item.
    virtual int CollectSpawnPercent() { return NotAvailable("ILiveopsController::CollectSpawnPercent", 0); }
    virtual int CollectMergePercent() { return NotAvailable("ILiveopsController::CollectMergePercent", 0); }
    virtual std::string CollectItem() { return NotAvailable("ILiveopsController::CollectItem", std::string()); }
    // Which weekly events run now (the board shows their first-sight tutorials and tokens; LB is
    // the ranking event).
    virtual bool IsInCollectEvent() { return NotAvailable("ILiveopsController::IsInCollectEvent", false); }
    virtual bool IsInRushEvent() { return NotAvailable("ILiveopsController::IsInRushEvent", false); }
    virtual bool IsInLBEvent() { return NotAvailable("ILiveopsController::IsInLBEvent", false); }
    // Whether the rush reward was claimed (no rush: over).
    virtual bool IsEndRush() { return NotAvailable("ILiveopsController::IsEndRush", true); }
    // A collect token used on the board adds event points.
    virtual void AddCollectPoints(int /*amount*/) { NotAvailable("ILiveopsController::AddCollectPoints"); }
    // The main screen's event popups: the start popups of the running events, and the end popups.
    virtual void ShowEventPopups(int /*index*/) { NotAvailable("ILiveopsController::ShowEventPopups"); }
    virtual bool CanShowEndLeaderboard() { return NotAvailable("ILiveopsController::CanShowEndLeaderboard", false); }
    virtual void ShowEventEndPopups() { NotAvailable("ILiveopsController::ShowEventEndPopups"); }
    // The event buttons (the event tutorials press them): the collect panel; the ranking and rush
    // panels while they run (the no-connection panel offline), their teasers the day before.
    virtual void OnClickEventCollectBtn() { NotAvailable("ILiveopsController::OnClickEventCollectBtn"); }
    virtual void OnClickEventLBBtn() { NotAvailable("ILiveopsController::OnClickEventLBBtn"); }
    virtual void OnClickEventRushBtn() { NotAvailable("ILiveopsController::OnClickEventRushBtn"); }
    // Rush points an order posted and sends flying to the rush card; the card counts them as
    // they land, not before.
    virtual void AddRushPointsInFlight(int /*points*/) { NotAvailable("ILiveopsController::AddRushPointsInFlight"); }
    virtual void OnRushPointsLanded(int /*points*/) { NotAvailable("ILiveopsController::OnRushPointsLanded"); }
    // The developer switches: the event's progress starts again.
    virtual void ResetCollectProgress() { NotAvailable("ILiveopsController::ResetCollectProgress"); }
    virtual void ResetAchievementProgress() { NotAvailable("ILiveopsController::ResetAchievementProgress"); }
};

// Attribution events.
struct IAdjustTrackingController {
    virtual ~IAdjustTrackingController() = default;
    virtual void TrackCompleteTUT(const std::string& /*level*/) { NotAvailable("IAdjustTrackingController::TrackCompleteTUT"); }
    // Level milestones of the level-up.
    virtual void TrackCompleteLevel(int /*level*/) { NotAvailable("IAdjustTrackingController::TrackCompleteLevel"); }
    virtual void TrackStartLevel7() { NotAvailable("IAdjustTrackingController::TrackStartLevel7"); }
    virtual void TrackStartLevel8() { NotAvailable("IAdjustTrackingController::TrackStartLevel8"); }
    virtual void TrackStartLevel9() { NotAvailable("IAdjustTrackingController::TrackStartLevel9"); }
    virtual void TrackCompleteLevel11() { NotAvailable("IAdjustTrackingController::TrackCompleteLevel11"); }
    virtual void TrackCompleteLevel15() { NotAvailable("IAdjustTrackingController::TrackCompleteLevel15"); }
    virtual void TrackCompleteLevel18() { NotAvailable("IAdjustTrackingController::TrackCompleteLevel18"); }
    // The first store purchase, with the player's level.
    virtual void TrackFirstIAPbyLevel(int /*level*/) { NotAvailable("IAdjustTrackingController::TrackFirstIAPbyLevel"); }
    // The fifth and the tenth full-screen advert of the install, with the player's level.
    virtual void TrackAdsFull5(int /*level*/) { NotAvailable("IAdjustTrackingController::TrackAdsFull5"); }
    virtual void TrackAdsFull10(int /*level*/) { NotAvailable("IAdjustTrackingController::TrackAdsFull10"); }
};

// Local notifications the board reschedules.
struct INotifications {
    virtual ~INotifications() = default;
    virtual void RescheduleRecharged() { NotAvailable("INotifications::RescheduleRecharged"); }   // a generator's charges changed
    virtual void RescheduleEnergyFull() { NotAvailable("INotifications::RescheduleEnergyFull"); }  // on pause, resume and quit of the board
};

// The player's account.
struct IAccount {
    virtual ~IAccount() = default;
    virtual bool IsLoggedIn() { return NotAvailable("IAccount::IsLoggedIn", false); }
    // Signed in with Facebook (the settings panel's signed-in mark; Apple is the "LoginApple" key).
    virtual bool IsLoggedInFacebook() { return NotAvailable("IAccount::IsLoggedInFacebook", false); }
    // The account panels the settings panel opens (after it has started closing).
    virtual void OpenLoginPanel() { NotAvailable("IAccount::OpenLoginPanel"); }
    virtual void OpenLogOutPanel() { NotAvailable("IAccount::OpenLogOutPanel"); }
    virtual void OpenDeleteAccountPanel() { NotAvailable("IAccount::OpenDeleteAccountPanel"); }
    virtual void OpenProfilePanel() { NotAvailable("IAccount::OpenProfilePanel"); }
};

}  // namespace game
