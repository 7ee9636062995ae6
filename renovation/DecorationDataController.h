#pragma once
// The furniture's configuration and saved skin states, the rules that unlock, buy and apply
// skins, and the two trips into the room that the task list asks for (the task's detail panel, a
// look at the level's furniture). One instance lives from start-up across scene changes.
#include "engine/GameObject.h"
#include "foundation/MessageManager.h"
#include "records/GameTask.h"
#include "records/DecorationState.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DecorationDataController : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* FIRST_DECOR = "first_decor";
    static constexpr const char* REDECOR = "redecor";
    static constexpr const char* kTaskDetailAddress = "Assets/Prefabs/Tasks/TaskDetailCanvas.prefab";
    // How long a trip to the room may wait for the scene before it gives up.
    static constexpr double kGiveUpSeconds = 10.0;

    // The live instance, or null.
    static DecorationDataController* Instance();
    // The live instance, made on a long-lived object when there is none.
    static DecorationDataController& Ensure();

    bool waitForLoading = false;
    bool isCompletingTask = false;
    DecorationCollection dataDecorationCollection;
    std::string blockCanvas = "BlockCanvas";  // input blocker template shown while the panel loads

    void LoadData();
    DecorationState* GetDecorationState(int id);
    // The configured record, or the first one when the id is not configured (null when none is).
    const DecorationData* GetDecorationData(int id) const;
    void UnlockDecoration(int id);
    void SetDecorationSkin(int id, int skin, bool isTaskDecoration);
    void ShowTaskDetail(const GameTask& task);
    void FocusTask(const GameTask& task);
    int GetActiveRestaurant() const;

    // Parts of a furniture text "r_id[_skin]"; a part that is not a number reads as none.
    static std::vector<std::optional<int>> SplitFurnitureId(const std::string& text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    engine::Routine ShowTaskDetailRoutine(GameTask task);
    engine::Routine FocusTaskRoutine();
    // Loads the room from the board and waits until it is the current scene; false on giving up.
    engine::Routine GoToRoom(bool* arrived);
    engine::Routine SubscribeNextFrame();
    MessageSubscription loadingSubscription_;
};

// Installs the furniture service for the data load, the task list and the task panel.
void RegisterDecorationData();

}  // namespace game
