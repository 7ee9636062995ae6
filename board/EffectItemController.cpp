/*
 * Shows and hides the overlays of one item view by taking objects from the board pool as children
 * of the view and giving them back when hidden. The slot array is also the state: a filled slot
 * means "shown", and the queries in the header read nothing else. SetActiveItemEff does nearly all
 * the switching, and the other setters build on it. ignoreChangeClock is a lock held while the
 * clock animation of ShowClock runs; meanwhile effect and clock changes return at once and are
 * lost, not queued. ReleaseAll opens the lock itself, so the view goes back to its pool with
 * nothing left on it.
 */
#include "board/EffectItemController.h"

#include "board/BoardPools.h"
#include "engine/Templates.h"
#include "engine/Tween.h"

#include <algorithm>

namespace game {

namespace {
// Indexed by the numeric value of ITEM_EFFECT, so the order here must match the enum. A name too
// many fails to compile, but a missing one leaves a null pointer at the end.
constexpr const char* kNames[kItemEffectCount] = {
    "effChestCanDrop", "effCanMerge", "effSpawn", "effCanDropSub", "effCanDrop", "effUseTimeSkip",
    "effItemType4",    "goTapMe",     "goOpenMe", "goFull",        "goRecharging", "goSelected",
    "goCanOpen",       "goTask",      "goMax",    "goDailyTask",   "goImgEffect"};

const engine::Vec3 kClockRest{34, 34, 0};  // the clock sits inside its cell's corner

// Fixed places of four markers.
bool FixedPosition(ITEM_EFFECT e, engine::Vec3& out) {
    // On false, out is left as it was, so the caller must test the result before using it.
    switch (e) {
        case ITEM_EFFECT::goCanOpen: out = {38, 38, 0}; return true;
        case ITEM_EFFECT::goTask: out = {40, -40, 0}; return true;
        case ITEM_EFFECT::goMax: out = {-32, -42, 0}; return true;
        case ITEM_EFFECT::goDailyTask: out = {-38, 38, 0}; return true;
        default: return false;
    }
}
}  // namespace

const char* ItemEffectName(ITEM_EFFECT effect) { return kNames[static_cast<int>(effect)]; }
std::string ItemEffectTemplate(ITEM_EFFECT effect) { return std::string("ItemEff_") + ItemEffectName(effect); }

// An animator assigned beforehand is kept. The search starts at the parent, so it also finds one
// beside this object, not just below it.
void EffectItemController::Awake() {
    if (!animation)
        if (engine::GameObject* view = gameObject().parent())
            animation = engine::Handle<engine::Animator>(view->GetComponentInChildren<engine::Animator>());
}

void EffectItemController::Play(const std::string& clip) {
    if (engine::Animator* a = animation.Get()) {
        a->SetEnabled(true);
        // Asking for the clip that already plays does not restart it, except "Default", which
        // restarts on each call.
        if (a->currentClip() != clip || clip == "Default") a->Play(clip);
    }
}

void EffectItemController::SetActiveItemEff(ITEM_EFFECT effect, bool on) {
    if (ignoreChangeClock) return;
    auto& slot = ItemsEffect[static_cast<size_t>(effect)];
    if (on) {
        // A filled slot is reused, so showing an effect twice does not spawn a second object.
        if (!slot) slot = engine::Handle<engine::GameObject>(SpawnFromBoardPool(ItemEffectTemplate(effect), &gameObject()));
        engine::GameObject* go = slot.Get();
        if (!go) return;
        go->SetActive(true);
        engine::Vec3 p;
        if (FixedPosition(effect, p)) go->transform.localPosition = p;
        return;
    }
    // The slot is cleared even if its object is already gone; a slot left filled would still count
    // as shown.
    if (engine::GameObject* go = slot.Get()) SmartPool::Despawn(go);
    slot.Reset();
}

void EffectItemController::SetDelayActiveItemEff(ITEM_EFFECT effect, bool on, float seconds) {
    StartRoutine(DelayedEffect(effect, on, seconds));
}

// The lock is tested when the wait ends, not when the call is made. A later direct call does not
// cancel the wait, so the delayed value is applied over it; ReleaseAll stops waits still running.
engine::Routine EffectItemController::DelayedEffect(ITEM_EFFECT effect, bool on, float seconds) {
    co_await engine::WaitSeconds(seconds);
    SetActiveItemEff(effect, on);
}

void EffectItemController::SetActiveSelecting(bool on) {
    SetActiveItemEff(ITEM_EFFECT::goSelected, on);
    if (!on) return;
    // With the goTask marker shown the frame takes index 1, which leaves one sibling before it;
    // otherwise it goes first.
    if (engine::GameObject* frame = ItemsEffect[static_cast<size_t>(ITEM_EFFECT::goSelected)].Get())
        frame->SetSiblingIndex(TaskRequired() ? 1 : 0);
}

// An unlockStart of 1 or 2 hides both markers whatever the other arguments say. Otherwise
// goCanOpen follows active, and goOpenMe needs doneTask0_1_12 as well.
void EffectItemController::SetEnableCanOpenChest(bool active, int unlockStart, bool doneTask0_1_12) {
    if (unlockStart == 1 || unlockStart == 2) {
        SetActiveItemEff(ITEM_EFFECT::goOpenMe, false);
        SetActiveItemEff(ITEM_EFFECT::goCanOpen, false);
        return;
    }
    SetActiveItemEff(ITEM_EFFECT::goCanOpen, active);
    SetActiveItemEff(ITEM_EFFECT::goOpenMe, active && doneTask0_1_12);
}

// goFull, goRecharging, goCanOpen and goImgEffect are not in the list and stay as they are.
void EffectItemController::HideAllEffect() {
    HideClock();
    for (ITEM_EFFECT e : {ITEM_EFFECT::goTask, ITEM_EFFECT::goDailyTask, ITEM_EFFECT::goMax, ITEM_EFFECT::goSelected,
                          ITEM_EFFECT::effChestCanDrop, ITEM_EFFECT::effCanMerge, ITEM_EFFECT::effItemType4,
                          ITEM_EFFECT::effSpawn, ITEM_EFFECT::effCanDropSub, ITEM_EFFECT::effCanDrop,
                          ITEM_EFFECT::effUseTimeSkip, ITEM_EFFECT::goTapMe, ITEM_EFFECT::goOpenMe})
        SetActiveItemEff(e, false);
    RemoveIconFigure();
}

// The tweens die first, and with them the callback that would open the lock, so the lock is opened
// by hand. The slots are emptied directly, without going through SetActiveItemEff.
void EffectItemController::ReleaseAll() {
    engine::Tweens::Kill(&gameObject());
    StopAllRoutines();
    ignoreChangeClock = false;
    if (engine::GameObject* c = Clock.Get()) SmartPool::Despawn(c);
    Clock.Reset();
    ClockMask.Reset();
    for (auto& slot : ItemsEffect) {
        if (engine::GameObject* go = slot.Get()) SmartPool::Despawn(go);
        slot.Reset();
    }
    RemoveIconFigure();
}

// The mask shows what is left: a fraction of 0.25 gives a fill of 0.75. The callback runs only
// when showEffect is set and the fraction reaches 1; in the other cases it is dropped.
void EffectItemController::ShowClock(float fraction, bool showEffect, std::function<void()> callback) {
    if (ignoreChangeClock) return;
    if (!Clock) {
        engine::GameObject* c = SpawnFromBoardPool(clockTemplate, &gameObject());
        if (!c) return;
        Clock = engine::Handle<engine::GameObject>(c);
        c->transform.localPosition = kClockRest;
        ClockMask.Reset();
        // The mask is the clock's second child; a template with fewer children gives a clock
        // without a fill.
        if (c->children().size() >= 2)
            ClockMask = engine::Handle<engine::ui::Image>(c->children()[1]->GetComponent<engine::ui::Image>());
    }
    engine::GameObject* c = Clock.Get();
    c->SetActive(true);
    fraction = std::min(fraction, 1.0f);
    engine::ui::Image* mask = ClockMask.Get();
    if (!showEffect) {
        if (mask) mask->fillAmount = 1 - fraction;
        return;
    }
    // Held until the sequence ends, so that a clock update arriving meanwhile cannot disturb the
    // clock in mid-flight.
    ignoreChangeClock = true;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::LocalMove(c, {0, 0, 0}, 0.2));
    seq->Append(engine::Tweens::Scale(c, 2.8f, 0.3));
    seq->Append(engine::Tweens::Scale(c, 1.8f, 0.1));
    if (mask) seq->Append(engine::Tweens::Fill(mask, 1 - fraction, 0.3));
    // The sequence may outlive this controller, so its callbacks go through a handle and not
    // through a bare this.
    engine::Handle<EffectItemController> self(this);
    if (fraction < 1) {
        seq->Append(engine::Tweens::LocalMove(c, kClockRest, 0.2));
        seq->Append(engine::Tweens::Scale(c, 1.0f, 0.2));
        seq->AppendCallback([self] {
            if (self) self->ignoreChangeClock = false;
        });
    } else {
        seq->Append(engine::Tweens::Scale(c, 0.0f, 0.2));
        seq->AppendCallback([self, callback] {
            EffectItemController* me = self.Get();
            if (!me) return;
            // The clock is only hidden here and keeps its handle. The next ShowClock just
            // reactivates it, so place and scale must be restored now.
            if (engine::GameObject* clock = me->Clock.Get()) {
                clock->SetActive(false);
                clock->transform.localPosition = kClockRest;
                clock->transform.localScale = {1, 1, 1};
            }
            // The lock must open before the next line, or SetActiveItemEff would return without
            // showing effCanDrop.
            me->ignoreChangeClock = false;
            me->SetActiveItemEff(ITEM_EFFECT::effCanDrop, true);
            if (callback) callback();
        });
    }
    // The target lets ReleaseAll find and kill this sequence through the game object.
    seq->SetTarget(&gameObject());
    engine::Tweens::Play(seq);
}

void EffectItemController::HideClock() {
    if (ignoreChangeClock) return;
    if (engine::GameObject* c = Clock.Get()) SmartPool::Despawn(c);
    Clock.Reset();
    ClockMask.Reset();
}

void EffectItemController::DOSpawnAnimation() {
    engine::GameObject* go = &gameObject();
    // Older tweens on the object are killed first, so that two do not write the scale at once.
    engine::Tweens::Kill(go);
    go->transform.localScale = {0, 0, 1};
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(go, 1.2f, 0.3));
    seq->Append(engine::Tweens::Scale(go, 1.0f, 0.15));
    seq->SetTarget(go);
    engine::Tweens::Play(seq);
}

void EffectItemController::DOSelectAnimation(bool ignoreKill) {
    engine::GameObject* go = &gameObject();
    if (!ignoreKill) engine::Tweens::Kill(go);
    // A punch swings around the scale it starts from, so leftovers of a cut-off animation are
    // cleared first; the callback at the end sets exactly 1 again.
    go->transform.localScale = {1, 1, 1};
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::PunchScale(go, {-0.1f, -0.1f, 1}, 0.2, 1, 1));
    seq->Append(engine::Tweens::PunchScale(go, {0.1f, 0.1f, 1}, 0.3, 1, 1));
    engine::Handle<engine::GameObject> h(go);
    seq->AppendCallback([h] {
        if (engine::GameObject* g = h.Get()) g->transform.localScale = {1, 1, 1};
    });
    seq->SetTarget(go);
    engine::Tweens::Play(seq);
}

// Works only while goImgEffect is shown: the slot must be filled through SetActiveItemEff first,
// otherwise the picture is ignored.
void EffectItemController::SetImgEffect(const std::string& picture) {
    engine::GameObject* go = ItemsEffect[static_cast<size_t>(ITEM_EFFECT::goImgEffect)].Get();
    if (!go) return;
    if (auto* img = go->GetComponentInChildren<engine::ui::Image>()) {
        img->sprite = picture;
        img->SetNativeSize();
    }
}

void EffectItemController::SpawnIconFigure(const std::string& iconId) {
    // Animated icons are templates named after their IconID; none ships yet, so a missing one
    // shows nothing, as a failed load does.
    const std::string name = "AnimIcon_" + iconId;
    const auto names = engine::Templates::List();
    if (std::find(names.begin(), names.end(), name) == names.end()) return;
    engine::GameObject* holder = animation ? &animation->gameObject() : &gameObject();
    RemoveIconFigure();
    engine::GameObject* fig = SpawnFromBoardPool(name, holder);
    if (!fig) return;
    iconFigureStatus = 1;
    iconFigure = engine::Handle<engine::GameObject>(fig);
    SetDefaultPoolTransform(*fig);
}

void EffectItemController::RemoveIconFigure() {
    if (engine::GameObject* f = iconFigure.Get()) SmartPool::Despawn(f);
    iconFigure.Reset();
}

// index is an ITEM_EFFECT value as a number; one out of range is ignored. It only moves an overlay
// already shown, and showing goTask again puts that marker back at its fixed place.
void EffectItemController::SpawnOnTask(int index) {
    if (index < 0 || index >= kItemEffectCount) return;
    if (engine::GameObject* go = ItemsEffect[static_cast<size_t>(index)].Get()) go->transform.localPosition = {44.6f, -40.2f, 0};
}

}  // namespace game
