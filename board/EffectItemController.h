#pragma once
// The overlay layer of an item view: pooled overlay objects, one slot per ITEM_EFFECT and created
// only while shown; the recharge clock; the item's four-state animation; the animated icon.
#include "board/IHolder.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <functional>
#include <string>

namespace game {

// The overlay template of an effect ("ItemEff_" + its name).
std::string ItemEffectTemplate(ITEM_EFFECT effect);
const char* ItemEffectName(ITEM_EFFECT effect);

class EffectItemController : public engine::Component {
public:
    std::array<engine::Handle<engine::GameObject>, kItemEffectCount> ItemsEffect;
    engine::Handle<engine::GameObject> Clock;
    std::string clockTemplate = "ItemClock";
    engine::Handle<engine::ui::Image> ClockMask;
    engine::Handle<engine::Animator> animation;
    engine::Handle<engine::GameObject> iconFigure;
    int iconFigureStatus = 0;
    bool ignoreChangeClock = false;
    // The marker word of an animated icon inside IconID.
    static constexpr const char* kAnimatedIconMarker = "anim_";

    void SetActiveItemEff(ITEM_EFFECT effect, bool on);
    void SetDelayActiveItemEff(ITEM_EFFECT effect, bool on, float seconds);
    void SetActiveSelecting(bool on);
    void SetActiveMax(bool on) { SetActiveItemEff(ITEM_EFFECT::goMax, on); }
    void SetActiveCanOpenChest(bool on) { SetActiveItemEff(ITEM_EFFECT::goCanOpen, on); }
    void SetActiveTaskComplete(bool on) { SetActiveItemEff(ITEM_EFFECT::goTask, on); }
    void SetActiveDailyTaskComplete(bool on) { SetActiveItemEff(ITEM_EFFECT::goDailyTask, on); }
    void SetEnableCanOpenChest(bool active, int unlockStart, bool doneTask0_1_12);
    void HideAllEffect();
    // The fraction elapsed (capped at 1); the fill shows what is left.
    void ShowClock(float fraction, bool showEffect, std::function<void()> callback = {});
    void HideClock();
    bool TaskRequired() const { return static_cast<bool>(ItemsEffect[static_cast<size_t>(ITEM_EFFECT::goTask)]); }
    bool DailyGameTaskRequired() const {
        return static_cast<bool>(ItemsEffect[static_cast<size_t>(ITEM_EFFECT::goDailyTask)]);
    }
    bool IsShown(ITEM_EFFECT effect) const { return static_cast<bool>(ItemsEffect[static_cast<size_t>(effect)]); }
    void PlayAnimationDefault() { Play("Default"); }
    void PlayAnimationItemBubble() { Play("ItemBubble"); }
    void PlayAnimationItemMergeOn() { Play("ItemMergeOn"); }
    void PlayAnimationItemTouchIdle() { Play("ItemTouchIdle"); }
    void DOSpawnAnimation();
    void DOSelectAnimation(bool ignoreKill);
    void SetImgEffect(const std::string& picture);
    void SpawnIconFigure(const std::string& iconId);
    void RemoveIconFigure();
    void IconFigurePlayAnimation(int) {}
    void SpawnOnTask(int index);
    // Every overlay back to its pool (the view goes back to its own).
    void ReleaseAll();

    void Awake() override;

private:
    void Play(const std::string& clip);
    engine::Routine DelayedEffect(ITEM_EFFECT effect, bool on, float seconds);
};

}  // namespace game
