#include "live/EventCollect.h"
#include "live/EventLeaderboard.h"

#include "board/GamePlayController.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ToolHelper.h"
#include "live/LiveopsController.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/NewTaskUIController.h"
#include "progression/RewardPanelController.h"
#include "renovation/MainMenuState.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
LiveopsData* Progress() {
    auto* dc = DataController::Instance();
    return dc ? &dc->LiveopsData() : nullptr;
}

const std::vector<RewardsThreshold>* Steps() {
    auto* live = LiveopsController::Current();
    return live ? &live->eventCollectConfig.RewardThresholds : nullptr;
}

// Points over cost as a bar fraction; a step that costs nothing is full.
float Fraction(int point, int cost) { return cost <= 0 ? 1.0f : std::min(static_cast<float>(point) / static_cast<float>(cost), 1.0f); }

void Animate(const engine::Handle<engine::SkeletalFigure>& npc, const char* name) {
    if (auto* f = npc.Get()) f->SetAnimation(0, name, true);
}

// The collect tokens become coins: on the open board through its item views (the inventories
// and the queue in the record), else in the saved boards too.
void ConvertTokens() {
    auto* dc = DataController::Instance();
    auto* board = GamePlayController::Instance();
    if (dc) dc->OnEndEventCollect(board == nullptr);
    if (board)
        for (IItem* item : std::vector(board->ItemControllers))
            if (item) item->OnEndEventCollect();
}
}  // namespace

std::string StepIcon(const RewardsThreshold& step) {
    // The currencies' icons go by the names the order cards use.
    return step.Rewards.size() == 1 ? ItemDoneTaskController::IconName(step.Rewards.front().Key) : std::string("icon_300_1_1");
}

// ---- The board widget ----

void EventCollectTaskController::Start() {
    if (auto* live = LiveopsController::Current()) live->SetCollectWidget(this);
    UpdateData(true);
}

void EventCollectTaskController::OnEnable() {
    if (auto* clock = GlobalTimer::Instance()) tick_ = clock->Subscribe(this);
}

void EventCollectTaskController::OnDisable() { tick_.Reset(); }

void EventCollectTaskController::OnDestroy() {
    tick_.Reset();
    if (auto* live = LiveopsController::Current(); live && live->collectWidget() == this) live->SetCollectWidget(nullptr);
}

void EventCollectTaskController::UpdateData(bool isUpdateAnim) {
    auto* live = LiveopsController::Current();
    auto* data = Progress();
    const auto* steps = Steps();
    if (!live || !data || !steps || !live->IsInCollectEvent() || live->IsEndCollect()) {
        gameObject().SetActive(false);
        if (live) live->collectMergePercent = live->collectSpawnPercent = 0;
        return;
    }
    gameObject().SetActive(true);
    const auto& step = (*steps)[static_cast<size_t>(std::max(0, data->CollectThreshold))];
    point = data->CollectPoint;
    pointLevel = step.Point;
    SetText(txtPoint, std::to_string(point) + "/" + std::to_string(pointLevel));
    if (auto* bar = progress.Get()) bar->transform.sizeDelta = {Fraction(point, pointLevel) * kBarWidth, kBarHeight};
    if (auto* i = icon.Get()) i->sprite = StepIcon(step);
    const bool canClaim = point >= pointLevel;
    if (auto* g = claimLook.Get()) g->SetActive(canClaim);
    if (auto* g = progressLook.Get()) g->SetActive(!canClaim);
    if (isUpdateAnim) Animate(npc, canClaim ? "happy" : "idle");
    if (canClaim) {
        if (NewTaskUIController* strip = StripAbove(gameObject())) strip->FocusEventCollect();
    }
}

void EventCollectTaskController::OnAddPoint() {
    if (isAddPoint || !gameObject().activeInHierarchy()) return;
    StartRoutine(AddPointRoutine());
}

engine::Routine EventCollectTaskController::AddPointRoutine() {
    UpdateData(false);
    isAddPoint = true;
    if (auto* i = icon.Get()) {
        GameObject* go = &i->gameObject();
        auto seq = engine::Tweens::NewSequence();
        seq->Append(engine::Tweens::Scale(go, 1.1f, 0.1));
        seq->Append(engine::Tweens::Scale(go, 0.95f, 0.1));
        seq->Append(engine::Tweens::Scale(go, 1.0f, 0.1));
        engine::Tweens::Play(seq);
    }
    Animate(npc, "happy");
    co_await engine::WaitSeconds(2);
    if (point < pointLevel) Animate(npc, "idle");
    isAddPoint = false;
}

void EventCollectTaskController::OnClick() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventCollectBtn();
}

void EventCollectTaskController::OnTick() {
    auto* live = LiveopsController::Current();
    if (!live) return;
    const int seconds = static_cast<int>(LiveopsController::Stamp(live->CollectEndTime) - LiveopsController::Stamp(live->LocalNow()));
    if (seconds >= 0) {
        SetText(txtTime, ToolHelper::GetTextTime(seconds));
        return;
    }
    if (live->IsCheatShowCollect) return;
    gameObject().SetActive(false);
    ConvertTokens();
    if (!live->IsEndCollect()) live->IsShowEndCollect = true;
}

// ---- The panel ----

EventCollectPanelController* EventCollectPanelController::Open(LiveopsController&) {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    return go ? go->GetComponentInChildren<EventCollectPanelController>() : nullptr;
}

void EventCollectPanelController::Start() { UpdateData(); }

void EventCollectPanelController::SetWidth(GameObject* bar, float width, float height) {
    if (bar) bar->transform.sizeDelta = {width, height};
}

void EventCollectPanelController::ShowStepReward(const RewardsThreshold& step) {
    if (auto* i = rewardIcon.Get()) {
        i->gameObject().SetActive(true);
        i->sprite = StepIcon(step);
    }
}

void EventCollectPanelController::UpdateData() {
    const auto* steps = Steps();
    auto* data = Progress();
    auto* live = LiveopsController::Current();
    if (!steps || !data || !live) return;
    const size_t n = steps->size();
    if (GameObject* row = markers.Get()) {
        for (size_t i = 1; i <= n; ++i) {
            GameObject* m = engine::Templates::Exists(markerTemplate) ? engine::Templates::Instantiate(markerTemplate, row) : nullptr;
            if (!m) break;
            m->transform.anchoredPosition = {kStepBarWidth / static_cast<float>(n) * static_cast<float>(i), 0};
            if (auto* img = m->GetComponentInChildren<engine::ui::Image>()) img->sprite = StepIcon((*steps)[i - 1]);
            if (auto* label = m->GetComponentInChildren<engine::ui::Text>()) label->text = std::to_string(i);
            if (i == n && m->children().size() > 1) m->children()[1]->SetActive(false);
        }
    }
    StartRoutine(CountDown());
    if (live->IsEndCollect()) {
        if (auto* i = rewardIcon.Get()) i->gameObject().SetActive(false);
        SetWidth(pointBar.Get(), 0, 50);
        SetWidth(stepBar.Get(), kStepBarWidth, 40);
        SetText(txtPoint, "");
        if (auto* g = btnPlay.Get()) g->SetActive(true);
        if (auto* g = btnClaim.Get()) g->SetActive(false);
        Animate(npc, "idle");
        if (auto* g = effect.Get()) g->SetActive(false);
        SetText(txtPlay, engine::Localization::GetText("txt_end_collect", "Great"));
        return;
    }
    StartRoutine(IReward());
}

engine::Routine EventCollectPanelController::CountDown() {
    while (true) {
        auto* live = LiveopsController::Current();
        if (!live) co_return;
        const double left = LiveopsController::Stamp(live->CollectEndTime) - LiveopsController::Stamp(live->LocalNow());
        if (left < 0) co_return;
        SetText(txtTime, ToolHelper::GetTextTime(left));
        co_await engine::WaitSeconds(1);
    }
}

engine::Routine EventCollectPanelController::IReward() {
    const auto* steps = Steps();
    auto* data = Progress();
    if (!steps || !data) co_return;
    const int n = static_cast<int>(steps->size());
    int level = data->CollectThreshold;
    int point = data->CollectPoint;
    if (level < 0 || level >= n) co_return;
    auto cost = [&](int i) { return (*steps)[static_cast<size_t>(i)].Point; };
    ShowStepReward((*steps)[static_cast<size_t>(level)]);
    SetText(txtPoint, std::to_string(point) + "/" + std::to_string(cost(level)));
    SetWidth(stepBar.Get(), static_cast<float>(level) * kStepBarWidth / static_cast<float>(n), 40);
    if (point < cost(level)) {
        Animate(npc, "idle");
        const float w = Fraction(data->CollectPoint, cost(level)) * kPointBarWidth;
        SetWidth(pointBar.Get(), w, 50);
        co_return;
    }
    claiming_ = true;
    Animate(npc, "happy");
    SetWidth(pointBar.Get(), 0, 50);
    if (auto* g = effect.Get()) g->SetActive(true);
    if (auto* c = controls.Get()) c->interactable = c->blocksRaycasts = false;
    std::vector<KeyValue> list;
    while (level < n && point >= cost(level)) {
        if (auto* bar = pointBar.Get()) engine::Tweens::Play(engine::Tweens::Size(bar, {Fraction(point, cost(level)) * kPointBarWidth, 50}, 1));
        co_await engine::WaitSeconds(0.95);
        if (auto* i = rewardIcon.Get()) {
            auto seq = engine::Tweens::NewSequence();
            seq->Append(engine::Tweens::Scale(&i->gameObject(), 1.2f, 0.15));
            seq->Append(engine::Tweens::Scale(&i->gameObject(), 1.0f, 0.1));
            engine::Tweens::Play(seq);
        }
        // The step is booked in the record before anything else can interrupt the sequence.
        data = Progress();
        if (!data) co_return;
        const auto& step = (*steps)[static_cast<size_t>(level)];
        list.insert(list.end(), step.Rewards.begin(), step.Rewards.end());
        data->CollectPoint -= step.Point;
        data->CollectThreshold += 1;
        point = data->CollectPoint;
        level = data->CollectThreshold;
        FirebaseServiceController::TrackingEventCollect("completed_threshold_" + std::to_string(level));
        if (level < n) {
            SetText(txtPoint, std::to_string(point) + "/" + std::to_string(cost(level)));
            if (auto* bar = stepBar.Get())
                engine::Tweens::Play(engine::Tweens::Size(bar, {static_cast<float>(level) * kStepBarWidth / static_cast<float>(n), 40}, 1));
            ShowStepReward((*steps)[static_cast<size_t>(level)]);
            co_await engine::WaitSeconds(0.25);
            SetWidth(pointBar.Get(), 0, 50);
        } else {
            SetWidth(stepBar.Get(), kStepBarWidth, 40);
            SetWidth(pointBar.Get(), 0, 50);
        }
    }
    if (auto* g = effect.Get()) g->SetActive(false);
    if (auto* c = controls.Get()) c->interactable = c->blocksRaycasts = true;
    OnClickClaim(list);
    claiming_ = false;
    if (level < n)
        if (auto* bar = pointBar.Get())
            if ((data = Progress()))
                engine::Tweens::Play(engine::Tweens::Size(bar, {Fraction(data->CollectPoint, cost(level)) * kPointBarWidth, 50}, 1));
}

void EventCollectPanelController::OnClickClaim(const std::vector<KeyValue>& rewards) {
    auto* dc = DataController::Instance();
    auto* live = LiveopsController::Current();
    if (!dc || !live) return;
    LiveopsController::GrantEventRewards(rewards, EventRewardSource::Collect);
    Pack pack;
    pack.Items = rewards;
    RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
    const bool finished = live->IsEndCollect();
    if (auto* widget = live->collectWidget()) widget->UpdateData(true);
    if (finished) ConvertTokens();
    dc->SaveData(false);
    if (finished) SetText(txtPlay, engine::Localization::GetText("txt_end_collect", "Great"));
}

void EventCollectPanelController::OnClickPlay() {
    if (claiming_) return;
    // On the main screen, play takes the player to the board.
    if (auto* menu = engine::FindObjectOfType<MainMenuState>()) menu->OnClickStartBtn();
    OnHide();
}

void EventCollectPanelController::OnHide() {
    if (hiding_ || claiming_) return;
    hiding_ = true;
    if (auto* a = animator.Get()) a->Play("Disappear");
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.5);
}

void EventCollectPanelController::OnClickInfo(bool active) {
    if (auto* g = infoPanel.Get()) g->SetActive(active);
}

// ---- The theme ----

void EventCollectThemeController::Start() {
    auto* live = LiveopsController::Current();
    const int index = live ? live->CollectIndex : 0;
    for (size_t i = 0; i < themes.size(); ++i)
        if (auto* g = themes[i].Get()) g->SetActive(static_cast<int>(i) == index);
    if (auto* f = npc.Get()) {
        f->SetSkin(kSkins[std::clamp(index, 0, 3)]);
        f->SetAnimation(0, "idle", true);
    }
}

void RegisterEventCollect() {
    using engine::Templates;
    using W = EventCollectTaskController;
    Templates::Register<W>("EventCollectTaskController")
        .Field("txtPoint", &W::txtPoint)
        .Field("txtTime", &W::txtTime)
        .Field("progress", &W::progress)
        .Field("icon", &W::icon)
        .Field("claimLook", &W::claimLook)
        .Field("progressLook", &W::progressLook)
        .Field("npc", &W::npc)
        .Method("OnClick", &W::OnClick);
    using P = EventCollectPanelController;
    Templates::Register<P>("EventCollectPanelController")
        .Field("txtPoint", &P::txtPoint)
        .Field("txtTime", &P::txtTime)
        .Field("txtPlay", &P::txtPlay)
        .Field("markers", &P::markers)
        .Field("markerTemplate", &P::markerTemplate)
        .Field("rewardIcon", &P::rewardIcon)
        .Field("pointBar", &P::pointBar)
        .Field("stepBar", &P::stepBar)
        .Field("btnPlay", &P::btnPlay)
        .Field("btnClaim", &P::btnClaim)
        .Field("effect", &P::effect)
        .Field("infoPanel", &P::infoPanel)
        .Field("controls", &P::controls)
        .Field("npc", &P::npc)
        .Field("animator", &P::animator)
        .Method("OnClickPlay", &P::OnClickPlay)
        .Method("OnHide", &P::OnHide)
        .Method("OnClickInfo", &P::OnClickInfo)
        .Method("OnClickInfoOpen", &P::OnClickInfoOpen)
        .Method("OnClickInfoClose", &P::OnClickInfoClose);
    using T = EventCollectThemeController;
    Templates::Register<T>("EventCollectThemeController").Field("themes", &T::themes).Field("npc", &T::npc);
}

}  // namespace game
