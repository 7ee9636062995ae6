/*
 * Builds event popups from templates and runs the achievement toast. Open picks the template and
 * texts by the popup's kind; an intro or teaser then goes through Init, which starts a
 * once-a-second countdown, while an end notice only stores its callback. OnHide calls that
 * callback and removes the whole popup. The toast lets overlapping IShow calls share one counter,
 * so that the last one to finish its wait takes it off the screen.
 */
#include "live/EventPopups.h"

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/ToolHelper.h"

namespace game {

namespace {
struct Words {
    const char* kind;
    const char* titleKey;
    const char* title;
    const char* messageKey;
    const char* message;
};
// Rows are matched on the exact kind. A kind with no row here still opens, with the texts its
// template came with.
constexpr Words kWords[] = {
    {"collect_intro", "txt_collect_intro_title", "Collect event", "txt_collect_intro",
     "Find tokens on the board and fill the reward ladder!"},
    {"achievement_intro", "txt_achievement_intro_title", "Achievement event", "txt_achievement_intro",
     "Complete missions to earn rewards!"},
    {"ranking_intro", "txt_ranking_intro_title", "Ranking event", "txt_ranking_intro", "Climb the board for prizes!"},
    {"ranking_teaser", "txt_ranking_teaser_title", "Ranking event", "txt_ranking_teaser", "Starts soon"},
    {"rush_intro", "txt_rush_intro_title", "Rush", "txt_rush_intro", "Race to the target first!"},
    {"rush_teaser", "txt_rush_teaser_title", "Rush", "txt_rush_teaser", "Starts soon"},
    {"collect_end", "txt_collect_end_title", "Collect event over", "txt_collect_end",
     "The event has ended. Your tokens became coins."},
    {"achievement_end", "txt_achievement_end_title", "Achievement event over", "txt_achievement_end",
     "The event has ended. See you next week!"},
    {"rush_end", "txt_rush_end_title", "Rush over", "txt_rush_end", "The rush has ended."},
};
}  // namespace

bool EventIntroPanelController::Open(const EventPopup& popup, int64_t diffTime, std::function<void()> onClose) {
    // The suffix picks the template: "collect_end" gets the end panel, "rush_teaser" the intro
    // one. The length test keeps a bare "_end" from counting as an end kind.
    const bool isEnd = popup.kind.size() > 4 && popup.kind.ends_with("_end");
    const char* name = isEnd ? kEndTemplate : kIntroTemplate;
    if (!engine::Templates::Exists(name)) return false;
    engine::GameObject* go = engine::Templates::Instantiate(name);
    auto* panel = go ? go->GetComponentInChildren<EventIntroPanelController>() : nullptr;
    if (!panel) return false;
    panel->kind = popup.kind;
    for (const auto& w : kWords) {
        if (popup.kind != w.kind) continue;
        if (auto* t = panel->txtTitle.Get()) t->text = engine::Localization::GetText(w.titleKey, w.title);
        if (auto* t = panel->txtMessage.Get()) t->text = engine::Localization::GetText(w.messageKey, w.message);
    }
    // An end notice has no clock: Init is skipped, so no countdown starts, and the time label is
    // blanked.
    if (isEnd) {
        panel->callBack = std::move(onClose);
        if (auto* t = panel->txtTime.Get()) t->text.clear();
    } else {
        panel->Init(popup.endTime, popup.isUTC, diffTime, std::move(onClose));
    }
    return true;
}

void EventIntroPanelController::Init(double end, bool utc, int64_t diff, std::function<void()> onClose) {
    endTime = end;
    isUTC = utc;
    diffTime = diff;
    callBack = std::move(onClose);
    StartRoutine(CountDown());
}

// With endTime 1000, now 940 and diffTime 10 this gives 50. The cast cuts toward zero, so the
// result turns negative only a full second past the end.
int EventIntroPanelController::SecondsLeft() const {
    auto& clock = engine::Engine::Get().clock();
    const double now = LiveopsController::Stamp(isUTC ? clock.UtcNow() : clock.LocalNow());
    return static_cast<int>(endTime - now - static_cast<double>(diffTime));
}

// Ends by itself once the time is negative and leaves the last text standing. It does not close
// the popup; that is left to OnHide.
engine::Routine EventIntroPanelController::CountDown() {
    while (true) {
        const int seconds = SecondsLeft();
        if (seconds < 0) co_return;
        if (auto* t = txtTime.Get()) t->text = ToolHelper::GetTextTime(seconds);
        co_await engine::WaitSeconds(1);
    }
}

// hiding_ turns away a second tap during the closing half second, so the callback runs at most
// once.
void EventIntroPanelController::OnHide() {
    if (hiding_) return;
    hiding_ = true;
    if (auto f = std::move(callBack)) f();
    callBack = {};
    if (auto* a = animator.Get()) a->Play("Disappear");
    // The panel may sit on a child of its template, so the topmost object is destroyed, after a
    // delay that leaves time for the clip.
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.5);
}

void FloatNotificationController::OnShow(int achievementID, int count, int target) {
    StartRoutine(IShow(achievementID, count, target));
}

engine::Routine FloatNotificationController::IShow(int achievementID, int count, int target) {
    static constexpr const char* kKeys[] = {"Energy", "Energy", "209_4_4", "209_4_4", "Coin", "Coin", "Gem", "Gem"};
    // IDs 1 to 8 map to the table by ID minus one, so 3 gives "icon_209_4_4". Other IDs keep the
    // current iconName.
    if (achievementID >= 1 && achievementID <= 8) iconName = kKeys[achievementID - 1];
    if (auto* i = icon.Get()) i->sprite = "icon_" + iconName;
    const bool done = count >= target;
    if (auto* t = tick.Get()) t->SetActive(done);
    if (auto* t = txtProgress.Get()) t->text = done ? std::string() : std::to_string(count) + "/" + std::to_string(target);
    engine::GameObject* go = &gameObject();
    // showCount is the number of calls still waiting. Only the call that finds it at zero slides
    // the toast in; the others pulse it.
    if (showCount++ == 0) {
        moves.push_back("in");
        engine::Tweens::Play(engine::Tweens::LocalMoveX(go, kShownX, 0.5));
        if (auto* g = group.Get()) engine::Tweens::Play(engine::Tweens::Fade(g, 1, 0.5));
    } else {
        moves.push_back("pulse");
        auto seq = engine::Tweens::NewSequence();
        seq->Append(engine::Tweens::Scale(go, 1.08f, 0.2));
        seq->Append(engine::Tweens::Scale(go, 1.0f, 0.2));
        engine::Tweens::Play(seq);
    }
    co_await engine::WaitSeconds(2);
    // Updates at 0 s and 1.5 s: the first wakes at 2 s, finds one call left and returns; the
    // second wakes at 3.5 s and fades the toast out.
    if (--showCount > 0) co_return;
    moves.push_back("out");
    if (auto* g = group.Get()) engine::Tweens::Play(engine::Tweens::Fade(g, 0, 0.28));
    co_await engine::WaitSeconds(0.3);
    // An update during the fade has already started a new slide in, so the resting place is
    // restored only if the counter is still zero.
    if (showCount == 0) go->transform.localPosition = {kRestX, kRestY, 0};
}

void RegisterEventPopups() {
    using F = FloatNotificationController;
    engine::Templates::Register<F>("FloatNotificationController")
        .Field("icon", &F::icon)
        .Field("txtProgress", &F::txtProgress)
        .Field("tick", &F::tick)
        .Field("group", &F::group)
        .Field("iconName", &F::iconName);
    using S = EventIntroPanelController;
    engine::Templates::Register<S>("EventIntroPanelController")
        .Field("txtTime", &S::txtTime)
        .Field("txtTitle", &S::txtTitle)
        .Field("txtMessage", &S::txtMessage)
        .Field("animator", &S::animator)
        .Method("OnHide", &S::OnHide);
}

}  // namespace game
