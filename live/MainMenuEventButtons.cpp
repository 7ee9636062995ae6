/*
 * Keeps the four event buttons in step with the LiveopsController, which owns the schedule and the
 * event state. CheckEvent copies that state into the isIn... flags, chooses buttons and texts and
 * ends with the dots; UpdateCountdowns then rewrites the time texts and hides a button when its
 * time has passed. The flags really mean that a countdown is running: an event the player has
 * completed has its flag cleared so the next tick does not overwrite the completed text. OnEnable
 * starts the routine that calls both in that order, and OnDisable stops it.
 */
#include "live/MainMenuEventButtons.h"

#include "engine/Localization.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "live/APIController.h"
#include "live/LiveopsController.h"

namespace game {

using engine::GameObject;

namespace {
// Set by OnEnable and cleared only by OnDestroy, so a disabled screen is still the current one.
MainMenuEventButtons* gCurrent = nullptr;

// A handle without an object is skipped, so callers need no check of their own; SetText and
// ShowParent do the same.
void Show(const engine::Handle<GameObject>& go, bool on) {
    if (auto* g = go.Get()) g->SetActive(on);
}

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* text = t.Get()) text->text = s;
}

// Toggles the object around the text, so whatever sits beside the number goes with it.
void ShowParent(const engine::Handle<engine::ui::Text>& t, bool on) {
    if (auto* text = t.Get())
        if (auto* parent = text->gameObject().parent()) parent->SetActive(on);
}

// Whether the points reach the step the player is on; past the last step there is nothing to
// claim.
bool ReachesStep(int point, int index, const std::vector<RewardsThreshold>& steps) {
    // The index is checked before the cast, as a negative one would turn into a huge size. With
    // steps at 10 and 30 points and index 1, 30 points pass and 29 do not; index 2 is past the end
    // and gives false.
    return index >= 0 && index < static_cast<int>(steps.size()) && point >= steps[static_cast<size_t>(index)].Point;
}

// Seconds left truncated toward zero, so the last half second still shows 00:00.
int SecondsLeft(double end, double now) { return static_cast<int>(end - now); }
}  // namespace

MainMenuEventButtons* MainMenuEventButtons::Current() { return gCurrent; }

void MainMenuEventButtons::CheckEvent() {
    auto* live = LiveopsController::Current();
    auto* dc = DataController::Instance();
    if (!live || !dc) return;
    auto* api = APIController::Current();
    const auto& data = dc->LiveopsData();
    isInCollectEvent = live->IsInCollectEvent();
    isInLBEvent = live->IsInLBEvent();
    isInRushEvent = live->IsInRushEvent();
    isInAchievementEvent = live->IsInAchievementEvent();
    const bool endCollect = live->IsEndCollect();
    const bool endAchievement = live->IsEndAchievement();
    Show(goBtnEventCollect, isInCollectEvent && !endCollect);
    Show(goBtnEventLB, isInLBEvent);
    Show(goBtnEventRush, isInRushEvent);
    Show(goBtnEventAchievement, isInAchievementEvent && !endAchievement);

    // Ranking and rush both read their rank from this one running board, and has_value must hold
    // before it is dereferenced below.
    const bool loaded = api && api->IsLoadedLBData() && api->LeaderboardRunningData.has_value();
    const std::string coming = engine::Localization::GetText(kComingKey, kComingText);
    const std::string completed = engine::Localization::GetText(kCompletedKey, kCompletedText);
    // The teaser branch is also tried during the event while the board is not loaded, so
    // IsPreLeaderboard alone decides whether the teaser text appears.
    if (isInLBEvent && loaded) {
        ShowParent(txtLBTop, true);
        SetText(txtLBTop, std::to_string(api->LeaderboardRunningData->top));
    } else if (live->IsPreLeaderboard()) {
        Show(goBtnEventLB, true);
        SetText(txtEventLBTime, coming);
        ShowParent(txtLBTop, false);
    }
    if (isInRushEvent && loaded) {
        ShowParent(txtRushTop, true);
        SetText(txtRushTop, std::to_string(api->LeaderboardRunningData->top));
        // Clearing the flag stops the countdown, which would otherwise replace this text at the
        // next tick.
        if (data.IsEndRush) {
            SetText(txtEventRushTime, completed);
            isInRushEvent = false;
        }
    } else if (live->IsPreRush()) {
        Show(goBtnEventRush, true);
        SetText(txtEventRushTime, coming);
        ShowParent(txtRushTop, false);
    }
    if (endCollect) {
        SetText(txtEventCollectTime, completed);
        isInCollectEvent = false;
    }
    if (endAchievement) {
        SetText(txtEventAchievementTime, completed);
        isInAchievementEvent = false;
    }
    // Has to come last: for a rush already finished it hides the button that was switched on
    // above.
    CheckEventNotif();
}

// Asks the controller for the running events instead of using this object's flags. Those are
// already cleared for a completed event, and its dot would then never be switched off. Outside an
// event the dot is left as it was.
void MainMenuEventButtons::CheckEventNotif() {
    auto* live = LiveopsController::Current();
    auto* dc = DataController::Instance();
    if (!live || !dc) return;
    const auto& data = dc->LiveopsData();
    if (live->IsInCollectEvent())
        Show(goEventCollectNotif, !live->IsEndCollect() &&
                                      ReachesStep(data.CollectPoint, data.CollectThreshold, live->eventCollectConfig.RewardThresholds));
    if (live->IsInRushEvent()) {
        Show(goEventRushNotif, !data.IsEndRush && data.LBPoint >= APIController::kRushTarget);
        Show(goBtnEventRush, !data.IsEndRush);
    }
    // Two things can light this dot: a finished mission not yet claimed, or enough points for the
    // current reward step.
    if (live->IsInAchievementEvent()) {
        const bool ended = live->IsEndAchievement();
        Show(goEventAchievementNotif,
             !ended && (live->CheckAchievementDone() ||
                        ReachesStep(data.AchievementPoint, data.AchievementThreshold,
                                    live->eventAchievementConfig.RewardThresholds)));
    }
}

// Without a data controller the button is hidden.
void MainMenuEventButtons::OnEndEventRush() {
    auto* dc = DataController::Instance();
    Show(goBtnEventRush, dc && !dc->LiveopsData().IsEndRush);
}

void MainMenuEventButtons::UpdateCountdowns() {
    auto* live = LiveopsController::Current();
    auto* dc = DataController::Instance();
    if (!live || !dc) return;
    // Collect and achievement end by the device's local clock. Both sides of each subtraction go
    // through Stamp, so they count from the same base.
    const double local = LiveopsController::Stamp(live->LocalNow());
    // The server events count on the device's UTC clock corrected by the server's offset.
    const double server = LiveopsController::Stamp(live->UtcNow()) + static_cast<double>(live->DiffTime());
    // Returns true only on the tick where the countdown runs out. It clears the flag through the
    // reference, so later ticks return at once and the end is reported once.
    auto tick = [](bool& running, double end, double now, const engine::Handle<engine::ui::Text>& text,
                   const engine::Handle<GameObject>& button) -> bool {
        if (!running) return false;
        // With an end at 1000, a now of 990 gives 10, 1000.4 still gives 0, and 1001 gives -1,
        // which hides the button.
        const int left = SecondsLeft(LiveopsController::Stamp(end), now);
        if (left >= 0) {
            SetText(text, ToolHelper::GetTextTime(left, false));
            return false;
        }
        running = false;
        Show(button, false);
        return true;
    };
    // tick stands first in the condition because it must run every second; the other tests only
    // decide whether its end queues a popup. A cheated or already completed event queues none.
    if (tick(isInCollectEvent, live->CollectEndTime, local, txtEventCollectTime, goBtnEventCollect) &&
        !live->IsCheatShowCollect && !live->IsEndCollect())
        live->IsShowEndCollect = true;
    if (tick(isInAchievementEvent, live->AchievementEndTime, local, txtEventAchievementTime, goBtnEventAchievement) &&
        !live->IsCheatShowAchievement && !live->IsEndAchievement())
        live->IsShowEndAchievement = true;
    // The result is dropped: the ranking's end sets no popup flag here.
    tick(isInLBEvent, live->LBEndTime, server, txtEventLBTime, goBtnEventLB);
    if (tick(isInRushEvent, live->RushEndTime, server, txtEventRushTime, goBtnEventRush) && !dc->LiveopsData().IsEndRush)
        live->IsShowEndRush = true;
}

// CheckEvent must precede the loop, since the flags start as false and tick ignores an event whose
// flag is off. The loop has no exit of its own and runs until OnDisable stops the routine.
engine::Routine MainMenuEventButtons::CountDown() {
    CheckEvent();
    while (true) {
        UpdateCountdowns();
        co_await engine::WaitSeconds(1);
    }
}

// The four click handlers only forward; the controller decides between panel and teaser.
void MainMenuEventButtons::OnClickEventCollectBtn() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventCollectBtn();
}
void MainMenuEventButtons::OnClickEventLBBtn() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventLBBtn();
}
void MainMenuEventButtons::OnClickEventRushBtn() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventRushBtn();
}
void MainMenuEventButtons::OnClickEventAchievementBtn() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventAchievementBtn();
}

// Each enable starts a fresh routine, so the event state is read again whenever the screen comes
// back.
void MainMenuEventButtons::OnEnable() {
    gCurrent = this;
    countdown_ = StartRoutine(CountDown());
}

// An id of 0 means no routine is running, which makes a second call harmless.
void MainMenuEventButtons::OnDisable() {
    if (countdown_) StopRoutine(countdown_);
    countdown_ = 0;
}

// Another instance may have become current in the meantime, and its registration must survive this
// one's end.
void MainMenuEventButtons::OnDestroy() {
    if (gCurrent == this) gCurrent = nullptr;
}

void RegisterMainMenuEventButtons() {
    using M = MainMenuEventButtons;
    // Fields and handlers are registered under these strings, so renaming a member does not change
    // the name that templates use.
    engine::Templates::Register<M>("MainMenuEventButtons")
        .Field("goBtnEventCollect", &M::goBtnEventCollect)
        .Field("goBtnEventLB", &M::goBtnEventLB)
        .Field("goBtnEventRush", &M::goBtnEventRush)
        .Field("goBtnEventAchievement", &M::goBtnEventAchievement)
        .Field("txtEventCollectTime", &M::txtEventCollectTime)
        .Field("txtEventLBTime", &M::txtEventLBTime)
        .Field("txtEventRushTime", &M::txtEventRushTime)
        .Field("txtEventAchievementTime", &M::txtEventAchievementTime)
        .Field("txtLBTop", &M::txtLBTop)
        .Field("txtRushTop", &M::txtRushTop)
        .Field("goEventCollectNotif", &M::goEventCollectNotif)
        .Field("goEventRushNotif", &M::goEventRushNotif)
        .Field("goEventAchievementNotif", &M::goEventAchievementNotif)
        .Method("OnClickEventCollectBtn", &M::OnClickEventCollectBtn)
        .Method("OnClickEventLBBtn", &M::OnClickEventLBBtn)
        .Method("OnClickEventRushBtn", &M::OnClickEventRushBtn)
        .Method("OnClickEventAchievementBtn", &M::OnClickEventAchievementBtn);
}

}  // namespace game
