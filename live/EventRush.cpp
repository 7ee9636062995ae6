/*
 * Runs the rush event's screens: the lane race, the end panel that grants the prize, the board
 * widget and the weekly theme. The panel draws from the leaderboard data held by APIController, or
 * waits in a loading state until it arrives and then runs Init again. Once the player's score
 * reaches the target, the claim button opens the end panel with the rank and reward text, and only
 * that panel credits anything. The saved IsEndRush flag is what keeps the reward from being
 * granted twice. The widget works from the locally saved points instead of the board and is
 * refreshed on its own.
 */
#include "live/EventRush.h"

#include "board/GamePlayController.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ToolHelper.h"
#include "live/APIController.h"
#include "live/EventChest.h"
#include "live/EventLeaderboard.h"
#include "live/LiveopsController.h"
#include "live/MainMenuEventButtons.h"
#include "platform/DeviceInfo.h"
#include "progression/NewTaskUIController.h"
#include "progression/RewardPanelController.h"
#include "renovation/MainMenuState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace game {

using engine::GameObject;

namespace {
constexpr size_t kMaxRewardEntries = 16;
constexpr size_t kMaxRewardText = 4096;
constexpr int kMedals = 5;

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* text = t.Get()) text->text = s;
}
void Show(const engine::Handle<GameObject>& go, bool on) {
    if (auto* g = go.Get()) g->SetActive(on);
}
void SetSprite(const engine::Handle<engine::ui::Image>& i, const std::string& sprite) {
    if (auto* image = i.Get()) image->sprite = sprite;
}
// Climbs to the topmost object because the component may sit on a child of its template;
// destroying only its own object would leave the rest on screen. The delay gives the clip time to
// play.
void Disappear(engine::Component& c, const engine::Handle<engine::Animator>& animator) {
    if (auto* a = animator.Get()) a->Play("Disappear");
    GameObject* root = &c.gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.2);
}
}  // namespace

// Keeps scores past the target, or below zero, from pushing a runner off its lane.
int RushShownScore(int score) { return std::clamp(score, 0, APIController::kRushTarget); }

// Ranks come from the place in userDatas, counted from 1, and are stored before the sort, since
// the order afterwards says nothing about rank.
std::vector<RushUserData> RushRivals(const LeaderboardData& board, size_t lanes) {
    std::vector<RushUserData> rivals;
    for (size_t i = 0; i < board.userDatas.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        // The player's own row is left out because it has its own lane. When the board holds no
        // own row, the rank in board.top must not remove a rival.
        if (board.hasOwnRow && k == board.top) continue;
        rivals.push_back({k, board.userDatas[i]});
    }
    // Ordering by name keeps a rival in the same lane when scores change between two looks. Equal
    // names stay in rank order, as the sort is stable.
    std::stable_sort(rivals.begin(), rivals.end(),
                     [](const RushUserData& a, const RushUserData& b) { return a.userData.username < b.userData.username; });
    // The cut comes after the sort, so with more rivals than lanes the last names drop out,
    // whatever their rank.
    if (rivals.size() > lanes) rivals.resize(lanes);
    return rivals;
}

// All or nothing: one bad entry empties the whole result, so a reward is never granted in part.
// {"Coins":200} gives the single pair Coins and "200"; an empty result means no reward to callers.
std::vector<KeyValue> ParseRewardObject(const std::string& text) {
    if (text.empty() || text.size() > kMaxRewardText) return {};
    // With exceptions switched off, broken text comes back as a discarded value, which the next
    // line turns into an empty list.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.size() > kMaxRewardEntries) return {};
    std::vector<KeyValue> out;
    for (const auto& [key, value] : j.items()) {
        // Only whole numbers pass; 1.5 or "200" in quotes rejects the whole text. The key limit is
        // counted in bytes.
        if (key.empty() || key.size() > 32 || !value.is_number_integer()) return {};
        const auto amount = value.get<int64_t>();
        if (amount < -1'000'000'000 || amount > 1'000'000'000) return {};
        out.emplace_back(key, std::to_string(amount));
    }
    return out;
}

// A known score type names its theme directly. Otherwise the theme changes every seven days and
// repeats after four: day 41 gives 41 / 7 = 5, then 5 % 4 = 1.
int RushThemeIndex(const std::string& scoreType, int startDayOfYear) {
    static const char* kTypes[4] = {"RU01", "RU02", "RU03", "RU04"};
    for (int i = 0; i < 4; ++i)
        if (scoreType == kTypes[i]) return i;
    return (std::max(0, startDayOfYear) / 7) % 4;
}

// ---- Lanes ----

void EventRushLaneController::Init(const LeaderboardElementData& data, bool isMe) {
    // The whole row is kept because OnClickGiftBtn reads its reward text later.
    leaderboardElementData = data;
    const int shown = RushShownScore(data.score);
    SetText(txtScore, std::to_string(shown));
    // Ranks count from 1 and medals from 0, so rank 2 lights medals[1]. Ranks outside 1 to 5 show
    // neither a medal nor the gift button.
    const bool medal = data.top >= 1 && data.top <= kMedals;
    for (size_t i = 0; i < medals.size(); ++i) Show(medals[i], medal && static_cast<int>(i) == data.top - 1);
    Show(giftBtn, medal);
    // The runner's height is the lane length scaled by the clamped score: half the target puts it
    // halfway up. The road reaches the same height plus a fixed extra.
    const float h = length * static_cast<float>(shown) / static_cast<float>(APIController::kRushTarget);
    if (auto* r = runner.Get()) r->transform.anchoredPosition.y = h;
    if (auto* r = road.Get()) {
        r->transform.sizeDelta = {kRoadWidth, h + kRoadExtra};
        // On a road that is too short the score is hidden; this is judged by the height without
        // the extra.
        if (auto* t = txtScore.Get()) t->gameObject().SetActive(h >= kMinScoreRoad);
    }
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    // The player's name and picture come from the local profile, not from the board row, so they
    // show what this device holds.
    if (isMe) {
        SetText(txtName, dc ? dc->PlayerName() : std::string());
        if (api) SetSprite(avatar, api->GetPlayerAvatar());
    } else {
        SetText(txtName, data.name);
        if (api) SetSprite(avatar, api->GetAvatar(data.avatar));
    }
}

void EventRushLaneController::OnClickGiftBtn() {
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    if (auto* b = giftBtn.Get()) RewardTooltipController::Show(*root, *b, ParseRewardObject(leaderboardElementData.reward));
}

// ---- Panel ----

EventRushPanelController* EventRushPanelController::Open() {
    auto* api = APIController::Current();
    // RU01 has its own template; other score types, and a missing APIController, use the second
    // one.
    const char* name = api && api->ScoreType() == "RU01" ? kTemplate : kTemplate2;
    if (!engine::Templates::Exists(name)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(name);
    auto* panel = go ? go->GetComponentInChildren<EventRushPanelController>() : nullptr;
    if (!panel) return nullptr;
    if (api && api->IsLoadedLBData()) panel->Init(api->LeaderboardRunningData);
    else panel->Init(std::nullopt);
    return panel;
}

// Can run many times on one panel: at opening, after loading and after a test score. Each run must
// therefore leave the views, the loading flag and the countdown in a consistent state.
void EventRushPanelController::Init(const std::optional<LeaderboardData>& given) {
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (!given || !api || !dc) {
        Show(loading, true);
        Show(laneGroup, false);
        // loading_ marks a LoadingWait already under way, so repeated calls without data do not
        // start a second one.
        if (!loading_) {
            loading_ = true;
            StartRoutine(LoadingWait());
        }
        return;
    }
    // A copy, because the reward may be filled in below and the argument is const.
    LeaderboardData board = *given;
    for (auto& t : txtTargets)
        if (auto* go = t.Get())
            if (auto* text = go->GetComponent<engine::ui::Text>()) text->text = std::to_string(APIController::kRushTarget);
    // A board that came without a reward gets the one for the player's rank. It is also stored in
    // the running data, so the next Init finds it there.
    if (board.reward.empty()) {
        board.reward = api->GetReward(board.top);
        if (api->LeaderboardRunningData) api->LeaderboardRunningData->reward = board.reward;
    }
    if (auto* me = myLane.Get()) me->Init({board.top, dc->PlayerName(), dc->PlayerAvatar(), board.score, board.reward}, true);
    // Uses the raw score; reaching the target exactly already swaps the play button for the claim
    // button.
    const bool reached = board.score >= APIController::kRushTarget;
    Show(btnPlay, !reached);
    Show(btnClaim, reached);
    const auto rivals = RushRivals(board, lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i) {
        GameObject* go = lanes[i].Get();
        auto* lane = go ? go->GetComponent<EventRushLaneController>() : nullptr;
        if (!lane) continue;
        // Lanes without a rival are hidden rather than left with old contents: with 3 rivals and 4
        // lanes, the last lane goes dark.
        go->SetActive(i < rivals.size());
        if (i >= rivals.size()) continue;
        const auto& r = rivals[i];
        lane->Init({r.top, r.userData.username, r.userData.avatar, r.userData.score, r.userData.reward}, false);
    }
    Show(loading, false);
    Show(laneGroup, true);
    loading_ = false;
    // The countdown of an earlier Init must stop first, or two routines would write the same
    // label.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(CountDown(api->DiffTime));
    Show(btnTest, FirebaseServiceController::IsTestDevice());
}

engine::Routine EventRushPanelController::LoadingWait() {
    auto* api = APIController::Current();
    // Tries to log in again every three seconds, but only while the network is reachable. The
    // controller is fetched anew after each wait, as it may have gone meanwhile.
    while (api && !api->backend().IsLoggedIn()) {
        if (platform::Network::IsReachable()) api->ReLogIn();
        co_await engine::WaitSeconds(3);
        api = APIController::Current();
    }
    co_await engine::WaitSeconds(1);
    while ((api = APIController::Current()) && api->HasEventRush && !api->IsLoadedLBData()) co_await engine::NextFrame();
    if (api && api->IsLoadedLBData()) {
        // Cleared before Init, so that if Init falls back to the loading state it can start a new
        // wait.
        loading_ = false;
        Init(api->LeaderboardRunningData);
    }
}

// Breaks off once the time is negative and leaves the last text in place; the panel itself stays
// open.
engine::Routine EventRushPanelController::CountDown(int64_t diffTime) {
    auto* live = LiveopsController::Current();
    while (live) {
        const int left = live->SecondsUntil(live->RushEndTime, diffTime);
        if (left < 0) break;
        SetText(txtTime, ToolHelper::GetTextTime(left, false));
        co_await engine::WaitSeconds(1);
    }
}

// Credits nothing itself: it hands rank and reward text to the end panel and closes. closing_
// keeps a second tap from opening another end panel.
void EventRushPanelController::OnClickClaim() {
    auto* api = APIController::Current();
    if (!api || !api->LeaderboardRunningData || closing_) return;
    const int top = api->LeaderboardRunningData->top;
    EventRushEndPanelController::Open(endPanelTemplate, top, api->GetReward(top));
    OnClose();
}

void EventRushPanelController::OnClickPlay() {
    if (auto* menu = engine::FindObjectOfType<MainMenuState>()) menu->OnClickStartBtn();
    OnClose();
}

void EventRushPanelController::OnClose() {
    if (closing_) return;
    closing_ = true;
    Disappear(*this, animator);
}

void EventRushPanelController::OnClickInfo(bool active) { Show(infoPanel, active); }

void EventRushPanelController::OnCheat() {
    if (!PostTypedScore(scoreInput)) return;
    // Draws again from the running data only after the score was posted; if that data is empty,
    // Init shows the loading state.
    if (auto* api = APIController::Current()) Init(api->LeaderboardRunningData);
}

// ---- End panel ----

EventRushEndPanelController* EventRushEndPanelController::Open(const std::string& templateName, int top,
                                                               const std::string& rewards) {
    if (!engine::Templates::Exists(templateName)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(templateName);
    auto* panel = go ? go->GetComponentInChildren<EventRushEndPanelController>() : nullptr;
    if (panel) panel->Init(top, rewards);
    return panel;
}

void EventRushEndPanelController::Init(int top, const std::string& rewards) {
    top_ = top;
    SetText(txtTop, std::to_string(top));
    // The text key carries the rank, so rank 1 looks up "end_event_rush_1"; the fallback is an
    // empty text.
    SetText(txtDescription, engine::Localization::GetText("end_event_rush_" + std::to_string(top), ""));
    auto* dc = DataController::Instance();
    SetText(txtName, dc ? dc->PlayerName() : std::string());
    if (auto* api = APIController::Current()) SetSprite(avatar, api->GetPlayerAvatar());
    keyValues = ParseRewardObject(rewards);
    // Reward text that fails to parse also counts as no reward, and OnClickClaim then takes its
    // callback branch.
    hasReward = !keyValues.empty();
    if (auto* a = animator.Get()) a->Play("Appear");
}

// isClick guards this panel against double taps, while the saved IsEndRush guards against a second
// panel for a rush already claimed.
void EventRushEndPanelController::OnClickClaim() {
    if (isClick) return;
    isClick = true;
    auto* dc = DataController::Instance();
    auto* live = LiveopsController::Current();
    if (hasReward && dc && live && !dc->LiveopsData().IsEndRush) {
        LiveopsController::GrantEventRewards(keyValues, EventRewardSource::Ranking);
        // The flag must be set before SaveData so that the reward and the mark that it was given
        // are written together. Saving between the two could let the reward be claimed again after
        // a restart.
        dc->LiveopsData().IsEndRush = true;
        live->OnRushClaimed();
        dc->SaveData(false);
        // Only the screen in use is refreshed: the strip and card while a board is running,
        // otherwise the main menu buttons.
        if (GamePlayController::Instance()) {
            if (auto* strip = engine::FindObjectOfType<NewTaskUIController>()) strip->OnEndEventRush();
            if (auto* card = engine::FindObjectOfType<EventRushTaskController>()) card->UpdateData();
        } else if (auto* buttons = MainMenuEventButtons::Current()) {
            buttons->OnEndEventRush();
        }
        Pack pack;
        pack.Items = keyValues;
        // The reward has been granted and saved by now, so if the popup cannot be spawned, only
        // the chest animation is missed.
        if (auto* popup = RewardPanelController::Spawn(RewardPanelController::kTemplate, pack)) {
            auto* api = APIController::Current();
            ChestRewardAnimController::Attach(*popup, ChestKind::Rush, top_, api ? api->LBRunningMileStones : std::vector<int>{});
        }
    } else if (!hasReward && callBack) {
        callBack();
    }
    OnClose();
}

void EventRushEndPanelController::OnClose() {
    if (closing_) return;
    closing_ = true;
    Disappear(*this, animator);
}

// ---- Board widget ----

void EventRushTaskController::Start() {
    // Must come before UpdateData, which subtracts the points in flight from the shown total.
    if (auto* live = LiveopsController::Current()) live->ClearRushPointsInFlight();
    UpdateData();
}

void EventRushTaskController::OnEnable() {
    // The subscription lives only while the card is enabled; OnDisable drops it, so a hidden card
    // is not ticked.
    if (auto* clock = GlobalTimer::Instance()) tick_ = clock->Subscribe(this);
}

void EventRushTaskController::OnDisable() { tick_.Reset(); }

void EventRushTaskController::UpdateData() {
    auto* live = LiveopsController::Current();
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    // The card shows only during a running, unclaimed rush with a loaded board. Failing any one of
    // these hides it, and a later call can bring it back.
    if (!live || !api || !dc || !live->IsInRushEvent() || live->IsEndRush() || !api->IsLoadedLBData()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // Points still flying here from an order are counted when they land.
    const int points = std::max(dc->LiveopsData().LBPoint - live->RushPointsInFlight(), 0);
    // With 50 points saved and 20 still in flight, this shows 30. The text may run past the
    // target, while the bar below stops at full width.
    SetText(txtPoint, std::to_string(points) + "/" + std::to_string(APIController::kRushTarget));
    SetText(txtTop, api->LeaderboardRunningData ? std::to_string(api->LeaderboardRunningData->top) : std::string());
    const float fraction = std::clamp(static_cast<float>(points) / static_cast<float>(APIController::kRushTarget), 0.0f, 1.0f);
    if (auto* bar = progress.Get()) bar->transform.sizeDelta = {fraction * kBarWidth, kBarHeight};
    // Judged by the landed points, so the claim look waits until the flying ones have arrived.
    const bool reached = points >= APIController::kRushTarget;
    Show(claimLook, reached);
    Show(progressLook, !reached);
    if (reached)
        if (NewTaskUIController* strip = StripAbove(gameObject())) strip->FocusEventRush();
    PulseIcon(icon.Get());
}

void EventRushTaskController::OnClick() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventRushBtn();
}

void EventRushTaskController::OnTick() {
    auto* live = LiveopsController::Current();
    // Returns here on each tick while time is left; the lines below run once it has ended.
    if (!live || ShowTimeLeft(txtTime, live->RushEndTime)) return;
    gameObject().SetActive(false);
    live->CheckEvent();
    if (NewTaskUIController* strip = StripAbove(gameObject())) strip->OnEndEventRush();
    // Asked after CheckEvent, so the claim state is current. A rush whose reward was not claimed
    // is marked to have its end shown.
    if (!live->IsEndRush()) live->IsShowEndRush = true;
}

// ---- Theme ----

void EventRushThemeController::Start() {
    auto* api = APIController::Current();
    auto* live = LiveopsController::Current();
    int day = 0;
    if (live) {
        using namespace std::chrono;
        // Whole days since 1 January 1970: a start time of 172800 seconds gives day 2, which is 3
        // January.
        const sys_days d{days{static_cast<int64_t>(std::floor(live->RushStartTime / 86400.0))}};
        const year_month_day ymd{d};
        // Day of the year counted from 1, so 10 February is 41. Without a LiveopsController it
        // stays 0, which gives theme 0 when the score type is unknown too.
        day = (d - sys_days{ymd.year() / January / 1}).count() + 1;
    }
    const int index = RushThemeIndex(api ? api->ScoreType() : std::string(), day);
    for (size_t i = 0; i < themes.size(); ++i) Show(themes[i], static_cast<int>(i) == index);
}

void RegisterEventRush() {
    using engine::Templates;
    using L = EventRushLaneController;
    // length is registered as well, so each template can set its own lane height for the score
    // scaling in Init.
    Templates::Register<L>("EventRushLaneController")
        .Field("txtName", &L::txtName)
        .Field("txtScore", &L::txtScore)
        .Field("avatar", &L::avatar)
        .Field("medals", &L::medals)
        .Field("runner", &L::runner)
        .Field("road", &L::road)
        .Field("giftBtn", &L::giftBtn)
        .Field("length", &L::length)
        .Method("OnClickGiftBtn", &L::OnClickGiftBtn);
    using P = EventRushPanelController;
    Templates::Register<P>("EventRushPanelController")
        .Field("myLane", &P::myLane)
        .Field("lanes", &P::lanes)
        .Field("txtTargets", &P::txtTargets)
        .Field("txtTime", &P::txtTime)
        .Field("btnPlay", &P::btnPlay)
        .Field("btnClaim", &P::btnClaim)
        .Field("loading", &P::loading)
        .Field("laneGroup", &P::laneGroup)
        .Field("infoPanel", &P::infoPanel)
        .Field("btnTest", &P::btnTest)
        .Field("scoreInput", &P::scoreInput)
        .Field("animator", &P::animator)
        .Field("endPanelTemplate", &P::endPanelTemplate)
        .Method("OnCheat", &P::OnCheat)
        .Method("OnClickPlay", &P::OnClickPlay)
        .Method("OnClose", &P::OnClose)
        .Method("OnClickClaim", &P::OnClickClaim)
        .Method("OnClickInfoOpen", &P::OnClickInfoOpen)
        .Method("OnClickInfoClose", &P::OnClickInfoClose);
    using E = EventRushEndPanelController;
    // keyValues and hasReward are not registered because Init fills them from the reward text.
    Templates::Register<E>("EventRushEndPanelController")
        .Field("txtName", &E::txtName)
        .Field("txtTop", &E::txtTop)
        .Field("txtDescription", &E::txtDescription)
        .Field("avatar", &E::avatar)
        .Field("animator", &E::animator)
        .Method("OnClickClaim", &E::OnClickClaim)
        .Method("OnClose", &E::OnClose);
    using W = EventRushTaskController;
    Templates::Register<W>("EventRushTaskController")
        .Field("txtPoint", &W::txtPoint)
        .Field("txtTop", &W::txtTop)
        .Field("txtTime", &W::txtTime)
        .Field("progress", &W::progress)
        .Field("claimLook", &W::claimLook)
        .Field("progressLook", &W::progressLook)
        .Field("icon", &W::icon)
        .Method("OnClick", &W::OnClick);
    using T = EventRushThemeController;
    Templates::Register<T>("EventRushThemeController").Field("themes", &T::themes);
}

}  // namespace game
