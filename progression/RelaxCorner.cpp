/*
 * Pays one pack of a daily ladder per rewarded video and draws how far today's views have climbed.
 * The advertising service's count for the placement is the single source of progress: the next
 * pack, the ticks, the bar width and the scroll offset are derived from it. Start lays the panel
 * out at that count, and Init refreshes it again after a video or when the cooldown ends. A click
 * runs through the video callback, which grants the pack, to AfterVideo, which redraws. The icon
 * opens the panel and renews its badge once a second.
 */
#include "progression/RelaxCorner.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "foundation/ui/Parts.h"
#include "foundation/BackKey.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AnalyticsService.h"
#include "progression/DailyMissionPanel.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
// Both conditions are needed: the placement must be allowed to show an advert, and a rewarded
// video must be ready.
bool AdvertPossible(const std::string& placement) {
    auto& ads = Service<IAds>::Get();
    return ads.CanShowAds(placement) && ads.IsRewardVideoAdsReady();
}
}  // namespace

// ---- Step element ----

void RelaxRewardElement::Init(const Pack& pack, int current) {
    // Only the first item of the pack is pictured, even if the pack grants more. With current at
    // 3, steps 1 to 3 are drawn as taken and step 4 is the next to earn. Fewer than two index
    // sprites leave the background as the template has it.
    SetText(indexText, std::to_string(step));
    const KeyValue first = pack.Items.empty() ? KeyValue() : pack.Items.front();
    SetText(rewardAmount, "x" + first.Value);
    taken = step <= current;
    Show(tickIcon, taken);
    if (auto* bg = indexBackground.Get(); bg && indexSprites.size() >= 2) bg->sprite = indexSprites[taken ? 1 : 0];
    if (auto* icon = rewardIcon.Get()) {
        const std::string name = first.Key.empty() ? std::string() : ItemDoneTaskController::IconName(first.Key);
        // A name the sprite store does not accept is replaced by an empty one instead of being
        // passed on.
        icon->sprite = engine::Sprites::IsValidName(name) ? name : std::string();
    }
}

// ---- Panel ----

RelaxCornerController* RelaxCornerController::Open(const std::string& templateName) {
    // The controller may sit below the template's root, hence the search in children; null when
    // either the template or the component is not found.
    GameObject* go = engine::Templates::Instantiate(templateName);
    return go ? go->GetComponentInChildren<RelaxCornerController>() : nullptr;
}

// An empty ladder makes Steps() zero, so the panel still opens but hides its step places, shows
// the come-back message and refuses the watch click.
Packs RelaxCornerController::LoadLadder() {
    try {
        return ParseBuiltInConfig<Packs>(kConfigName, kConfigName);
    } catch (const std::exception& e) {
        engine::Log().error("relax corner: {}; no steps", e.what());
        return {};
    }
}

// Step 1 stands at the left end and step n at the right, so n steps span n - 1 gaps: full 850, i
// 4, n 18 gives 850 * 3 / 17 = 150. Step 0 would come out negative and is clamped to 0.
float RelaxCornerController::BarWidth(float full, int i, int n) {
    if (n <= 1 || !(full > 0)) return 0;
    const float w = full * static_cast<float>(i - 1) / static_cast<float>(n - 1);
    return std::clamp(w, 0.0f, full);
}

// The offset is negative because the content moves left. Step 4 gives 3 * -250 = -750; from step
// 18 on it stays at 17 * -250 = -4250.
float RelaxCornerController::ScrollX(int i) {
    if (i <= 1) return 0;
    return static_cast<float>(std::min(i, kLastScrolledStep) - 1) * -kStepWidth;
}

int RelaxCornerController::TodaysCount(const std::string& placement) {
    auto& ads = Service<IAds>::Get();
    ads.CanShowAds(placement);  // looks at the day, so yesterday's count never shows as today's step
    return std::max(0, ads.GetAdsCount(placement));
}

// Taking the smaller count keeps every index below it valid in both lists: 20 places with 18 packs
// give 18 steps.
int RelaxCornerController::Steps() const {
    return static_cast<int>(std::min(activeElements.size(), rewardsData.packs.size()));
}

int RelaxCornerController::CurrentRewardIndex() const { return TodaysCount(adsName); }

void RelaxCornerController::Start() {
    rewardsData = LoadLadder();
    // The full width has to be read before the bar is resized below, since BarWidth scales from
    // it. The negative start value marks it as not yet measured.
    if (GameObject* bar = progressBar.Get(); bar && originWidth < 0) originWidth = bar->transform.sizeDelta.x;
    const int n = Steps();
    if (static_cast<size_t>(n) < activeElements.size())
        engine::Log().error("relax corner: {} steps configured for {} step places; the rest stay hidden",
                            rewardsData.packs.size(), activeElements.size());
    for (size_t k = 0; k < activeElements.size(); ++k) Show(activeElements[k], static_cast<int>(k) < n);
    const int i = CurrentRewardIndex();
    // Bar and content are placed directly at today's step, so opening the panel shows no run-up
    // from zero; the animations started by Init then have the same target.
    if (GameObject* bar = progressBar.Get()) bar->transform.sizeDelta.x = BarWidth(originWidth, i, n);
    if (GameObject* content = contentRec.Get()) content->transform.anchoredPosition.x = ScrollX(i);
    InitElements();
    Init();
    engine::Handle<RelaxCornerController> self(this);
    // The handler holds a handle, not a raw pointer, so a back press after the panel is gone finds
    // nothing to close.
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

void RelaxCornerController::InitElements() {
    const int i = CurrentRewardIndex();
    const int n = Steps();
    for (int k = 0; k < n; ++k)
        if (GameObject* go = activeElements[static_cast<size_t>(k)].Get())
            if (auto* element = go->GetComponent<RelaxRewardElement>()) {
                element->step = k + 1;
                element->Init(rewardsData.packs[static_cast<size_t>(k)], i);
            }
}

// Can be called repeatedly: the stored routines are stopped first, otherwise two countdowns or two
// bar animations would write to the same objects. A routine that calls this itself must first
// clear its own id, as AdCountDown does, or it would be stopped from within.
void RelaxCornerController::Init() {
    if (closing_) return;
    for (auto* id : {&dayCountDown_, &adCountDown_, &bar_}) {
        if (*id) StopRoutine(*id);
        *id = 0;
    }
    dayCountDown_ = StartRoutine(DayCountDown());
    // Started only while a cooldown runs. AdCountDown ends by calling Init, so starting it without
    // this test would repeat the pair endlessly.
    if (Service<IAds>::Get().GetAdsCooldownSecond(adsName) > 0) adCountDown_ = StartRoutine(AdCountDown());
    InitAdsBtn();
    shownIndex = CurrentRewardIndex();
    targetBarWidth = BarWidth(originWidth, shownIndex, Steps());
    bar_ = StartRoutine(AnimateBar(targetBarWidth));
    if (!Service<IOffers>::Get().HasStarterPackHub()) Show(miniPack, false);
    ScrollToIndex();
}

// Exactly one of the three objects is shown: watch when a step is left and an advert is possible,
// wait when a step is left without one, and the come-back message when the ladder is finished. The
// event is logged on each call that finds an advert possible, so a new caller changes its count.
void RelaxCornerController::InitAdsBtn() {
    const bool a = AdvertPossible(adsName);
    if (a) platform::AnalyticsService::Instance().LogEvent("ads_show", {{"source", adsName}});
    const int i = CurrentRewardIndex();
    const int n = Steps();
    Show(watchAdsBtn, i < n && a);
    Show(waitBtn, i < n && !a);
    Show(comebackLateMessage, i >= n);
}

void RelaxCornerController::ScrollToIndex() {
    const int i = CurrentRewardIndex();
    GameObject* content = contentRec.Get();
    // Past step 18 the content stays where it is.
    if (!content || i > kLastScrolledStep) return;
    if (i <= 1) {
        content->transform.anchoredPosition.x = 0;
        return;
    }
    // A short slide; the routine owns the content's x until it ends.
    const float from = content->transform.anchoredPosition.x, to = ScrollX(i);
    engine::Handle<GameObject> target(content);
    // The values are passed as parameters because a coroutine copies those into its frame;
    // captures would live in the temporary lambda, which is gone by the first resume.
    StartRoutine([](engine::Handle<GameObject> go, float a, float b) -> engine::Routine {
        constexpr double kSeconds = 0.3;
        for (double t = 0; t < kSeconds;) {
            co_await engine::NextFrame();
            t += engine::Time::deltaTime();
            if (GameObject* g = go.Get()) g->transform.anchoredPosition.x = a + (b - a) * static_cast<float>(std::min(1.0, t / kSeconds));
        }
    }(target, from, to));
}

// The start width is read after the half-second wait, so the bar moves on from wherever it then
// is. The fraction is capped at 1, which makes the last frame land exactly on the target.
engine::Routine RelaxCornerController::AnimateBar(float to) {
    co_await engine::WaitSeconds(0.5);
    GameObject* bar = progressBar.Get();
    const float from = bar ? bar->transform.sizeDelta.x : to;
    constexpr double kSeconds = 0.5;
    for (double t = 0; t < kSeconds;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        if (GameObject* b = progressBar.Get()) b->transform.sizeDelta.x = from + (to - from) * static_cast<float>(std::min(1.0, t / kSeconds));
    }
    // The id is cleared as the routine finishes, so a later Init does not try to stop it. The
    // ticks are redrawn now, once the bar has arrived at the step.
    bar_ = 0;
    InitElements();
}

// Runs until Init stops it. The watch button is looked at again on ticks 8, 16 and so on, which
// notices an advert that became ready meanwhile.
engine::Routine RelaxCornerController::DayCountDown() {
    for (int tick = 1;; ++tick) {
        SetText(countDownText, DailyMissionPanelController::CountDownText(DailyMissionPanelController::SecondsToMidnight(GlobalTimer::Now())));
        if (tick % kDayCountdownChecksEvery == 0) InitAdsBtn();
        co_await engine::WaitSeconds(1.0);
    }
}

engine::Routine RelaxCornerController::AdCountDown() {
    for (;;) {
        const int left = Service<IAds>::Get().GetAdsCooldownSecond(adsName);
        if (left <= 0) break;
        SetText(rewardCountDownText, DailyMissionPanelController::CountDownText(left));
        co_await engine::WaitSeconds(1.0);
    }
    SetText(rewardCountDownText, "Watch");
    co_await engine::WaitSeconds(1.0);
    // Cleared before Init, which would otherwise stop the very routine that is calling it.
    adCountDown_ = 0;
    Init();
}

void RelaxCornerController::ClickWatchAd() {
    if (waiting_ || closing_) return;
    // Checked again at the click, because the button's state may be some seconds old.
    if (CurrentRewardIndex() >= Steps() || !AdvertPossible(adsName)) return;
    waiting_ = true;
    engine::Handle<RelaxCornerController> self(this);
    Service<IAds>::Get().ShowVideoReward(
        [self] {
            auto* panel = self.Get();
            if (!panel) return;
            panel->rewarded_ = true;  // the panel stays busy until the step is shown
            // The step is paid as the video ends, before any wait: a kill in a wait must not lose it.
            auto* dc = DataController::Instance();
            // The count before this view is the index of the pack to pay: after 3 views, packs[3]
            // is the fourth step. It must be read before OnWatchAdsCompleted raises the count.
            const int i = panel->CurrentRewardIndex();
            if (!dc || i >= panel->Steps()) return;
            const Pack pack = panel->rewardsData.packs[static_cast<size_t>(i)];
            // The view is counted first: the next step is then the following pack even when the
            // game stops between the two files being written.
            Service<IAds>::Get().OnWatchAdsCompleted(panel->adsName);
            RewardGranter(*dc).Grant(GrantFeature::RelaxCorner, pack.Items);
            panel->StartRoutine(panel->AfterVideo());
            if (!panel->rewardPanelTemplate.empty()) RewardPanelController::Spawn(panel->rewardPanelTemplate, pack);
        },
        [self] {
            // Frees the panel when no reward came. After a reward it must stay busy, and
            // AfterVideo clears the flag instead.
            if (auto* panel = self.Get(); panel && !panel->rewarded_) panel->waiting_ = false;
        });
}

// The count is already raised here, so the scroll goes to the new step. The wait button covers the
// short gap, then both flags are cleared and Init picks the button that fits the new state.
engine::Routine RelaxCornerController::AfterVideo() {
    ScrollToIndex();
    co_await engine::WaitSeconds(0.15);
    Show(watchAdsBtn, false);
    Show(waitBtn, true);
    co_await engine::WaitSeconds(0.15);
    waiting_ = rewarded_ = false;
    Init();
}

void RelaxCornerController::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    // Destruction is delayed by half a second to leave the clip time to play. The topmost parent
    // is destroyed, since the controller may be only a part of the panel's tree.
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.5);
}

// ---- Button ----

bool RelaxCornerIcon::CanShowRelaxCornerAds() {
    auto* dc = DataController::Instance();
    return AdvertPossible(RelaxCornerController::kPlacement) && dc && dc->IsDoneTask(kGateTask);
}

bool RelaxCornerIcon::CanShowAds() {
    return AdvertPossible(RelaxCornerController::kPlacement) &&
           RelaxCornerController::TodaysCount(RelaxCornerController::kPlacement) < kDailyCap;
}

void RelaxCornerIcon::OpenRelaxCorner(const std::string& templateName) {
    if (engine::FindObjectOfType<RelaxCornerController>()) return;  // one corner at a time
    RelaxCornerController::Open(templateName);
}

// Compares with the fixed cap of 20, as the ladder's real length depends on the step places of an
// open panel.
void RelaxCornerIcon::OpenRelaxCornerIfSteps(const std::string& templateName) {
    if (RelaxCornerController::TodaysCount(RelaxCornerController::kPlacement) >= kDailyCap) return;
    OpenRelaxCorner(templateName);
}

void RelaxCornerIcon::OnClick() { OpenRelaxCorner(relaxCornerTemplate); }
void RelaxCornerIcon::OnLinkClick() { OpenRelaxCornerIfSteps(relaxCornerTemplate); }

void RelaxCornerIcon::Start() {
    auto* dc = DataController::Instance();
    // A missing data controller hides the button just as a level below 5 does, and the badge
    // routine is then not started.
    if (!dc || dc->Level() < kFirstLevel) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(Badge());
}

engine::Routine RelaxCornerIcon::Badge() {
    for (;;) {
        Show(notification, CanShowAds());
        co_await engine::WaitSeconds(1.0);
    }
}

void RegisterRelaxCornerViews() {
    using engine::Templates;
    using E = RelaxRewardElement;
    Templates::Register<E>("RelaxRewardElement")
        .Field("tickIcon", &E::tickIcon)
        .Field("rewardAmount", &E::rewardAmount)
        .Field("indexText", &E::indexText)
        .Field("rewardIcon", &E::rewardIcon)
        .Field("indexBackground", &E::indexBackground)
        .Field("indexSprites", &E::indexSprites);
    using P = RelaxCornerController;
    // The strings are the names templates use for these members, so renaming one here also means
    // changing the templates that mention it.
    Templates::Register<P>("RelaxCornerController")
        .Field("adsName", &P::adsName)
        .Field("rewardPanelTemplate", &P::rewardPanelTemplate)
        .Field("watchAdsBtn", &P::watchAdsBtn)
        .Field("waitBtn", &P::waitBtn)
        .Field("comebackLateMessage", &P::comebackLateMessage)
        .Field("activeElements", &P::activeElements)
        .Field("countDownText", &P::countDownText)
        .Field("rewardCountDownText", &P::rewardCountDownText)
        .Field("progressBar", &P::progressBar)
        .Field("contentRec", &P::contentRec)
        .Field("miniPack", &P::miniPack)
        .Field("animator", &P::animator)
        .Method("ClickWatchAd", &P::ClickWatchAd)
        .Method("OnClickClose", &P::OnClickClose);
    using B = RelaxCornerIcon;
    Templates::Register<B>("RelaxCornerIcon")
        .Field("notification", &B::notification)
        .Field("relaxCornerTemplate", &B::relaxCornerTemplate)
        .Method("OnClick", &B::OnClick)
        .Method("OnLinkClick", &B::OnLinkClick);
}

}  // namespace game
