/*
 * Builds and maintains the strip of order cards. SetUpData creates the event widgets, then a card
 * for each current task and daily entry that fits the board, and keeps handles to the cards. A
 * board change message makes the cards check themselves again, scrolls to a card if that was asked
 * for, and sorts the strip by score. Handles can outlive their cards, so the list is purged before
 * it is sorted. CheckFinishAllTask tests the level's required tasks, leads on to the level-up, and
 * has missing daily cards added again after a delay.
 */
#include "progression/NewTaskUIController.h"
#include "progression/Tutorials.h"
#include "progression/PanelLevelController.h"
#include "board/BoardPlay.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/services/ProgressionSeam.h"
#include "progression/NewTaskUIItemController.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;

// Without a DataController nothing is built. Without a message bus the strip is still built, but
// it does not follow board changes.
void NewTaskUIController::SetUpData() {
    auto* dc = DataController::Instance();
    auto* bus = MessageManager::Instance();
    if (!dc) return;
    if (bus) {
        boardChange_ = bus->Subscribe(QelMessageType::OnItemOnBoardChange, this);
        backToMerge_ = bus->Subscribe(QelMessageType::OnBackToMergeScene, this);
    }
    // The live events' widgets lead the strip; each shows itself only while its event runs.
    auto lead = [this](engine::Handle<GameObject>& slot, const char* name) {
        // An occupied slot is left alone, so a repeated call adds no second widget, and an event
        // whose template does not exist is passed over.
        if (!slot && engine::Templates::Exists(name))
            slot = engine::Handle<GameObject>(engine::Templates::Instantiate(name, TaskContainer.Get()));
    };
    lead(EventCollectTask, kEventCollectTemplate);
    lead(EventAchievementTask, kEventAchievementTemplate);
    lead(EventLBTask, kEventLBTemplate);
    lead(EventRushTask, kEventRushTemplate);
    for (const auto& task : dc->ListGameCurrentTasks) {
        // A BoardConfig of -1 fits every board; otherwise it must equal the current one, so a task
        // for board 2 gets no card while board 1 is open.
        if (!task || (task->BoardConfig != -1 && task->BoardConfig != dc->CurrentBoard)) continue;
        GameObject* go = engine::Templates::Instantiate(taskItemTemplate, TaskContainer.Get());
        auto* card = go ? go->GetComponent<NewTaskUIItemController>() : nullptr;
        if (!card) continue;
        card->SetUpData(*task);
        taskItemControllers.emplace_back(card);
    }
    // Walks a copy, because InitDailyTaskItem erases an entry without a record from this very
    // list, which would invalidate the loop's iterators.
    for (const auto& entry : std::vector(dc->GetGameData().ListCurrentDailyTasks)) InitDailyTaskItem(entry);
    CheckCanCompleteTask();
    CheckFinishAllTask();
}

void NewTaskUIController::Handle(const Message& message) {
    if (message.type == QelMessageType::OnItemOnBoardChange) {
        CheckCanCompleteTask();
    } else if (message.type == QelMessageType::OnBackToMergeScene) {
        // From this message on the strip no longer reacts to board changes; OnDestroy covers a
        // strip that goes away without receiving it.
        boardChange_.Reset();
        backToMerge_.Reset();
    }
}

void NewTaskUIController::OnDestroy() {
    boardChange_.Reset();
    backToMerge_.Reset();
}

void NewTaskUIController::InitDailyTaskItem(const KeyValue& entry) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const auto daily = Service<IDailyTasksManager>::Get().GetDailyGameTaskData(entry.Key);
    if (!daily) {
        // A saved id the records no longer know cannot count down: its entry goes.
        engine::Log().warn("daily order {} has no record; its entry is dropped", entry.Key);
        const std::string key = entry.Key;  // `entry` may live in the list
        std::erase_if(dc->GetGameData().ListCurrentDailyTasks, [&](const KeyValue& e) { return e.Key == key; });
        return;
    }
    const int board = daily->GameTask.BoardConfig;
    // The entry stays in the saved list, so it can still get its card when its own board is open.
    if (board != -1 && board != dc->CurrentBoard) return;
    if (!engine::Templates::Exists(dailyTaskItemTemplate)) return;  // the daily card comes with the daily orders
    GameObject* go = engine::Templates::Instantiate(dailyTaskItemTemplate, TaskContainer.Get());
    auto* card = go ? go->GetComponent<NewTaskUIItemController>() : nullptr;
    if (!card) return;
    card->SetUpData(entry);
    taskItemControllers.emplace_back(card);
}

// ReAddDailyCards looks cards up by the daily entry's Key, so a daily card must carry that key as
// its TaskID, or a second card would be added for the same entry.
NewTaskUIItemController* NewTaskUIController::GetNewTaskUIItemController(const std::string& ID) const {
    for (const auto& h : taskItemControllers)
        if (auto* card = h.Get(); card && card->gameTask.TaskID == ID) return card;
    return nullptr;
}

// Drops the handle and any dead ones with it; the card object itself is not destroyed here.
void NewTaskUIController::Remove(NewTaskUIItemController* card) {
    std::erase_if(taskItemControllers, [card](const engine::Handle<NewTaskUIItemController>& h) {
        return !h || h.Get() == card;
    });
}

// With the queue shown, a card 400 wide at x 600 gives 0 + 100 + (600 - 400) = 300; with the queue
// hidden it gives 600. The result is never more than the overflow, so an overflow of 250 yields
// 250 in both cases.
float NewTaskUIController::FocusOffset(bool queueShown, float cardWidth, float cardX, float overflow) {
    const float q = queueShown ? 0.0f : 300.0f;
    const float c = cardWidth > 500 ? 300.0f : 100.0f;
    return std::min(std::fabs(q + c + (cardX - cardWidth)), overflow);
}

// Moves the offset just far enough to show the span. With offset 0, span 900 to 1300, view 1000
// and diff 500, the right edge asks for 300, which the later steps leave alone. The left edge is
// applied second, so it wins for a target wider than the view. The inner max keeps the clamp's
// upper bound from falling below 0, which std::clamp does not allow.
float NewTaskUIController::KeepInView(float offset, float left, float right, float viewWidth, float diff) {
    offset = std::max(offset, right - viewWidth);
    offset = std::min(offset, left);
    return std::clamp(offset, 0.0f, std::max(diff, 0.0f));
}

// A viewport 1000 units wide that covers 5 world units gives 200. The fallback of 1 covers a
// missing scroll view and avoids dividing by a zero width.
float NewTaskUIController::ViewUnitsPerWorld() const {
    auto* view = scrollRect.Get();
    if (!view) return 1;
    const GameObject* viewport = view->viewport ? view->viewport.Get() : &view->gameObject();
    const float world = engine::ui::WorldRect(*viewport).width();
    return world > 0 ? engine::ui::LocalRect(*viewport).width() / world : 1;
}

// At 200 units per world unit, content 7 world units wide in a viewport of 1000 overflows by 400.
// The result is negative when the content is narrower than the view, so callers test for more than
// 0 before scrolling.
float NewTaskUIController::ContentOverflow() const {
    // Both widths in the viewport's own units, so the rule holds on any screen and with the
    // content drawn scaled.
    auto* view = scrollRect.Get();
    GameObject* content = view ? view->content.Get() : nullptr;
    if (!content) return 0;
    const GameObject* viewport = view->viewport ? view->viewport.Get() : &view->gameObject();
    return engine::ui::WorldRect(*content).width() * ViewUnitsPerWorld() - engine::ui::LocalRect(*viewport).width();
}

void NewTaskUIController::Focus(float wanted, GameObject& target) {
    auto* view = scrollRect.Get();
    GameObject* content = view ? view->content.Get() : nullptr;
    if (!content) return;
    const GameObject* viewport = view->viewport ? view->viewport.Get() : &view->gameObject();
    // The target's span measured from the content's left edge, which sits at the viewport's
    // left edge at offset 0.
    const float k = ViewUnitsPerWorld();
    // Subtracting the content's own left edge cancels the current scroll position, so the span
    // comes out the same wherever the strip stands. The limit applied below is the `diff` member,
    // which callers must refresh before calling Focus.
    const auto contentRect = engine::ui::WorldRect(*content), targetRect = engine::ui::WorldRect(target);
    const float left = (targetRect.xMin - contentRect.xMin) * k, right = (targetRect.xMax - contentRect.xMin) * k;
    PlaceContent(KeepInView(wanted, left, right, engine::ui::LocalRect(*viewport).width(), diff));
}

void NewTaskUIController::PlaceContent(float offset) {
    pos = offset;
    if (auto* view = scrollRect.Get())
        if (GameObject* content = view->content.Get()) {
            // Ends any scrolling still in motion, which would otherwise carry the content away
            // from the new place. The offset is negated because the content moves left to reveal
            // what lies further right.
            view->StopMovement();
            content->transform.anchoredPosition = {-offset, 0};
        }
}

void NewTaskUIController::SortCards() {
    // The comparison below dereferences both handles, so dead ones must go first. The stable sort
    // keeps cards of equal score from swapping places at each update.
    std::erase_if(taskItemControllers, [](const engine::Handle<NewTaskUIItemController>& h) { return !h; });
    std::stable_sort(taskItemControllers.begin(), taskItemControllers.end(),
                     [](const auto& a, const auto& b) { return a->Score > b->Score; });
    GameObject* container = TaskContainer.Get();
    // Sending the cards to the last place one after another leaves them at the end in sorted
    // order, behind the event widgets. Children E, A, B with sorted cards B, A become E, A, B and
    // then E, B, A.
    for (const auto& h : taskItemControllers)
        if (container && h->gameObject().parent() == container) h->gameObject().SetSiblingIndex(static_cast<int>(container->children().size()) - 1);
}

void NewTaskUIController::CheckCanCompleteTask() {
    std::erase_if(taskItemControllers, [](const engine::Handle<NewTaskUIItemController>& h) { return !h; });
    // Walks a copy, so a card's check may change the list, as Remove does, without breaking the
    // loop; Get skips a card that has gone meanwhile.
    for (const auto& h : std::vector(taskItemControllers))
        if (auto* card = h.Get()) card->CheckCanCompleteTask();
    if (taskItemControllers.empty()) return;
    // A one-time request, used up even when nothing overflows. The return above keeps it pending
    // while there are no cards.
    if (IsFocusTask) {
        IsFocusTask = false;
        diff = ContentOverflow();
        if (diff > 0) {
            GameObject& card = taskItemControllers.front()->gameObject();
            const bool queueShown = GOQueue && GOQueue->activeInHierarchy();
            Focus(FocusOffset(queueShown, card.transform.sizeDelta.x, card.transform.anchoredPosition.x, diff), card);
        }
    }
    SortCards();
}

void NewTaskUIController::SortBuyOrder() {
    const bool busy = Service<BoardPlay>::Get().IsBusy();
    engine::Log().info("is busy {}", busy);
    // A sort refused while the board is busy is not queued; the next CheckCanCompleteTask that
    // finds cards sorts them anyway.
    if (!busy) SortCards();
}

void NewTaskUIController::CheckFinishAllTask() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const PlayerLevelData* level = dc->GetPlayerLevelData(dc->Level());
    if (!level) return;
    // Starts true, so a level without a list of required tasks counts as finished.
    bool done = true;
    if (level->TaskRequire)
        for (const auto& id : *level->TaskRequire) done = done && dc->IsDoneTask(id);
    if (GameObject* marker = BtnFinishAll.Get()) marker->SetActive(done);
    // The first level has no level-up panel of its own: a tutorial shows the way to it.
    if (done && dc->Level() == 1 && !dc->IsDoneTutorial(content::kTutFinishFirstLevel) && !Tutorials::IsOpen())
        Tutorials::OpenGuided(content::kTutFinishFirstLevel);
    // Raises the panel once per level although this check runs repeatedly: with level 3 done and
    // lastLevel 2 it opens, then stays quiet until level 4. lastLevel is set before the delayed
    // routine starts, so a second check during the delay opens nothing more.
    if (done && dc->Level() > 1 && lastLevel < dc->Level()) {
        lastLevel = dc->Level();
        StartRoutine(RaiseLevelUp(dc->Level()));
    }
    ResetCurrentDailyTasks();
}

engine::Routine NewTaskUIController::RaiseLevelUp(int level) {
    co_await engine::WaitSeconds(kLevelUpDelay);
    (void)level;
    PanelLevelController::Open();
}

void NewTaskUIController::ResetCurrentDailyTasks() { StartRoutine(ReAddDailyCards()); }

engine::Routine NewTaskUIController::ReAddDailyCards() {
    co_await engine::WaitSeconds(kDailyReAddDelay);
    auto* dc = DataController::Instance();
    if (!dc) co_return;
    // Copied for the same reason as in SetUpData. Several of these routines may be waiting at
    // once; the lookup before each addition keeps them from doubling a card.
    const auto entries = dc->GetGameData().ListCurrentDailyTasks;
    for (const auto& entry : entries)
        if (!GetNewTaskUIItemController(entry.Key)) InitDailyTaskItem(entry);
}

// Refreshes `diff` itself, as Focus needs it. A widget 200 wide at x 500 asks for |500 - 200 +
// 100| = 400, or 250 if the strip overflows by just 250.
void NewTaskUIController::FocusEvent(GameObject* widget) {
    diff = ContentOverflow();
    if (diff <= 0 || !widget) return;
    const float x = widget->transform.anchoredPosition.x, w = widget->transform.sizeDelta.x;
    Focus(std::min(std::fabs(x - w + 100), diff), *widget);
}

void NewTaskUIController::OnEndEventRush() {
    // Walks the live list, so a card's OnEndEventRush must not add or remove cards here.
    for (const auto& h : taskItemControllers)
        if (auto* card = h.Get()) card->OnEndEventRush();
}

void RegisterOrderStrip() {
    using engine::Templates;
    using S = NewTaskUIController;
    Templates::Register<S>("NewTaskUIController")
        .Field("TaskContainer", &S::TaskContainer)
        .Field("taskItemTemplate", &S::taskItemTemplate)
        .Field("dailyTaskItemTemplate", &S::dailyTaskItemTemplate)
        .Field("scrollRect", &S::scrollRect)
        .Field("BtnFinishAll", &S::BtnFinishAll)
        .Field("GOQueue", &S::GOQueue)
        .Method("OnBtnFinishAllTaskCick", &S::OnBtnFinishAllTaskCick);
}

}  // namespace game
