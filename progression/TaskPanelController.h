#pragma once
// The list of the current main orders, opened by the Tasks buttons of the room and the board. A row
// shows what an order still needs (or the level it waits for); Finish opens its detail panel in the
// room, Go takes the player to the level's furniture.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "records/GameTask.h"

#include <string>
#include <vector>

namespace game {

class TaskItemController : public engine::Component {
public:
    engine::Handle<engine::ui::Text> taskTitle, txtTaskDes;
    std::string needItemTemplate = "TaskNeedItem";
    engine::Handle<engine::GameObject> BtnFinish, BtnGo;
    engine::Handle<engine::GameObject> goType1, goType4_5;
    engine::Handle<engine::GameObject> Content;
    GameTask gameTask;
    std::string sfx_task_complete = "sfx_task_complete";
    bool canFinish = false;

    void SetUpData(const GameTask& task);
    void OnBtnFinishClick();
    void OnBtnGoClick();
    bool IsCompleteTask();
};

class TaskPanelController : public engine::Component {
public:
    std::string taskItemTemplate = "TaskItem";
    engine::Handle<engine::GameObject> TaskContent;
    std::vector<engine::Handle<TaskItemController>> taskItemControllers;
    engine::Handle<engine::Animator> animator;
    std::string tutorial12000000Template;

    static constexpr const char* kTemplate = "TaskPanel";
    static constexpr double kCloseDelay = 0.5;

    static TaskPanelController* Open();
    void Start() override { SetUpData(); }
    void SetUpData();
    void OnHide();
    TaskItemController* GetTaskItemController(const std::string& TaskID) const;

private:
    bool setUp_ = false, hiding_ = false;
};

// A small badge whose content an animation can bring forward: Enable() puts `child` first under
// this control at its origin; when the control is disabled the child returns to its origin under it.
class TaskCompleteIconControl : public engine::Component {
public:
    engine::Handle<engine::GameObject> child;
    void Enable();
    void OnDisable() override;

private:
    void Gather();
};

// The order's title: its localised "<id>_title", else the key itself.
std::string TaskTitle(const std::string& taskId);

void RegisterTaskPanel();

}  // namespace game
