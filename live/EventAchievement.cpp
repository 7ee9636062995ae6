/*
 * Runs the achievement event's screens: mission rows, the ladder of reward steps, the panel around
 * them and the small widget on the board. Progress lives in the player's record. Claiming a
 * mission adds its reward to AchievementPoint and marks its saved entry "-1"; claiming a step
 * grants that step's rewards and raises AchievementThreshold by one, without spending points. Both
 * claims lead to the panel's UpdateData, which refreshes rows, markers and bar, and the board
 * widget while a level is open. The panel's Start has to build the markers before that first
 * refresh.
 */
#include "live/EventAchievement.h"
#include "live/EventChest.h"
#include "live/EventLeaderboard.h"

#include "board/GamePlayController.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ToolHelper.h"
#include "live/EventCollect.h"
#include "live/LiveopsController.h"
#include "live/MainMenuEventButtons.h"
#include "progression/NewTaskUIController.h"
#include "progression/RewardPanelController.h"
#include "renovation/MainMenuState.h"

#include <algorithm>
#include <charconv>

namespace game {

using engine::GameObject;

namespace {
// Null while there is no data controller; callers test for it before they touch the progress.
LiveopsData* Progress() {
    auto* dc = DataController::Instance();
    return dc ? &dc->LiveopsData() : nullptr;
}

// Points into the controller's own configuration and is null without a controller, so it is asked
// for afresh at each use rather than kept.
const std::vector<RewardsThreshold>* Steps() {
    auto* live = LiveopsController::Current();
    return live ? &live->eventAchievementConfig.RewardThresholds : nullptr;
}

// A saved progress text; an unreadable one reads as 0 (the record is outside input).
int ProgressOf(const KeyValue* entry) {
    if (!entry) return 0;
    int v = 0;
    const char* end = entry->Value.data() + entry->Value.size();
    auto [p, ec] = std::from_chars(entry->Value.data(), end, v);
    // The whole text must be a number: "12" gives 12 and "-1" gives the claimed mark, while "12x",
    // an empty text or a number too large for int gives 0.
    return ec == std::errc() && p == end ? v : 0;
}

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* text = t.Get()) text->text = s;
}
void Show(const engine::Handle<GameObject>& go, bool on) {
    if (auto* g = go.Get()) g->SetActive(on);
}
void Animate(const engine::Handle<engine::SkeletalFigure>& npc, const char* name) {
    if (auto* f = npc.Get()) f->SetAnimation(0, name, true);
}

// The icon of the step the player works on now (the last one past the end).
std::string CurrentStepIcon(const std::vector<RewardsThreshold>& steps, int threshold) {
    if (steps.empty()) return "icon_300_1_1";
    // The clamp covers a finished ladder and odd saved values: with 5 steps, a threshold of 5
    // shows the icon of step index 4, and a negative one shows the first.
    return StepIcon(steps[static_cast<size_t>(std::clamp(threshold, 0, static_cast<int>(steps.size()) - 1))]);
}

// The next step's points are reached (a finished ladder has no next step).
bool NextStepReached(const std::vector<RewardsThreshold>& steps, const LiveopsData& data) {
    // AchievementThreshold counts the claimed steps, which makes it the index of the next one to
    // claim.
    const int t = data.AchievementThreshold;
    return t >= 0 && t < static_cast<int>(steps.size()) && data.AchievementPoint >= steps[static_cast<size_t>(t)].Point;
}

std::string FormatFirst(std::string pattern, const std::string& value) {
    // Only the first "{0}" is replaced; a text without one comes back unchanged.
    if (const auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

void RefreshBoardWidget() {
    if (!GamePlayController::Instance()) return;
    if (auto* widget = engine::FindObjectOfType<EventAchievementTaskController>()) widget->UpdateData();
}
}  // namespace

// Finds the first step whose points are not reached yet and measures progress from the step before
// it. With steps at 100 and 250, 130 points give step 1, a band of 150 and 30 in it; exactly 100
// points already count as step 1 with 0 in the band. Past the last step the result keeps its
// default values. The steps must be in ascending order of points.
AchievementBand AchievementBandOf(const std::vector<RewardsThreshold>& steps, int points) {
    AchievementBand b;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (points >= steps[i].Point) continue;
        b.step = static_cast<int>(i);
        const int below = i > 0 ? steps[i - 1].Point : 0;
        b.band = steps[i].Point - below;
        b.inBand = points - below;
        break;
    }
    return b;
}

AchievementBar AchievementPanelBar(const std::vector<RewardsThreshold>& steps, int points) {
    AchievementBar bar;
    // This test comes first because back() needs a non-empty list and the width below needs a step
    // that is not reached yet.
    if (steps.empty() || points >= steps.back().Point) {
        bar.pointMark = EventAchievementPanelController::kPointMarkFull;
        return bar;
    }
    // Every step gets an equal share of the bar, however many points lie between it and its
    // neighbour.
    const float a = EventAchievementPanelController::kBarSpan / static_cast<float>(steps.size());
    const auto b = AchievementBandOf(steps, points);
    bar.shown = true;
    // Whole shares for the steps passed plus a fixed 39, then part of a share for the current
    // band. With 4 steps and points halfway through the third band, the width is 2.5 quarters of
    // kBarSpan plus 39.
    bar.width = a * static_cast<float>(b.step) + 39;
    if (b.band > 0) bar.width += static_cast<float>(b.inBand) / static_cast<float>(b.band) * a;
    bar.pointMark = points != 0 ? EventAchievementPanelController::kPointMarkShown : 0;
    return bar;
}

// The sort key of a row, lowest first. A mission with a reward of 50 scores 50 when untouched, 0
// when half done and -50 when full, so missions near completion rise. A claimed one gets 1000 to
// sink below the open ones. A count of zero is taken as complete, which also avoids a division by
// zero.
int AchievementMissionScore(const EventAchievementMission& mission, int progress) {
    if (progress == -1) return 1000;
    const double fraction = mission.Count > 0 ? static_cast<double>(progress) / mission.Count : 1.0;
    return mission.Reward - static_cast<int>(fraction * 100);
}

// ---- Mission rows ----

bool EventAchievementElementController::SetUpData() {
    auto* live = LiveopsController::Current();
    const auto* mission = live ? live->GetEventAchievementMission(ID) : nullptr;
    if (!mission) {
        // A row whose ID has no mission, or that has no controller to ask, hides itself.
        gameObject().SetActive(false);
        Score = 2000;  // after every real row
        return false;
    }
    data = *mission;
    // -1 is the claimed mark; other values are the progress towards the mission's count.
    const int v = ProgressOf(live->GetAchievementSave(ID));
    Show(claimed, v == -1);
    Show(btnClaim, v >= data.Count);
    // A claimed row passes this test too, as -1 is below the count, so its progress object stays
    // on and shows the full count set below.
    Show(progressObject, v < data.Count);
    SetText(txtReward, std::to_string(data.Reward));
    SetText(txtName, FormatFirst(engine::Localization::GetText("txt_Event_Achievement_Name_" + std::to_string(ID), "Mission {0}"),
                                   std::to_string(data.Count)));
    if (v == -1) {
        SetText(txtCount, std::to_string(data.Count) + "/" + std::to_string(data.Count));
    } else {
        SetText(txtCount, std::to_string(v) + "/" + std::to_string(data.Count));
        // Progress may run past the count, so the share is clamped to keep the fill inside its
        // frame.
        const float fill = data.Count > 0 ? std::clamp(static_cast<float>(v) / static_cast<float>(data.Count), 0.0f, 1.0f) : 1.0f;
        if (auto* f = progressFill.Get()) f->transform.sizeDelta = {fill * kFillWidth, kFillHeight};
    }
    // The panel sorts by this value, so it has to be refreshed before the rows are ordered.
    Score = AchievementMissionScore(data, v);
    return true;
}

void EventAchievementElementController::OnBtnClaimClick() {
    auto* live = LiveopsController::Current();
    auto* dc = DataController::Instance();
    // The entry belongs to the saved progress; writing its Value below is what marks the mission
    // as claimed.
    KeyValue* entry = live ? live->GetAchievementSave(ID) : nullptr;
    const auto* mission = live ? live->GetEventAchievementMission(ID) : nullptr;
    // Only a full, unclaimed mission pays (the test button shows claim buttons early).
    if (!dc || !entry || !mission) return;
    const int v = ProgressOf(entry);
    // The claimed mark is tested apart from the count, so the test button can lift the count
    // condition but cannot make a mission pay twice.
    if (v == -1 || (v < mission->Count && !cheat_)) return;
    auto& progress = dc->LiveopsData();
    progress.AchievementPoint += mission->Reward;
    // The points and the mark are both changed before SaveData, so this save holds the payment
    // together with the mark that blocks a second one.
    entry->Value = "-1";
    SetUpData();
    dc->SaveData(false);
    // Looks for the panel among the row's ancestors, since the new points may change the row
    // order, the bar and the step markers. Without a panel above, only this row is refreshed.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* panel = p->GetComponent<EventAchievementPanelController>()) {
            panel->UpdateData();
            break;
        }
    FirebaseServiceController::TrackingEvenAchievement("completed_mission_" + std::to_string(ID));
    if (auto* buttons = MainMenuEventButtons::Current()) buttons->CheckEventNotif();
}

void EventAchievementElementController::OnCheat() {
    auto* live = LiveopsController::Current();
    // A claimed mission is left alone, so its claim button does not come back.
    if (!live || ProgressOf(live->GetAchievementSave(ID)) == -1) return;
    // The saved progress is unchanged; this flag is what lets OnBtnClaimClick pay below the count.
    cheat_ = true;
    Show(btnClaim, true);
}

// ---- Step markers ----

void EventAchievementRewardController::SetUpData(int i, const std::string& iconName, const std::string& threshold,
                                                 const std::string& amount) {
    // The marker's place on the ladder, which CheckReward compares with the number of claimed
    // steps.
    index = i;
    if (auto* im = icon.Get()) im->sprite = iconName;
    SetText(txtThreshold, threshold);
    SetText(txtAmount, amount);
}

void EventAchievementRewardController::CheckReward() {
    const auto* data = Progress();
    const auto* steps = Steps();
    // An index that is unset or outside the current configuration leaves the marker as it is.
    if (!data || !steps || index < 0 || index >= static_cast<int>(steps->size())) return;
    const auto& step = (*steps)[static_cast<size_t>(index)];
    SetText(txtThreshold, std::to_string(step.Point));
    auto* im = icon.Get();
    // A marker has three looks. With two steps claimed, markers 0 and 1 are ticked, marker 2 is
    // next and marker 3 is still locked.
    if (index < data->AchievementThreshold) {
        if (auto* t = txtAmount.Get()) t->gameObject().SetActive(false);
        Show(tick, true);
        Show(btnClaim, false);
        if (im) {
            // The branches below do not turn the icon and the amount on again; a claimed step
            // stays claimed, as the threshold only rises in this code.
            im->gameObject().SetActive(false);
            im->grey = true;
        }
    } else if (index == data->AchievementThreshold) {
        Show(tick, false);
        // Only the next step can offer its button, even when the points already reach later steps.
        Show(btnClaim, data->AchievementPoint >= step.Point);
        if (im) im->grey = false;
    } else {
        Show(tick, false);
        Show(btnClaim, false);
        if (im) im->grey = true;
    }
}

void EventAchievementRewardController::OnClick() {
    // The marker does not pass its index: the panel claims the next step in order, whichever
    // marker was pressed.
    if (auto* p = panel.Get()) p->OnClaimThreshold();
}

// ---- Panel ----

EventAchievementPanelController* EventAchievementPanelController::Open() {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    // The component is searched for in the children as well, so it need not sit on the template's
    // root. The caller gets null when the template or the component is missing.
    return go ? go->GetComponentInChildren<EventAchievementPanelController>() : nullptr;
}

void EventAchievementPanelController::Start() {
    // A second run would build the markers again, add another scroll listener and start another
    // countdown.
    if (started_) return;
    started_ = true;
    Show(btnTest, FirebaseServiceController::IsTestDevice());
    const auto* steps = Steps();
    const int n = steps ? static_cast<int>(steps->size()) : 0;
    rewardThresholds.clear();
    for (int i = 0; i < n; ++i) {
        EventAchievementRewardController* marker = nullptr;
        // The final step uses a marker already placed in the panel; the others are created from
        // the marker template.
        if (i == n - 1) {
            marker = lastMarker.Get();
        } else if (auto* container = markerContainer.Get(); container && engine::Templates::Exists(markerTemplate)) {
            GameObject* go = engine::Templates::Instantiate(markerTemplate, container);
            marker = go ? go->GetComponent<EventAchievementRewardController>() : nullptr;
            // Spreads the markers evenly: with 5 steps, the four created here stand at 1/5 to 4/5
            // of kMarkerSpan.
            if (go) go->transform.anchoredPosition = {kMarkerSpan / static_cast<float>(n) * static_cast<float>(i + 1), -19};
        }
        // A marker that cannot be made is skipped without shifting the others, as each one stores
        // its own step index.
        if (!marker) continue;
        const auto& step = (*steps)[static_cast<size_t>(i)];
        // Only the first reward's value is shown, even for a step that gives several.
        const std::string amount = step.Rewards.empty() ? std::string() : "x" + step.Rewards.front().Value;
        // OnClick reaches the panel through this handle, so a marker without it does nothing when
        // pressed.
        marker->panel = engine::Handle<EventAchievementPanelController>(this);
        marker->SetUpData(i, StepIcon(step), std::to_string(step.Point), amount);
        rewardThresholds.emplace_back(marker);
    }
    if (n == 0)
        if (auto* last = lastMarker.Get()) last->gameObject().SetActive(false);
    if (auto* view = missionScroll.Get()) {
        engine::Handle<engine::ui::ScrollRect> h(view);
        // The view is looked up again through its handle at each change instead of being held as a
        // plain pointer.
        view->onValueChanged.AddListener([this, h](engine::Vec2) {
            if (auto* v = h.Get()) OnScrollValueChange(v->horizontalNormalizedPosition());
        });
    }
    // Comes after the loop because it calls CheckReward on the markers collected there.
    UpdateData();
    // Sets the arrows for the opening position, before the player has scrolled.
    if (auto* view = missionScroll.Get()) OnScrollValueChange(view->horizontalNormalizedPosition());
    else OnScrollValueChange(0);
    StartRoutine(CountDown());
    auto* live = LiveopsController::Current();
    auto* dc = DataController::Instance();
    // The tutorial opens once per record: the flag is set and saved as soon as it is shown, not
    // when it is closed.
    if (live && dc && live->IsInAchievementEvent() && !dc->LiveopsData().IsShowAchievementTut) {
        dc->LiveopsData().IsShowAchievementTut = true;
        Show(tutorial, true);
        dc->SaveData(false);
    }
}

void EventAchievementPanelController::UpdateData() {
    auto* live = LiveopsController::Current();
    auto* data = Progress();
    const auto* steps = Steps();
    if (!live || !data || !steps) return;
    std::vector<EventAchievementElementController*> rows;
    for (const auto& h : EventAchievementElements)
        if (auto* row = h ? h->GetComponent<EventAchievementElementController>() : nullptr) {
            // Refreshed before sorting, because SetUpData computes the Score that the order
            // depends on.
            row->SetUpData();
            rows.push_back(row);
        }
    // Equal scores keep the order the rows had.
    std::stable_sort(rows.begin(), rows.end(), [](const EventAchievementElementController* a, const EventAchievementElementController* b) {
        // The list follows EventAchievementElements, not the order on screen, so this first pass
        // restores the current sibling order. The second, stable pass by Score then leaves ties
        // where the player last saw them.
        return a->gameObject().SiblingIndex() < b->gameObject().SiblingIndex();
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EventAchievementElementController* a, const EventAchievementElementController* b) {
                         return a->Score < b->Score;
                     });
    // Going upwards from 0 puts each row in its final place, since later moves do not disturb the
    // rows already set.
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->gameObject().SetSiblingIndex(static_cast<int>(i));
    for (const auto& h : rewardThresholds)
        if (auto* m = h.Get()) m->CheckReward();
    const int n = static_cast<int>(steps->size());
    const int ap = data->AchievementPoint;
    const auto bar = AchievementPanelBar(*steps, ap);
    if (auto* b = progressBar.Get()) {
        b->SetActive(bar.shown);
        if (bar.shown) b->transform.sizeDelta = {bar.width, kBarHeight};
    }
    if (auto* m = pointMark.Get()) m->transform.sizeDelta = {bar.pointMark, m->transform.sizeDelta.y};
    if (auto* c = markerContainer.Get(); c && n > 0) {
        const float a = kBarSpan / static_cast<float>(n);
        // The strip moves left by one share for each claimed step after the first. With none or
        // one claimed it rests at -85; with three claimed it stands two shares further left.
        c->transform.anchoredPosition = {-a * static_cast<float>(std::max(data->AchievementThreshold - 1, 0)) - 85, -79.13f};
    }
    // The total is the last step's points, and 0 with an empty ladder, where back() must not be
    // called.
    SetText(txtPoint, std::to_string(ap) + "/" + std::to_string(n > 0 ? steps->back().Point : 0));
    RefreshBoardWidget();
    const bool smile = live->CheckAchievementDone() || live->IsEndAchievement() || NextStepReached(*steps, *data);
    Animate(npc, smile ? "smile" : "idle");
}

void EventAchievementPanelController::OnClaimThreshold() {
    auto* dc = DataController::Instance();
    auto* data = Progress();
    const auto* steps = Steps();
    // Steps are claimed in order, once each, and only when the points reach them.
    if (!dc || !data || !steps || !NextStepReached(*steps, *data)) return;
    // Taken before the threshold moves, as the old value is the index of the step being claimed.
    const auto& step = (*steps)[static_cast<size_t>(data->AchievementThreshold)];
    LiveopsController::GrantEventRewards(step.Rewards, EventRewardSource::Collect);
    Pack pack;
    pack.Items = step.Rewards;
    auto* popup = RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
    // A step of several rewards is a chest (its marker shows one): it opens in the popup.
    if (popup && step.Rewards.size() > 1)
        ChestRewardAnimController::AttachLadder(*popup, data->AchievementThreshold, static_cast<int>(steps->size()));
    data->AchievementThreshold += 1;
    // Uses the raised threshold, so the first step is reported as "completed_threshold_1".
    FirebaseServiceController::TrackingEvenAchievement("completed_threshold_" + std::to_string(data->AchievementThreshold));
    UpdateData();
    // The event buttons belong to the main menu, so they are left alone while a level is open.
    if (!GamePlayController::Instance())
        if (auto* buttons = MainMenuEventButtons::Current()) buttons->CheckEventNotif();
    // Saved after both the grant and the raised threshold, so that this save records the rewards
    // with the step marked as claimed.
    dc->SaveData(false);
}

engine::Routine EventAchievementPanelController::CountDown() {
    // The controller is fetched again on each turn, as it may go away during the wait; the
    // countdown then ends.
    while (auto* live = LiveopsController::Current()) {
        const int left = static_cast<int>(LiveopsController::Stamp(live->AchievementEndTime) - LiveopsController::Stamp(live->LocalNow()));
        // Zero is still shown. Past the end time the loop stops and the last text stays, while the
        // panel remains open.
        if (left < 0) break;
        SetText(txtTime, ToolHelper::GetTextTime(left));
        co_await engine::WaitSeconds(1);
    }
}

void EventAchievementPanelController::OnClickPlay() {
    // Without a main menu, as during a level, the button only closes the panel.
    if (auto* menu = engine::FindObjectOfType<MainMenuState>()) menu->OnClickStartBtn();
    OnHide();
}

void EventAchievementPanelController::OnHide() {
    // A second press during the closing animation would start it over and schedule the destruction
    // again.
    if (hiding_) return;
    hiding_ = true;
    if (auto* a = animator.Get()) a->Play("Disappear");
    // The panel component may sit below the template's root, so the climb to the top makes sure
    // the whole instance is destroyed.
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    // The delay leaves half a second for the closing animation.
    engine::Engine::Get().Destroy(root, 0.5);
}

void EventAchievementPanelController::OnClickInfo(bool active) { Show(infoPanel, active); }
void EventAchievementPanelController::OnCloseTutorial() { Show(tutorial, false); }

void EventAchievementPanelController::OnClickArrowLeft() {
    if (auto* b = scrollButtons.Get()) b->OnLeftScroll(kArrowStep);
}

void EventAchievementPanelController::OnClickArrowRight() {
    if (auto* b = scrollButtons.Get()) b->OnRightScroll(kArrowStep);
}

void EventAchievementPanelController::OnScrollValueChange(float position) {
    bool wider = false;
    if (auto* view = missionScroll.Get(); view && view->content) {
        // The content is fitted first, so that its width below reflects the rows it holds now.
        engine::ui::ApplySelfFit(*view->content);
        GameObject& vp = view->viewport ? *view->viewport : view->gameObject();
        // The margin of half a unit keeps a rounding difference from showing arrows when
        // everything fits.
        wider = engine::ui::LocalRect(*view->content).width() > engine::ui::LocalRect(vp).width() + 0.5f;
    }
    // The position runs from 0 at the left end to 1 at the right. A margin of 0.01 hides the arrow
    // at an end even when scrolling stops just short of it, and both stay hidden when the content
    // fits or there is no scroll view.
    Show(arrowLeft, wider && position > 0.01f);
    Show(arrowRight, wider && position < 0.99f);
}

void EventAchievementPanelController::OnCheat() {
    for (const auto& h : EventAchievementElements)
        if (auto* row = h ? h->GetComponent<EventAchievementElementController>() : nullptr) row->OnCheat();
}

// ---- Board widget ----

void EventAchievementTaskController::Start() { UpdateData(); }

void EventAchievementTaskController::OnEnable() {
    // The subscription is kept in tick_ and dropped in OnDisable, so the clock is followed only
    // while the widget is enabled.
    if (auto* clock = GlobalTimer::Instance()) tick_ = clock->Subscribe(this);
}

void EventAchievementTaskController::OnDisable() { tick_.Reset(); }

void EventAchievementTaskController::UpdateData() {
    auto* live = LiveopsController::Current();
    auto* data = Progress();
    const auto* steps = Steps();
    // The widget hides itself when there is no running event to show; a later call turns it on
    // again once these conditions pass.
    if (!live || !data || !steps || !live->IsInAchievementEvent() || live->IsEndAchievement()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const auto b = AchievementBandOf(*steps, data->AchievementPoint);
    // Counts within the current band, not in total: with steps at 100 and 250, 130 points read
    // "30/150".
    SetText(txtPoint, std::to_string(b.inBand) + "/" + std::to_string(b.band));
    // A band that is not positive draws a full bar, which also avoids a division by zero.
    const float fraction = b.band > 0 ? std::min(static_cast<float>(b.inBand) / static_cast<float>(b.band), 1.0f) : 1.0f;
    if (auto* bar = progress.Get()) bar->transform.sizeDelta = {fraction * kBarWidth, kBarHeight};
    if (auto* i = icon.Get()) i->sprite = CurrentStepIcon(*steps, data->AchievementThreshold);
    // One reason to claim is enough to swap the progress look for the claim look, and it also
    // brings the widget into focus on the strip above it.
    const bool claim = live->CheckAchievementDone() || NextStepReached(*steps, *data);
    Show(claimLook, claim);
    Show(progressLook, !claim);
    Animate(npc, claim ? "smile" : "idle");
    if (claim)
        if (NewTaskUIController* strip = StripAbove(gameObject())) strip->FocusEventAchievement();
}

void EventAchievementTaskController::OnClick() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventAchievementBtn();
}

void EventAchievementTaskController::OnTick() {
    auto* live = LiveopsController::Current();
    if (!live) return;
    const int seconds =
        static_cast<int>(LiveopsController::Stamp(live->AchievementEndTime) - LiveopsController::Stamp(live->LocalNow()));
    // The last second, 0, still counts as running, as in the panel's countdown.
    if (seconds >= 0) {
        SetText(txtTime, ToolHelper::GetTextTime(seconds));
        return;
    }
    // This flag keeps the widget on screen after the end time.
    if (live->IsCheatShowAchievement) return;
    // After the end time the widget hides, has the controller check the event again, and sets
    // IsShowEndAchievement unless IsEndAchievement holds.
    gameObject().SetActive(false);
    live->CheckEvent();
    if (!live->IsEndAchievement()) live->IsShowEndAchievement = true;
}

void RegisterEventAchievement() {
    using engine::Templates;
    using R = EventAchievementElementController;
    // The quoted names are what templates refer to, so renaming a member must leave its string
    // unchanged. ID is set from the template, while Score and data are filled by SetUpData.
    Templates::Register<R>("EventAchievementElementController")
        .Field("ID", &R::ID)
        .Field("claimed", &R::claimed)
        .Field("btnClaim", &R::btnClaim)
        .Field("progressObject", &R::progressObject)
        .Field("txtName", &R::txtName)
        .Field("txtReward", &R::txtReward)
        .Field("txtCount", &R::txtCount)
        .Field("progressFill", &R::progressFill)
        .Method("OnBtnClaimClick", &R::OnBtnClaimClick);
    using M = EventAchievementRewardController;
    // The panel handle and the index are not template fields: the panel's Start fills them for
    // each marker.
    Templates::Register<M>("EventAchievementRewardController")
        .Field("icon", &M::icon)
        .Field("txtThreshold", &M::txtThreshold)
        .Field("txtAmount", &M::txtAmount)
        .Field("btnClaim", &M::btnClaim)
        .Field("tick", &M::tick)
        .Method("OnClick", &M::OnClick);
    using P = EventAchievementPanelController;
    // The list of rows comes from the template, whereas the list of markers is built in Start.
    Templates::Register<P>("EventAchievementPanelController")
        .Field("txtTime", &P::txtTime)
        .Field("txtPoint", &P::txtPoint)
        .Field("markerTemplate", &P::markerTemplate)
        .Field("markerContainer", &P::markerContainer)
        .Field("pointMark", &P::pointMark)
        .Field("progressBar", &P::progressBar)
        .Field("npc", &P::npc)
        .Field("EventAchievementElements", &P::EventAchievementElements)
        .Field("lastMarker", &P::lastMarker)
        .Field("tutorial", &P::tutorial)
        .Field("infoPanel", &P::infoPanel)
        .Field("arrowLeft", &P::arrowLeft)
        .Field("arrowRight", &P::arrowRight)
        .Field("missionScroll", &P::missionScroll)
        .Field("scrollButtons", &P::scrollButtons)
        .Method("OnClickArrowLeft", &P::OnClickArrowLeft)
        .Method("OnClickArrowRight", &P::OnClickArrowRight)
        .Field("btnTest", &P::btnTest)
        .Field("animator", &P::animator)
        .Method("OnClickPlay", &P::OnClickPlay)
        .Method("OnHide", &P::OnHide)
        .Method("OnClickInfoOpen", &P::OnClickInfoOpen)
        .Method("OnClickInfoClose", &P::OnClickInfoClose)
        .Method("OnCloseTutorial", &P::OnCloseTutorial)
        .Method("OnCheat", &P::OnCheat);
    using W = EventAchievementTaskController;
    Templates::Register<W>("EventAchievementTaskController")
        .Field("txtPoint", &W::txtPoint)
        .Field("txtTime", &W::txtTime)
        .Field("progress", &W::progress)
        .Field("icon", &W::icon)
        .Field("claimLook", &W::claimLook)
        .Field("progressLook", &W::progressLook)
        .Field("npc", &W::npc)
        .Method("OnClick", &W::OnClick);
}

}  // namespace game
