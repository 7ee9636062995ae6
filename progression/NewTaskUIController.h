#pragma once
// The board's strip of order cards: one per current main order of this board (or of any board),
// then the saved daily orders; re-checked on every board change, ordered most nearly complete
// first, and the level-up panel raised once the level's orders are all done.
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "foundation/MessageManager.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class NewTaskUIItemController;

class NewTaskUIController : public engine::Component, public IMessageHandle {
public:
    engine::Handle<engine::GameObject> TaskContainer;
    std::vector<engine::Handle<NewTaskUIItemController>> taskItemControllers;
    std::string taskItemTemplate = "OrderCard";
    std::string dailyTaskItemTemplate = "DailyOrderCard";
    engine::Handle<engine::ui::ScrollRect> scrollRect;
    engine::Handle<engine::GameObject> BtnFinishAll;
    engine::Handle<engine::GameObject> GOQueue;
    engine::Handle<engine::GameObject> EventLBTask, EventCollectTask, EventRushTask, EventAchievementTask;
    float diff = 0;
    float pos = 0;
    bool IsFocusTask = false;
    bool isFinishAllTask = false;  // nothing sets it: the rush focus always works
    int lastLevel = 0;

    static constexpr const char* kTemplate = "OrderStrip";
    static constexpr const char* kEventCollectTemplate = "EventCollectTask";
    static constexpr const char* kEventAchievementTemplate = "EventAchievementTask";
    static constexpr const char* kEventLBTemplate = "EventLBTask";
    static constexpr const char* kEventRushTemplate = "EventRushTask";
    static constexpr double kLevelUpDelay = 0.1;
    static constexpr double kDailyReAddDelay = 3;

    void SetUpData();
    void Handle(const Message& message) override;
    void InitDailyTaskItem(const KeyValue& entry);
    void CheckCanCompleteTask();
    void CheckFinishAllTask();
    void ResetCurrentDailyTasks();
    NewTaskUIItemController* GetNewTaskUIItemController(const std::string& ID) const;
    void FocusEventCollect() { FocusEvent(EventCollectTask.Get()); }
    void FocusEventAchievement() { FocusEvent(EventAchievementTask.Get()); }
    void FocusEventLB() { FocusEvent(EventLBTask.Get()); }
    void FocusEventRush() {
        if (!isFinishAllTask) FocusEvent(EventRushTask.Get());
    }
    void OnEndEventRush();
    void SortBuyOrder();
    void OnBtnFinishAllTaskCick() {}
    // Drops a card from the list (its claim calls this).
    void Remove(NewTaskUIItemController* card);

    // The scroll offset that shows a card: |q + c + (x - w)| clamped to at most diff.
    static float FocusOffset(bool queueShown, float cardWidth, float cardX, float diff);
    // That offset moved as little as needed so that the span [left, right] of the content (the
    // focused card, in the viewport's units at offset 0) lies wholly inside a view `viewWidth`
    // wide; the left edge wins when the span is wider than the view. Always within [0, diff].
    static float KeepInView(float offset, float left, float right, float viewWidth, float diff);

    void OnDestroy() override;

private:
    void SortCards();
    void FocusEvent(engine::GameObject* widget);
    // Places the content at the wanted offset, kept so that `target` stays wholly in view.
    void Focus(float wanted, engine::GameObject& target);
    float ContentOverflow() const;
    // Viewport units per world unit (the content is drawn scaled inside the viewport).
    float ViewUnitsPerWorld() const;
    void PlaceContent(float offset);
    engine::Routine RaiseLevelUp(int level);
    engine::Routine ReAddDailyCards();
    MessageSubscription boardChange_, backToMerge_;
};

void RegisterOrderStrip();

}  // namespace game
