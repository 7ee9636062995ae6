/*
 * Shows one order with its needs, its rewards and either a claim button or play and close buttons,
 * and carries out the claim. Spawn hands the order over and Start fills the panel from the player
 * record. A claim has two stages: BookClaim changes and saves all the data without a pause, then
 * ShowClaim plays the result, may open a tutorial or popup, and closes the panel. Closing the
 * panel during the show therefore loses no reward.
 */
#include "progression/TaskDetailPanel.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/ItemWidgets.h"
#include "platform/AnalyticsService.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/TaskPanelController.h"
#include "progression/Tutorials.h"
#include "progression/UIController.h"
#include "records/ContentIds.h"

#include <algorithm>
#include <charconv>

namespace game {

using engine::GameObject;

namespace {
// Splits at underscores and keeps every position, so a bad part does not move those after it:
// "7_x_5" gives 7, nothing, 5. An empty text gives one empty part, and a trailing underscore adds
// one.
std::vector<std::optional<int>> SplitNumbers(const std::string& text) {
    std::vector<std::optional<int>> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('_', start), text.size());
        int v = 0;
        auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, v);
        // The whole part must be a number: for "12x" parsing stops before the end, so the part
        // counts as empty.
        out.push_back(ec == std::errc() && p == text.data() + end && end > start ? std::optional<int>(v) : std::nullopt);
        // After the last part start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return out;
}

// Needs and rewards of the panel: one widget per entry under `parent`.
void AddEntry(const std::string& templateName, GameObject* parent, const std::string& icon, const std::string& text,
              bool tick, bool showText, const std::string& itemId) {
    // The DisplayItem is required, but the info button is optional; where there is one, it gets
    // the item id to describe.
    GameObject* go = engine::Templates::Instantiate(templateName, parent);
    auto* item = go ? go->GetComponentInChildren<DisplayItem>() : nullptr;
    if (!item) return;
    item->SetUpData(icon, text, tick, showText, false);
    if (auto* info = go->GetComponentInChildren<OnBtnInfoClick>()) info->itemID = itemId;
}
}  // namespace

// Returns null when the template is missing or carries no panel, so callers must check.
TaskDetailPanel* TaskDetailPanel::Spawn(const GameTask& order) {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    // Built inactive so that its set-up sees the order.
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    auto* panel = go ? go->GetComponent<TaskDetailPanel>() : nullptr;
    if (panel) panel->Init(order);
    return panel;
}

// Claim excludes both play and close: while the order can be claimed, the panel offers no close
// button.
void TaskDetailPanel::SetClaimable(bool on) {
    Show(claimBtn, on);
    Show(playBtn, !on);
    Show(closeBtn, !on);
}

void TaskDetailPanel::Start() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    SetClaimable(dc->IsCompleteTask(task.TaskID));
    if (auto* t = title.Get()) t->text = TaskTitle(task.TaskID);
    const bool gated = task.IsLevelGated();
    Show(levelCondition, gated);
    // A level-gated order lists no needs, only the level it asks for.
    if (!gated) {
        for (const auto& need : task.CompleteCondition) {
            // With 1 of 3 items the entry reads "1/3" without a tick; with 3 of 3 it gets the tick
            // and the count is hidden.
            const int have = dc->CountItem(need.Key);
            const int want = DataController::SafeInt(need.Value, "CompleteCondition");
            AddEntry(itemConditionTemplate, conditions.Get(), "icon_" + need.Key, std::to_string(have) + "/" + need.Value,
                     have >= want, have < want, need.Key);
        }
    } else if (auto* t = unlockDescription.Get()) {
        t->text = "Level " + std::to_string(task.GetRequiredLevel());
    }
    for (const auto& reward : task.Rewards) {
        const std::string name = engine::Localization::GetText("name_" + reward.Key, reward.Key);
        AddEntry(itemRewardTemplate, rewards.Get(), ItemDoneTaskController::IconName(reward.Key), "x" + reward.Value + " " + name, false,
                 true, reward.Key);
    }
    // Comes last, so the guided tutorial opens over a panel that is already filled.
    if (task.TaskID == content::kOrder0_1_1 && !dc->IsDoneTutorial(content::kTutTaskDetail)) {
        Tutorials::OpenGuided(content::kTutTaskDetail, tutorial0_1_1_1Template);
    }
}

// Books the claim in one go. An empty result means nothing was changed; otherwise the needs are
// taken, the order is moved to the done list and the rewards are granted, with one save at the
// end.
std::optional<GrantReport> TaskDetailPanel::BookClaim(const GameTask& order) {
    auto* dc = DataController::Instance();
    // The order is tested again now: the boards may have changed since the panel opened.
    if (!dc || !dc->IsCompleteTask(order.TaskID)) return std::nullopt;
    const GameTask task = order;  // `order` may live in the lists below
    // A need of 2 takes two items, looked up afresh each time so that the same one is not picked
    // twice. A unit that is not found is passed over.
    for (const auto& need : task.CompleteCondition) {
        const int units = DataController::SafeInt(need.Value, "CompleteCondition");
        for (int u = 0; u < units; ++u)
            if (IngameItemData* item = dc->GetRandomIngameItemData(need.Key)) dc->RemoveIngameItemData(item);
    }
    auto& record = dc->GetGameData();
    // The order is held twice, as a full record here and as an id in CurrentTasks. Both must go,
    // and the id must be in DoneTasks, before ReCheckGameTask runs. Empty slots in this list are
    // kept.
    std::erase_if(dc->ListGameCurrentTasks, [&](const std::optional<GameTask>& t) { return t && t->TaskID == task.TaskID; });
    // The test against end() is needed: erasing end() is undefined.
    if (auto it = std::find(record.CurrentTasks.begin(), record.CurrentTasks.end(), task.TaskID); it != record.CurrentTasks.end())
        record.CurrentTasks.erase(it);
    dc->RemoveCheckFADoneTasks(task.TaskID);
    FirebaseServiceController::LogEventTaskEnd(task.TaskID);
    platform::AnalyticsService::Instance().SetUserProperty("task_played", task.TaskID);
    record.DoneTasks.push_back(task.TaskID);
    // After any of these three orders one coffee machine, if the player has one, is set to a stack
    // of 1 with 2 drops left, whatever it held before.
    if (task.TaskID == content::kOrder0_1_1 || task.TaskID == content::kOrder0_1_2 || task.TaskID == content::kOrder0_1_3)
        if (IngameItemData* machine = dc->GetRandomIngameItemData(content::kCoffeeMachine4)) {
            machine->Stack = 1;
            machine->CurrentItemCandrop = 2;
        }
    dc->ReCheckGameTask();
    // The furniture the order stands for changes with the booking, so a kill cannot keep one without the other.
    const auto parts = SplitNumbers(task.FunitureID);
    // Only the second and third parts count: "1_12_3" sets skin 3 on decoration 12. With fewer
    // parts, or one of these two unreadable, no furniture changes but the claim goes on. It must
    // stay ahead of Grant, which does the saving.
    if (parts.size() >= 3 && parts[1] && parts[2]) Service<IDecorationService>::Get().SetDecorationSkin(*parts[1], *parts[2], true);
    return RewardGranter(*dc).Grant(GrantFeature::OrderDetail, task.Rewards);  // saves
}

void TaskDetailPanel::OnClickClaim() {
    if (claiming_) return;
    if (GameObject* b = claimBtn.Get())
        if (auto* button = b->GetComponent<engine::ui::Button>()) button->interactable = false;
    // The button is disabled before booking. claiming_ is set only after success and is not reset
    // here, so a panel books at most once, while a failed attempt can be made again.
    auto report = BookClaim(task);
    if (!report) {
        engine::Log().warn("order {} can no longer be completed; the claim does nothing", task.TaskID);
        if (GameObject* b = claimBtn.Get())
            if (auto* button = b->GetComponent<engine::ui::Button>()) button->interactable = true;
        // Brings back play and close, so the player can leave or go on collecting.
        SetClaimable(false);
        return;
    }
    claiming_ = true;
    StartRoutine(ShowClaim(std::move(*report)));
}

// The report is taken by value because OnClickClaim returns while this routine is still waiting.
engine::Routine TaskDetailPanel::ShowClaim(GrantReport report) {
    if (auto* ui = UIController::Instance()) ui->ShowGranted(report, rewards ? rewards.Get() : &gameObject());
    // Real time, so a stopped game clock does not hold the panel open.
    co_await engine::WaitRealtime(1.0);
    auto* dc = DataController::Instance();
    struct FollowUp {
        const char* order;
        const char* flag;
        std::string* tutorial;
    };
    // Pairs an order with the flag and template of the tutorial that follows it. At most one
    // opens, and only while its flag is not yet done.
    const FollowUp tutorials[] = {{content::kOrder0_1_9, content::kTut15000000, &tutorial15000000Template},
                                  {content::kOrder0_2_1, content::kTut13000000, &tutorial13000000Template},
                                  {content::kOrder0_1_13, content::kTut17000000, &tutorial17000000Template}};
    bool followed = false;
    for (const auto& f : tutorials) {
        if (!dc || task.TaskID != f.order || dc->IsDoneTutorial(f.flag)) continue;
        Service<IAds>::Get().HideBannerAds();
        Tutorials::OpenGuided(f.flag, *f.tutorial);
        followed = true;
        break;
    }
    // Offered only when no tutorial has opened, so the two do not cover each other.
    if (!followed && !removeAdsPopUpTemplate.empty() && engine::Templates::Exists(removeAdsPopUpTemplate))
        engine::Templates::Instantiate(removeAdsPopUpTemplate);
    OnClickClose();
}

void TaskDetailPanel::OnClickPlay() {
    Service<IRoomScreen>::Get().OnClickStartBtn();
    OnClickClose();
}

void TaskDetailPanel::OnClickClose() {
    // ShowClaim and the buttons can both ask to close; only the first request counts.
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    // The delay leaves time for the closing clip and applies even when there is none.
    engine::Engine::Get().Destroy(&gameObject(), kCloseDelay);
}

void RegisterTaskDetailPanel() {
    using engine::Templates;
    using D = TaskDetailPanel;
    // The order is not among these fields: it comes in through Spawn.
    Templates::Register<D>("TaskDetailPanel")
        .Field("unlockDescription", &D::unlockDescription)
        .Field("title", &D::title)
        .Field("claimBtn", &D::claimBtn)
        .Field("playBtn", &D::playBtn)
        .Field("closeBtn", &D::closeBtn)
        .Field("levelCondition", &D::levelCondition)
        .Field("itemRewardTemplate", &D::itemRewardTemplate)
        .Field("itemConditionTemplate", &D::itemConditionTemplate)
        .Field("tutorial0_1_1_1Template", &D::tutorial0_1_1_1Template)
        .Field("tutorial13000000Template", &D::tutorial13000000Template)
        .Field("tutorial15000000Template", &D::tutorial15000000Template)
        .Field("tutorial17000000Template", &D::tutorial17000000Template)
        .Field("removeAdsPopUpTemplate", &D::removeAdsPopUpTemplate)
        .Field("conditions", &D::conditions)
        .Field("rewards", &D::rewards)
        .Field("itemInQueuePosition", &D::itemInQueuePosition)
        .Field("animator", &D::animator)
        .Method("OnClickClaim", &D::OnClickClaim)
        .Method("OnClickPlay", &D::OnClickPlay)
        .Method("OnClickClose", &D::OnClickClose);
}

}  // namespace game
