/*
 * Builds the list of current orders and sends the player on from one of its rows. When the panel
 * starts it copies the current orders from DataController and makes rows for them, and every row
 * works out for itself whether it offers the finish or the go button. Either button copies the
 * row's order, passes it to the decoration service and closes the list. Closing only schedules the
 * destruction, so the panel and its rows live on for half a second. The counts in a row are those
 * of the moment it was filled.
 */
#include "progression/TaskPanelController.h"
#include "progression/Tutorials.h"

#include "engine/Log.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/ui/ItemWidgets.h"
#include "progression/UIController.h"
#include "records/ContentIds.h"

namespace game {

using engine::GameObject;

std::string TaskTitle(const std::string& taskId) {
    const std::string key = taskId + "_title";
    return engine::Localization::GetText(key, key);
}

bool TaskItemController::IsCompleteTask() {
    auto* dc = DataController::Instance();
    return dc && dc->IsCompleteTask(gameTask.TaskID);
}

// Meant to run once on a fresh row: the need items are added under Content and earlier ones are
// not removed, so a second call would show them twice. Without a DataController the row stays as
// its template made it.
void TaskItemController::SetUpData(const GameTask& task) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    gameTask = task;
    if (auto* t = taskTitle.Get()) t->text = TaskTitle(task.TaskID);
    const bool gated = task.IsLevelGated();
    Show(goType1, !gated);
    Show(goType4_5, gated);
    if (!gated) {
        for (const auto& need : task.CompleteCondition) {
            GameObject* go = engine::Templates::Instantiate(needItemTemplate, Content.Get());
            auto* item = go ? go->GetComponentInChildren<DisplayItem>() : nullptr;
            if (!item) continue;
            const int have = dc->CountItem(need.Key);
            // The label keeps the need's text as written, while the comparison uses the parsed
            // number. With 2 items on hand and a need of "3" the label reads "2/3", the first flag
            // is false and the second is true.
            const int want = DataController::SafeInt(need.Value, "CompleteCondition");
            item->SetUpData("icon_" + need.Key, std::to_string(have) + "/" + need.Value, have >= want, have < want, false);
            if (auto* info = go->GetComponentInChildren<OnBtnInfoClick>()) info->itemID = need.Key;
        }
        canFinish = dc->IsCompleteTask(task.TaskID);
    } else {
        // Only the level counts here; the detail panel checks the whole requirement.
        const int required = task.GetRequiredLevel();
        if (auto* t = txtTaskDes.Get()) t->text = "Level " + std::to_string(required);
        canFinish = dc->Level() >= required;
    }
    Show(BtnFinish, canFinish);
    Show(BtnGo, !canFinish);
    // A row that can be finished moves to the top while the list is still being built, so later
    // ones land above earlier ones. If A and C can be finished and B cannot, the list reads C, A,
    // B.
    if (canFinish) gameObject().SetSiblingIndex(0);
}

void TaskItemController::OnBtnFinishClick() {
    // The list stays on screen for its closing delay, so the button is switched off to keep a
    // second tap from opening the detail panel again.
    if (GameObject* b = BtnFinish.Get())
        if (auto* button = b->GetComponent<engine::ui::Button>()) button->interactable = false;
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(sfx_task_complete);
    const GameTask task = gameTask;  // the list goes away with this row
    if (auto* list = engine::FindObjectOfType<TaskPanelController>()) list->OnHide();
    Service<IDecorationService>::Get().ShowTaskDetail(task);
}

void TaskItemController::OnBtnGoClick() {
    const GameTask task = gameTask;
    Service<IDecorationService>::Get().FocusTask(task);
    if (auto* list = engine::FindObjectOfType<TaskPanelController>()) list->OnHide();
}

TaskPanelController* TaskPanelController::Open() {
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    return go ? go->GetComponent<TaskPanelController>() : nullptr;
}

void TaskPanelController::SetUpData() {
    if (setUp_) return;
    // Set before any work, so a direct call and the later Start() cannot fill the list twice.
    setUp_ = true;
    auto* dc = DataController::Instance();
    if (!dc) return;
    // The loop runs over a copy, so a change to the current orders while rows are being made
    // cannot invalidate it. Empty entries are skipped.
    for (const auto& task : std::vector(dc->ListGameCurrentTasks)) {
        if (!task) continue;
        GameObject* go = engine::Templates::Instantiate(taskItemTemplate, TaskContent.Get());
        auto* row = go ? go->GetComponent<TaskItemController>() : nullptr;
        if (!row) continue;
        row->SetUpData(*task);
        taskItemControllers.emplace_back(row);
        // Done after the row has placed itself, so an order of type 4 goes to the top even when it
        // cannot be finished yet.
        if (task->TaskType == 4) go->SetSiblingIndex(0);
    }
    if (GameObject* content = TaskContent.Get()) content->transform.anchoredPosition = {0, 0};
    // The guided tutorial opens only if it is not done yet and its order can be completed now, and
    // only after the rows exist.
    if (!dc->IsDoneTutorial(content::kTutTaskList) && dc->IsCompleteTask(content::kTutTaskListOrder)) {
        Tutorials::OpenGuided(content::kTutTaskList, tutorial12000000Template);
    }
}

void TaskPanelController::OnHide() {
    if (hiding_) return;
    hiding_ = true;
    // The animation is optional, but the delay is not: without a "Disappear" clip the panel still
    // goes after kCloseDelay. The hiding_ flag keeps a second call from restarting the clip or
    // scheduling another destruction.
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    engine::Engine::Get().Destroy(&gameObject(), kCloseDelay);
}

TaskItemController* TaskPanelController::GetTaskItemController(const std::string& TaskID) const {
    // The handles are weak, so a row that has been destroyed reads as null and is passed over.
    for (const auto& h : taskItemControllers)
        if (auto* row = h.Get(); row && row->gameTask.TaskID == TaskID) return row;
    return nullptr;
}

void TaskCompleteIconControl::Gather() {
    engine::GameObject* c = child.Get();
    if (!c) return;
    // The parent is set first because the positions zeroed below are relative to it.
    c->SetParent(&gameObject());
    c->transform.localPosition = {0, 0, 0};
    c->transform.anchoredPosition = {0, 0};
}

void TaskCompleteIconControl::Enable() {
    Gather();
    if (engine::GameObject* c = child.Get()) c->SetSiblingIndex(0);
    engine::Log().info("Task Enable");
}

void TaskCompleteIconControl::OnDisable() { Gather(); }

void RegisterTaskPanel() {
    using engine::Templates;
    using R = TaskItemController;
    // The quoted names are what templates use to reach these members, so renaming one here also
    // means changing the templates that use it.
    Templates::Register<R>("TaskItemController")
        .Field("taskTitle", &R::taskTitle)
        .Field("txtTaskDes", &R::txtTaskDes)
        .Field("needItemTemplate", &R::needItemTemplate)
        .Field("BtnFinish", &R::BtnFinish)
        .Field("BtnGo", &R::BtnGo)
        .Field("goType1", &R::goType1)
        .Field("goType4_5", &R::goType4_5)
        .Field("Content", &R::Content)
        .Field("sfx_task_complete", &R::sfx_task_complete)
        .Method("OnBtnFinishClick", &R::OnBtnFinishClick)
        .Method("OnBtnGoClick", &R::OnBtnGoClick);
    using P = TaskPanelController;
    Templates::Register<P>("TaskPanelController")
        .Field("taskItemTemplate", &P::taskItemTemplate)
        .Field("TaskContent", &P::TaskContent)
        .Field("animator", &P::animator)
        .Field("tutorial12000000Template", &P::tutorial12000000Template)
        .Method("OnHide", &P::OnHide);
    Templates::Register<TaskCompleteIconControl>("TaskCompleteIconControl")
        .Field("child", &TaskCompleteIconControl::child)
        .Method("Enable", &TaskCompleteIconControl::Enable);
}

}  // namespace game
