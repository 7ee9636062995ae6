#include "live/EventLeaderboard.h"

#include "progression/NewTaskUIController.h"

#include "board/GamePlayController.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ToolHelper.h"
#include "live/APIController.h"
#include "live/EventChest.h"
#include "live/EventRush.h"
#include "live/LiveopsController.h"
#include "live/RankingRules.h"
#include "platform/DeviceInfo.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardPanelController.h"
#include "renovation/MainMenuState.h"
#include "shop/AdsController.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* text = t.Get()) text->text = s;
}
void Show(const engine::Handle<GameObject>& go, bool on) {
    if (auto* g = go.Get()) g->SetActive(on);
}
GameObject* RootOf(GameObject& go) {
    GameObject* root = &go;
    while (root->parent()) root = root->parent();
    return root;
}
void PlaySound(const std::string& name) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(name);
}
// The player's rank on the cached board, 0 when the board has no own row.
int OwnRank(const LeaderboardData& board) { return board.hasOwnRow ? board.top : 0; }

std::string FormatFirst(std::string pattern, const std::string& value) {
    if (const auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}
}  // namespace

void PulseIcon(GameObject* icon) {
    if (!icon) return;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(icon, 1.1f, 0.1));
    seq->Append(engine::Tweens::Scale(icon, 0.95f, 0.1));
    seq->Append(engine::Tweens::Scale(icon, 1.0f, 0.1));
    engine::Tweens::Play(seq);
}

NewTaskUIController* StripAbove(GameObject& card) {
    for (GameObject* p = card.parent(); p; p = p->parent())
        if (auto* strip = p->GetComponent<NewTaskUIController>()) return strip;
    return nullptr;
}

bool ShowTimeLeft(const engine::Handle<engine::ui::Text>& label, double endTime) {
    auto* live = LiveopsController::Current();
    if (!live) return true;
    const int seconds = live->SecondsUntil(endTime, live->DiffTime());
    if (seconds < 0) return false;
    SetText(label, ToolHelper::GetTextTime(seconds));
    return true;
}

// ---- Reward tooltip ----

std::string RewardTooltipController::Describe(const std::vector<KeyValue>& rewards) {
    std::string out;
    for (const auto& r : rewards) {
        if (!out.empty()) out += "\n";
        std::string name = r.Key;
        if (r.Key == "Coin") name = "Coins";
        else if (r.Key == "Gem") name = "Gems";
        out += r.Value + " " + name;
    }
    return out;
}

RewardTooltipController* RewardTooltipController::Show(GameObject& panelRoot, GameObject& at, const std::vector<KeyValue>& rewards) {
    if (rewards.empty() || !engine::Templates::Exists(kTemplate)) return nullptr;
    // One tooltip at a time inside a panel.
    std::vector<RewardTooltipController*> old;
    panelRoot.GetComponentsInChildren(old);
    for (auto* tip : old) engine::Engine::Get().Destroy(&tip->gameObject());
    GameObject* go = engine::Templates::Instantiate(kTemplate, &panelRoot);
    auto* tip = go ? go->GetComponent<RewardTooltipController>() : nullptr;
    if (!tip) return nullptr;
    SetText(tip->txtRewards, Describe(rewards));
    if (auto* c = tip->card.Get()) {
        const auto world = engine::ui::WorldMatrix(at).Apply({0, 0});
        const auto inv = engine::ui::WorldMatrix(*go).Inverse();
        const auto local = inv ? inv->Apply(world) : world;
        c->transform.anchoredPosition = {local.x, local.y + 120};
    }
    return tip;
}

void RewardTooltipController::OnClose() { engine::Engine::Get().Destroy(&gameObject()); }

// ---- Rows ----

void LeaderboardElementController::Init(const LeaderboardElementData& data) {
    leaderboardElementData = data;
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    const auto& board = api ? api->LeaderboardRunningData : std::nullopt;
    const int own = board ? OwnRank(*board) : 0;
    isMe = (own > 0 && data.top == own) || !animator;
    SetText(txtRank, std::to_string(data.top));
    SetText(txtName, data.name);
    SetText(txtScore, std::to_string(data.score));
    SetText(txtMyName, dc ? dc->PlayerName() : std::string());
    SetText(txtMyScore, std::to_string(board ? board->score : data.score));
    rewards = ParseRewardObject(data.reward);
    Show(giftBtn, !rewards.empty());
    Show(myLook, isMe);
    // The own look carries its own name and score texts; the plain ones show for the others.
    if (auto* t = txtName.Get()) t->gameObject().SetActive(!isMe);
    if (auto* t = txtScore.Get()) t->gameObject().SetActive(!isMe);
    if (auto* a = avatar.Get(); a && api) a->sprite = isMe ? api->GetPlayerAvatar() : api->GetAvatar(data.avatar);
    for (auto& g : gifts) Show(g, false);
    const int gift = (api ? api->GetRewardIndex(data.top) : 1) - 1;
    if (gift >= 0 && gift < static_cast<int>(gifts.size())) Show(gifts[static_cast<size_t>(gift)], true);
}

void LeaderboardElementController::UpdateContent(int index) {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* panel = p->GetComponent<LeaderboardPanelController>()) {
            if (index >= 0 && index < static_cast<int>(panel->items.size())) Init(panel->items[static_cast<size_t>(index)]);
            return;
        }
}

float LeaderboardScrollTime(float position, float viewCells) {
    if (viewCells <= 0) return 0;
    // From a row just gone above the view (0) to one just coming in below it (1).
    return std::clamp((position + 1) / (viewCells + 1), 0.0f, 1.0f);
}

// The list rows' look follows their place in the view: the "scroll" clip held at that point.
void LeaderboardElementController::UpdatePosition(float position) {
    currentPosition = position;
    auto* a = animator.Get();
    if (!a || !a->IsActiveAndEnabled() || !a->HasClip(kScrollClip)) return;
    const auto* list = gameObject().parent() ? gameObject().parent()->GetComponent<engine::ui::RecyclingList>() : nullptr;
    if (!list) return;
    a->speed = 0;
    a->Play(kScrollClip, LeaderboardScrollTime(position, list->ViewCells()));
}

void LeaderboardElementController::OnEnable() { UpdatePosition(currentPosition); }

void LeaderboardElementController::OnClickGiftBtn() {
    if (auto* b = giftBtn.Get()) RewardTooltipController::Show(*RootOf(gameObject()), *b, rewards);
}

// ---- Panel ----

LeaderboardPanelController* LeaderboardPanelController::Open() {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    auto* panel = go ? go->GetComponentInChildren<LeaderboardPanelController>() : nullptr;
    if (!panel) return nullptr;
    auto* api = APIController::Current();
    if (api && api->IsLoadedLBData() && api->LeaderboardRunningData) panel->Init(api->LeaderboardRunningData);
    else panel->Init(std::nullopt);
    return panel;
}

void LeaderboardPanelController::Awake() {
    if (auto* list = scroller.Get()) {
        list->onPositionChanged.AddListener([this](float p) { OnPosition(p); });
        list->onSelectionChanged.AddListener([this](int) {
            if (auto* l = scroller.Get()) l->Refresh();
        });
    }
}

void LeaderboardPanelController::UpdateData(std::vector<LeaderboardElementData> rows) {
    items = std::move(rows);
    if (auto* list = scroller.Get()) {
        // The last full view is the list's end: a view of five rows stops four rows early.
        list->SetScrollCount(std::max(static_cast<int>(items.size()) - 4, 0));
        list->SetTotalCount(static_cast<int>(items.size()));
        list->Refresh();
    }
}

void LeaderboardPanelController::SelectCell(int index, double seconds) {
    const int position = index - startCell;
    auto* list = scroller.Get();
    if (!list || position < 0 || position >= static_cast<int>(items.size())) return;
    list->Refresh();
    list->ScrollTo(position, seconds);
    if (seconds <= 0) UpdatePins(list->position());
}

void LeaderboardPanelController::OnPosition(float p) { UpdatePins(p); }

void LeaderboardPanelController::UpdatePins(float p) {
    const auto pins = PinnedCopies(MyCell, startCell, p, keepCell);
    if (auto* c = pinUpper.Get()) c->gameObject().SetActive(pins.upper);
    if (auto* c = pinLower.Get()) c->gameObject().SetActive(pins.lower);
}

void LeaderboardPanelController::Init(const std::optional<LeaderboardData>& given) {
    AdsController::Instance().HideBannerAds();
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (!given || !api || !dc) {
        Show(loading, true);
        if (!loading_) {
            loading_ = true;
            StartRoutine(LoadingWait());
        }
        return;
    }
    const LeaderboardData& board = *given;
    const int m = static_cast<int>(board.userDatas.size());
    auto element = [](const LeaderboardRow& r, int rank) {
        return LeaderboardElementData{rank, r.username, r.avatar, r.score, r.reward};
    };
    // A short board leaves the missing top views empty.
    for (size_t i = 0; i < topViews.size(); ++i) {
        auto* view = topViews[i] ? topViews[i]->GetComponent<LeaderboardElementController>() : nullptr;
        if (!view) continue;
        view->gameObject().SetActive(static_cast<int>(i) < m);
        if (static_cast<int>(i) < m) view->Init(element(board.userDatas[i], static_cast<int>(i) + 1));
    }
    std::vector<LeaderboardElementData> rows;
    for (int k = 4; k <= m; ++k) rows.push_back(element(board.userDatas[static_cast<size_t>(k - 1)], k));
    UpdateData(std::move(rows));
    top = OwnRank(board);
    const int last = dc->LiveopsData().LBTop;
    const bool animate = WantsRankAnimation(top, last);
    if (animate) Show(blocker, true);
    if (top < 4) keepCell = false;
    MyCell = top >= 1 && top <= m ? top : -1;
    const LeaderboardElementData own{top, board.username, board.avatar, board.score, board.reward};
    for (auto* pin : {pinUpper.Get(), pinLower.Get()})
        if (pin) pin->Init(own);
    const int target = RankingTargetCell(top, m);
    if (animate) {
        if (auto* copy = moving.Get()) {
            copy->Init({last, board.username, board.avatar, board.score, board.reward});
            copy->gameObject().transform.localPosition.y = static_cast<float>(RankingTopPos(last, m));
            copy->gameObject().SetActive(true);
        }
        topPos = RankingTopPos(top, m);
        const int start = RankingTargetCell(last, m);
        SelectCell(start, 0);
        animFromCell = start;
        animToCell = target;
        animSeconds = RankAnimationSeconds(start, target);
        StartRoutine(RankAnimation(target, animSeconds));
    } else {
        SelectCell(target, 0);
        UpdatePins(scroller ? scroller->position() : 0);
    }
    Show(loading, false);
    loading_ = false;
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(CountDown(api->DiffTime));
    Show(btnTest, FirebaseServiceController::IsTestDevice());
}

engine::Routine LeaderboardPanelController::RankAnimation(int targetCell, double seconds) {
    animating_ = true;
    co_await engine::WaitSeconds(0.3);
    GameObject* copy = moving ? &moving->gameObject() : nullptr;
    if (copy) engine::Tweens::Play(engine::Tweens::Scale(copy, 1.15f, 0.3));
    SelectCell(targetCell, seconds);
    PlaySound(scrollSound);
    if (copy) engine::Tweens::Play(engine::Tweens::LocalMoveY(copy, static_cast<float>(topPos), seconds));
    co_await engine::WaitSeconds(seconds);
    if (auto* list = scroller.Get()) list->Refresh();
    co_await engine::WaitSeconds(0.15);
    if (copy && moving) engine::Tweens::Play(engine::Tweens::Scale(copy, 1.0f, 0.3));
    co_await engine::WaitSeconds(0.3);
    PlaySound(rankSound);  // time + 0.45 s after the move began
    if (moving) moving->gameObject().SetActive(false);
    if (auto* dc = DataController::Instance()) {
        dc->LiveopsData().LBTop = top;
        dc->SaveData(false);
    }
    Show(blocker, false);
    animating_ = false;
}

engine::Routine LeaderboardPanelController::LoadingWait() {
    auto* api = APIController::Current();
    while (api && !api->backend().IsLoggedIn()) {
        if (platform::Network::IsReachable()) api->ReLogIn();
        co_await engine::WaitSeconds(3);
        api = APIController::Current();
    }
    co_await engine::WaitSeconds(1);
    while ((api = APIController::Current()) && api->HasEventRanking && !api->IsLoadedLBData()) co_await engine::NextFrame();
    co_await engine::WaitSeconds(0.2);
    api = APIController::Current();
    if (api && api->IsLoadedLBData() && api->LeaderboardRunningData) {
        loading_ = false;
        Init(api->LeaderboardRunningData);
    }
}

engine::Routine LeaderboardPanelController::CountDown(int64_t diffTime) {
    while (auto* live = LiveopsController::Current()) {
        const int left = live->SecondsUntil(live->LBEndTime, diffTime);
        if (left < 0) break;
        SetText(txtTime, ToolHelper::GetTextTime(left));
        co_await engine::WaitSeconds(1);
    }
}

void LeaderboardPanelController::OnClickInfo(bool active) { Show(infoPanel, active); }

bool PostTypedScore(const engine::Handle<engine::ui::InputField>& input) {
    auto* api = APIController::Current();
    if (!FirebaseServiceController::IsTestDevice() || !api) return false;
    const auto* field = input.Get();
    const auto score = ParseTypedScore(field ? field->text() : std::string());
    if (!score) {
        engine::Log().info("the score box holds no whole number; nothing posted");
        return false;
    }
    api->PostScore(*score);
    return true;
}

void LeaderboardPanelController::OnCheat() {
    if (!PostTypedScore(scoreInput)) return;
    if (auto* api = APIController::Current()) Init(api->LeaderboardRunningData);
}

void LeaderboardPanelController::OnClickPlay() {
    if (auto* menu = engine::FindObjectOfType<MainMenuState>()) menu->OnClickStartBtn();
    OnClose();
}

void LeaderboardPanelController::OnClose() {
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get()) a->Play("Disappear");
    GameObject* root = RootOf(gameObject());
    engine::Engine::Get().Destroy(root, 0.2);
    if (engine::Engine::Get().activeScene().name() == "Decoration") AdsController::Instance().ShowBannerAds();
}

// ---- End panel ----

LeaderboardEndPanelController* LeaderboardEndPanelController::Open(std::function<void()> callBack) {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    auto* panel = go ? go->GetComponentInChildren<LeaderboardEndPanelController>() : nullptr;
    if (!panel) return nullptr;
    panel->callBack = std::move(callBack);
    panel->Start();
    return panel;
}

void LeaderboardEndPanelController::Start() {
    if (started_) return;
    started_ = true;
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    const int rank = api && api->EventFinishData ? api->EventFinishData->top : 0;
    SetText(txtTop, std::to_string(rank));
    SetText(txtDescription, FormatFirst(engine::Localization::GetText("end_event_ranking", "You placed {0} and get the following rewards!"),
                                        std::to_string(rank)));
    SetText(txtName, dc ? dc->PlayerName() : std::string());
    if (auto* a = avatar.Get(); a && api) a->sprite = api->GetPlayerAvatar();
    keyValues = api && api->EventFinishData ? ParseRewardObject(api->EventFinishData->reward) : std::vector<KeyValue>{};
    hasReward = !keyValues.empty();
    finishTop_ = rank;
    finishMilestones_ = api && api->EventFinishData ? api->EventFinishData->milestones : std::string();
    if (auto* a = animator.Get()) a->Play("Appear");
}

void LeaderboardEndPanelController::OnClickClaim() {
    if (isClick) return;
    isClick = true;
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (api && dc && api->EventFinishData) {
        // Written down before it is sent: a kill after the backend's yes still credits it once.
        BeginRankingClaim(*dc, api->EventFinishData->id, api->EventFinishData->reward, api->EventFinishData->top);
        api->rankingClaimInFlight = true;
    }
    const std::string id = api && api->EventFinishData ? api->EventFinishData->id : std::string();
    engine::Handle<LeaderboardEndPanelController> self(this);
    PostClaim(
        [self, id] {
            engine::Log().info("Claim reward succeeded");
            const bool paid = BookRankingClaim(id);
            if (auto* panel = self.Get()) panel->Claim(paid);
        },
        [self] {
            engine::Log().info("Claim reward failed");
            if (auto* api = APIController::Current()) api->rankingClaimInFlight = false;
            if (auto* dc = DataController::Instance()) DropRankingClaim(*dc);
            if (auto* panel = self.Get()) panel->OnClose();
        });
}

void LeaderboardEndPanelController::PostClaim(std::function<void()> onSuccess, std::function<void()> onFail) {
    auto* api = APIController::Current();
    if (!api || !api->EventFinishData) {
        onFail();
        return;
    }
    // The answer is booked even when the panel is gone by then (the callers hold no panel).
    api->backend().ClaimReward(api->EventFinishData->id, std::move(onSuccess), std::move(onFail));
}

bool LeaderboardEndPanelController::BookRankingClaim(const std::string& eventId) {
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (api) api->rankingClaimInFlight = false;
    if (!dc) return false;
    // Only the claim written down is paid, once: a second answer finds it booked.
    LiveopsData& data = dc->LiveopsData();
    const std::string reward = data.RankingClaimId == eventId ? data.RankingClaimReward : std::string();
    const bool booked = TakeRankingClaim(data, eventId);
    const auto rewards = booked ? ParseRewardObject(reward) : std::vector<KeyValue>{};
    if (!rewards.empty()) LiveopsController::GrantEventRewards(rewards, EventRewardSource::Ranking);
    // The claim is answered: the finished event is handled whatever it paid.
    if (api && api->EventFinishData && api->EventFinishData->id == eventId) api->EventFinishData.reset();
    dc->SaveData(false);
    return !rewards.empty();
}

void LeaderboardEndPanelController::Claim(bool paid) {
    if (paid && hasReward) {
        Pack pack;
        pack.Items = keyValues;
        if (auto* popup = RewardPanelController::Spawn(RewardPanelController::kTemplate, pack))
            ChestRewardAnimController::Attach(*popup, ChestKind::Ranking, finishTop_, APIController::ParseMilestones(finishMilestones_));
    } else if (!hasReward && callBack) {
        callBack();
    }
    OnClose();
}

void LeaderboardEndPanelController::OnClose() {
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get()) a->Play("Disappear");
    engine::Engine::Get().Destroy(RootOf(gameObject()), 0.2);
}

// ---- Board widget ----

void EventLeaderboardTaskController::Start() { UpdateData(); }

void EventLeaderboardTaskController::OnEnable() {
    if (auto* clock = GlobalTimer::Instance()) tick_ = clock->Subscribe(this);
}

void EventLeaderboardTaskController::OnDisable() { tick_.Reset(); }

void EventLeaderboardTaskController::UpdateData() {
    auto* live = LiveopsController::Current();
    auto* api = APIController::Current();
    if (!live || !api || !live->IsInLBEvent() || !api->IsLoadedLBData()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (api->LeaderboardRunningData) {
        SetText(txtTop, std::to_string(api->LeaderboardRunningData->top));
        PulseIcon(icon.Get());
    }
}

void EventLeaderboardTaskController::OnClick() {
    if (auto* live = LiveopsController::Current()) live->OnClickEventLBBtn();
}

void EventLeaderboardTaskController::OnTick() {
    auto* live = LiveopsController::Current();
    if (!live || ShowTimeLeft(txtTime, live->LBEndTime)) return;
    gameObject().SetActive(false);
    live->CheckEvent();
    if (live->IsInLBEvent()) return;  // a newer end arrived
    if (auto* dc = DataController::Instance()) dc->OnEndEventRanking(false);
    if (auto* board = GamePlayController::Instance())
        for (IItem* item : std::vector(board->ItemControllers))
            if (item) item->OnEndEventRanking();
}

void RegisterEventLeaderboard() {
    using engine::Templates;
    using T = RewardTooltipController;
    Templates::Register<T>("RewardTooltipController")
        .Field("txtRewards", &T::txtRewards)
        .Field("card", &T::card)
        .Method("OnClose", &T::OnClose);
    using R = LeaderboardElementController;
    Templates::Register<R>("LeaderboardElementController")
        .Field("txtRank", &R::txtRank)
        .Field("txtName", &R::txtName)
        .Field("txtScore", &R::txtScore)
        .Field("txtMyName", &R::txtMyName)
        .Field("txtMyScore", &R::txtMyScore)
        .Field("myLook", &R::myLook)
        .Field("giftBtn", &R::giftBtn)
        .Field("gifts", &R::gifts)
        .Field("avatar", &R::avatar)
        .Field("animator", &R::animator)
        .Method("OnClickGiftBtn", &R::OnClickGiftBtn);
    using P = LeaderboardPanelController;
    Templates::Register<P>("LeaderboardPanelController")
        .Field("scroller", &P::scroller)
        .Field("blocker", &P::blocker)
        .Field("loading", &P::loading)
        .Field("infoPanel", &P::infoPanel)
        .Field("btnTest", &P::btnTest)
        .Field("scoreInput", &P::scoreInput)
        .Field("pinUpper", &P::pinUpper)
        .Field("pinLower", &P::pinLower)
        .Field("moving", &P::moving)
        .Field("topViews", &P::topViews)
        .Field("txtTime", &P::txtTime)
        .Field("animator", &P::animator)
        .Field("startCell", &P::startCell)
        .Method("OnClickInfoOpen", &P::OnClickInfoOpen)
        .Method("OnClickInfoClose", &P::OnClickInfoClose)
        .Method("OnClickPlay", &P::OnClickPlay)
        .Method("OnCheat", &P::OnCheat)
        .Method("OnClose", &P::OnClose);
    using E = LeaderboardEndPanelController;
    Templates::Register<E>("LeaderboardEndPanelController")
        .Field("txtName", &E::txtName)
        .Field("txtTop", &E::txtTop)
        .Field("txtDescription", &E::txtDescription)
        .Field("avatar", &E::avatar)
        .Field("animator", &E::animator)
        .Method("OnClickClaim", &E::OnClickClaim)
        .Method("OnClose", &E::OnClose);
    using W = EventLeaderboardTaskController;
    Templates::Register<W>("EventLeaderboardTaskController")
        .Field("txtTop", &W::txtTop)
        .Field("txtTime", &W::txtTime)
        .Field("icon", &W::icon)
        .Method("OnClick", &W::OnClick);
}

}  // namespace game
