#pragma once
// A main order's detail panel over the room: its needs (or the level it waits for), its rewards and,
// once it can be completed, the claim. The claim books everything in one step (the items leave the
// saved boards, the order is done, the furniture skin is applied, the rewards are credited, saved),
// then shows the rewards and any follow-up.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "progression/RewardGranter.h"
#include "records/GameTask.h"

#include <optional>
#include <string>

namespace game {

class TaskDetailPanel : public engine::Component {
public:
    engine::Handle<engine::ui::Text> unlockDescription;
    engine::Handle<engine::ui::Text> title;  // the order's title
    engine::Handle<engine::GameObject> claimBtn, playBtn, closeBtn;
    engine::Handle<engine::GameObject> levelCondition;
    std::string itemRewardTemplate = "TaskRewardItem", itemConditionTemplate = "TaskNeedItem";
    std::string tutorial0_1_1_1Template, tutorial13000000Template, tutorial15000000Template, tutorial17000000Template;
    std::string removeAdsPopUpTemplate;
    engine::Handle<engine::GameObject> conditions, rewards;
    engine::Handle<engine::GameObject> itemInQueuePosition;
    engine::Handle<engine::Animator> animator;
    GameTask task;

    static constexpr const char* kTemplate = "TaskDetail";
    static constexpr double kCloseDelay = 0.5;

    // A copy of the panel showing the order; null when the panel cannot be built.
    static TaskDetailPanel* Spawn(const GameTask& order);
    void Init(const GameTask& order) { task = order; }
    void Start() override;
    void OnClickClaim();
    void OnClickPlay();
    void OnClickClose();

    // The claim's bookkeeping, all at once, saved. Nothing happens (nullopt) when the order no longer
    // holds: it is not current or its needs are not all on the boards.
    static std::optional<GrantReport> BookClaim(const GameTask& order);

private:
    engine::Routine ShowClaim(GrantReport report);
    void SetClaimable(bool on);
    bool claiming_ = false, closing_ = false;
};

void RegisterTaskDetailPanel();

}  // namespace game
