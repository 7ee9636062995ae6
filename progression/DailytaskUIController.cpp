/*
 * Runs one daily order's card from countdown to claim or time-out. Each clock tick works out the
 * seconds left from the saved stamp, updates the text, and starts the warning or the time-out. A
 * claim first stops the clock, then books every change to the data in one go, and afterwards a
 * routine plays the show from the results handed to it. The card keeps its own copies of the entry
 * and the record, because the manager puts the next order into the saved entry while this card is
 * still on screen. The flags finished and destroyed_ keep claim and time-out from overlapping.
 */
#include "progression/DailytaskUIController.h"
#include "progression/Tutorials.h"

#include "board/BoardPlay.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/DailyTasksManager.h"
#include "progression/NewTaskUIController.h"
#include "progression/UIController.h"
#include "records/ContentIds.h"

#include <algorithm>

namespace game {

using engine::GameObject;

// The subscription is what makes OnTick run; without a clock the card keeps the time text that
// SetUpData gave it.
void DailytaskUIController::Start() {
    NewTaskUIItemController::Start();
    if (auto* clock = GlobalTimer::Instance()) clock_ = clock->Subscribe(this);
}

// The pulse loops without end, so it has to be killed here rather than left to run out.
void DailytaskUIController::OnDestroy() {
    clock_.Reset();
    if (pulse_) pulse_->Kill();
    NewTaskUIItemController::OnDestroy();
}

// The double remainder keeps the index in range for negative input too: with n at 4, -1 becomes
// (-1 + 4) % 4 = 3, and 5 becomes 1.
std::string DailytaskUIController::GetCustomerFigureAsset(int CustomerIndex) const {
    const int n = kCustomersDaily;
    return "daily_customer_" + std::to_string(((CustomerIndex % n) + n) % n);
}

void DailytaskUIController::ResetCustomerFigurePosition(int /*CustomerIndex*/) {
    if (auto* f = customerFigure.Get()) f->gameObject().transform.anchoredPosition = {0, -260};
}

void DailytaskUIController::SetUpData(const KeyValue& entry) {
    kv = entry;
    timeStamp = DailyTasksManager::ParseStamp(entry.Value);
    auto* manager = DailyTasksManager::Instance();
    const game::DailyGameTask* record = manager ? manager->GetDailyGameTask(entry.Key) : nullptr;
    if (!record) {
        // A saved id the records no longer know: the entry goes and so does the card.
        engine::Log().warn("daily order {} has no record; its entry is dropped", entry.Key);
        if (auto* dc = DataController::Instance())
            std::erase_if(dc->GetGameData().ListCurrentDailyTasks, [&](const KeyValue& e) { return e.Key == entry.Key; });
        destroyed_ = true;
        engine::Engine::Get().Destroy(&gameObject());
        return;
    }
    // A copy, so the time limit, needs and rewards of this card stay the same after its saved
    // entry has moved on to another order.
    DailyGameTask = *record;
    IsDailyTask = true;
    NewTaskUIItemController::SetUpData(DailyGameTask.GameTask);
    unHappy = false;
    CheckCanCompleteTask();
    if (auto* t = timeText.Get()) {
        const auto left = manager->Remaining(kv, DailyTasksManager::Now());
        t->text = DailyTasksManager::FormatTime(left.value_or(0));
    }
}

// Holds the base's check off while a claim runs, since the claim itself takes the needed items
// away. An abandoned claim must clear finished before calling this again.
void DailytaskUIController::CheckCanCompleteTask() {
    if (finished) return;
    NewTaskUIItemController::CheckCanCompleteTask();
}

void DailytaskUIController::StartWarning() {
    unHappy = true;
    if (auto* f = customerFigure.Get()) f->SetAnimation(0, "frustrating", true);
    if (auto* mask = avaMaskControl.Get()) mask->SetAngry(taskType, customerID);
    // OnTick can clear unHappy and start the warning again, so a pulse that is already running is
    // kept instead of a second one being laid over it. One cycle lasts a second: half a second to
    // full, half a second back to clear.
    if (auto* red = RedTimeBoxImage.Get(); red && !Pulsing()) {
        auto seq = engine::Tweens::NewSequence();
        seq->Append(engine::Tweens::Fade(red, 1.0f, 0.5)).Append(engine::Tweens::Fade(red, 0.0f, 0.5));
        seq->SetLoops(-1).SetTarget(&gameObject());
        engine::Tweens::Play(seq);
        pulse_ = seq;
    }
    if (auto* clock = ClockIcon.Get()) clock->SetBool("warning", true);
}

void DailytaskUIController::OnTick() {
    // From the claim's first step on, the clock has no say over this card.
    if (finished || destroyed_ || IsDestroying()) return;
    const double now = DailyTasksManager::Now();
    // Worked out anew from the stamp on each tick, so late or skipped ticks cause no drift. With a
    // limit of 600 and a stamp of 1000, a tick at 1571 leaves 29.
    const long long remaining = static_cast<long long>(DailyGameTask.TimeLimit) - (static_cast<long long>(now) - timeStamp);
    if (remaining == 0) {
        engine::Log().info("DailyGameTask.TimeLimit {}", DailyGameTask.TimeLimit);
        engine::Log().info("GlobalTimer.Instance.GetUnixTimeStampNow() {}", static_cast<long long>(now));
        engine::Log().info("timeStamp {}", timeStamp);
    }
    if (auto* t = timeText.Get()) t->text = DailyTasksManager::FormatTime(remaining);
    // The warning begins at 29 seconds, not at 30. A claimable order is spared the warning only;
    // at zero it times out like any other.
    if (remaining < kWarningSeconds && !unHappy && !isFinish) StartWarning();
    if (remaining <= 0) {
        TimeOut();
        return;
    }
    // When the figure has gone over to some other animation, clearing the flag lets the next tick
    // bring the frustrated one back, if the time is still short.
    if (auto* f = customerFigure.Get()) {
        const std::string current = f->CurrentAnimation();
        if (current != "frustrating" && current != "happy") unHappy = false;
    }
}

// The manager swaps the saved entry first, so the strip is rebuilt from a list that already holds
// the replacement. The strip is looked up before the card is destroyed and used again afterwards.
void DailytaskUIController::TimeOut() {
    auto* manager = DailyTasksManager::Instance();
    if (manager) manager->ResetDailyTask1Type(kv.Key, false);
    auto* strip = Strip();
    if (strip) {
        // The card must leave the strip before the finish check and the rebuild, or both would
        // still count it.
        strip->Remove(this);
        strip->CheckFinishAllTask();
    }
    clock_.Reset();
    // Makes IsNull true at once and stops any further OnTick, without waiting for the destruction
    // to take effect.
    destroyed_ = true;
    engine::Engine::Get().Destroy(&gameObject());
    if (strip) strip->ResetCurrentDailyTasks();
    if (auto& board = Service<IBoardScene>::Get(); board.IsLoaded()) board.CheckItemOnBoardTask();
    if (auto* dc = DataController::Instance()) dc->SaveData(false);
}

// Both flags are set before any work, so a second tap during the booking or the show returns at
// once.
void DailytaskUIController::DoFinish() {
    if (finished) return;
    finished = true;
    clicked = true;
    // With the clock stopped, a time-out cannot swap the order while it is being claimed.
    clock_.Reset();
    Show(BtnFinish2, false);
    Show(BtnFinish3, false);
    Show(Glow, false);
    gameTask = DailyGameTask.GameTask;
    std::vector<Flight> flights;
    GrantReport report;
    if (!BookClaim(flights, report)) {
        engine::Log().warn("daily order {}: its items are gone; the claim is abandoned", gameTask.TaskID);
        // Nothing was booked, so the card goes back to its waiting state: flags down, countdown
        // subscribed again, and the buttons left to the check.
        finished = false;
        clicked = false;
        if (auto* clock = GlobalTimer::Instance()) clock_ = clock->Subscribe(this);
        CheckCanCompleteTask();
        return;
    }
    StartRoutine(ShowClaim(std::move(flights), std::move(report)));
}

// Works in two passes. The first picks an item for every needed unit and may give up; the second
// removes, credits and saves, and has no way to fail. A new check that can refuse the claim
// belongs before the first change.
bool DailytaskUIController::BookClaim(std::vector<Flight>& flights, GrantReport& report) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    auto& board = Service<BoardPlay>::Get();
    // Every unit drawn from the plain items still unpicked before anything changes.
    struct Pick {
        std::string instanceId, itemId;
        size_t slot;
    };
    std::vector<Pick> picks;
    const auto& needs = gameTask.CompleteCondition;
    for (size_t i = 0; i < needs.size(); ++i) {
        const int units = DataController::SafeInt(needs[i].Value, "CompleteCondition");
        for (int u = 0; u < units; ++u) {
            std::vector<const IngameItemData*> candidates;
            for (const IngameItemData* item : dc->GetAllItemsByItemID({needs[i].Key})) {
                // An item already picked is passed over, so a need of two units takes two
                // different items. If only one is on hand, the second round finds no candidate and
                // the claim is refused.
                const bool taken = std::any_of(picks.begin(), picks.end(), [&](const Pick& p) { return p.instanceId == item->InstanceID; });
                if (item->ITEM_STATUS == ITEM_STATUS::NONE && !taken) candidates.push_back(item);
            }
            if (candidates.empty()) return false;
            const auto* chosen = candidates[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(candidates.size())))];
            picks.push_back({chosen->InstanceID, chosen->ID, i});
        }
    }
    board.SetBusy(true);
    if (auto* ui = UIController::Instance()) ui->animating = true;
    const engine::Vec2 cardAt = engine::ui::WorldPosition(gameObject());
    for (const auto& pick : picks) {
        engine::Vec2 from = cardAt;  // an item of the other board has no view here: it leaves from the card
        // The position has to be read before DestroyItem takes the item away.
        board.ItemViewPosition(pick.instanceId, from);
        flights.push_back({pick.itemId, from, pick.slot});
        board.ClearInfoIfShowing(pick.instanceId);
        // When the board does not remove the item, its record is taken out of the data directly.
        // The loop stops right after the removal, so it does not go on through a list whose item
        // is gone.
        if (board.DestroyItem(pick.instanceId)) continue;
        for (const IngameItemData* item : dc->GetAllItemsByItemID({pick.itemId}))
            if (item->InstanceID == pick.instanceId) {
                dc->RemoveIngameItemData(item);
                break;
            }
    }
    // Trophies are credited unit by unit and join the report. Other tokens are posted as score and
    // stay out of it, which is why ShowClaim has a separate step for them.
    if (TokenAmount > 0) {
        if (tokenID == content::kTrophyToken) {
            RewardGranter granter(*dc);
            for (int t = 0; t < TokenAmount; ++t)
                if (auto unit = granter.CreditRewardUnit(tokenID)) report.units.push_back(*unit);
        } else {
            Service<IAPIController>::Get().PostScore(TokenAmount);
        }
    }
    GrantReport rewards = RewardGranter(*dc).CreditTaskRewards(gameTask);
    report.units.insert(report.units.end(), rewards.units.begin(), rewards.units.end());
    report.skipped += rewards.skipped;
    // Still goes by the old id in kv. It comes before the strip's rebuild, so the next order's
    // card can appear, and before the save, so the rewards and the next order are stored together.
    if (auto* manager = DailyTasksManager::Instance()) manager->ResetDailyTask1Type(kv.Key, true);
    if (auto* strip = Strip()) {
        strip->Remove(this);
        strip->ResetCurrentDailyTasks();
    }
    Service<IAPIController>::Get().TrackTask("ta_Daily_" + gameTask.TaskID, TaskQuestStatus::Done);
    dc->SaveData(false);
    if (auto& scene = Service<IBoardScene>::Get(); scene.IsLoaded()) scene.CheckItemOnBoardTask();
    return true;
}

// Both parameters are taken by value because the routine outlives DoFinish, whose locals are gone
// after the first wait. The UI controller is fetched again after each wait, since it may have
// changed in between.
engine::Routine DailytaskUIController::ShowClaim(std::vector<Flight> flights, GrantReport report) {
    if (auto* ui = UIController::Instance())
        for (const auto& f : flights) {
            // Flies to the slot of the need the item was picked for, or to the card itself when
            // that slot does not exist.
            GameObject* slot = f.slot < TaskRequireItems.size() && TaskRequireItems[f.slot] ? TaskRequireItems[f.slot].Get() : &gameObject();
            ui->SpawnItemFly(f.itemId, f.from, slot);
        }
    co_await engine::WaitSeconds(0.6);
    if (auto* ui = UIController::Instance()) {
        ui->ShowGranted(report, &gameObject());
        if (TokenAmount > 0 && tokenID != content::kTrophyToken)
            ui->SpawnEventItemReward(tokenID, TokenAmount, &gameObject(), nullptr, nullptr);
    }
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    const float finishLength = PlayFinishAnimation();
    co_await engine::WaitSeconds(0.7);
    if (auto* u = UIController::Instance()) u->animating = false;
    claimEnded_ = true;
    // Waits out the rest of the finish animation: a length of 2.0 leaves 1.3 seconds, and one
    // shorter than 0.7 leaves none. Input is already released by then, 1.3 seconds after the
    // start.
    co_await engine::WaitSeconds(std::max(0.0f, finishLength - 0.7f));
    OnDestroyThis();
}

void DailytaskUIController::OnBtnInfoClick() {
    if (engine::Templates::Exists(infoDailyTask)) engine::Templates::Instantiate(infoDailyTask);
}

// The flag makes a repeated close do nothing. The destruction is put off by a quarter of a second
// to leave time for the closing animation.
void InfoDailyTaskController::OnHide() {
    if (hiding_) return;
    hiding_ = true;
    std::vector<engine::Animator*> animators;
    gameObject().GetComponentsInChildren(animators);
    if (!animators.empty() && animators.front()->HasClip("Disappear")) animators.front()->Play("Disappear");
    engine::Engine::Get().Destroy(&gameObject(), 0.25);
    auto* dc = DataController::Instance();
    // Recorded (and saved, without the cloud) as it opens: once, even if the game is killed.
    if (dc && !dc->IsDoneTutorial(content::kTutDailyInfo)) Tutorials::OpenGuided(content::kTutDailyInfo, Tutorial);
}

void RegisterDailyOrderCard() {
    using engine::Templates;
    using C = DailytaskUIController;
    // The order card's fields, then the daily card's own.
    auto type = Templates::Register<C>("DailytaskUIController");
    // The base card's fields are added to the same registration, so a new field of the order card
    // belongs in AddOrderCardFields and one for daily cards here.
    AddOrderCardFields(type)
        .Field("RedTimeBoxImage", &C::RedTimeBoxImage)
        .Field("ClockIcon", &C::ClockIcon)
        .Field("timeText", &C::timeText)
        .Field("infoDailyTask", &C::infoDailyTask)
        .Method("OnBtnInfoClick", &C::OnBtnInfoClick);
    Templates::Register<InfoDailyTaskController>("InfoDailyTaskController")
        .Field("Tutorial", &InfoDailyTaskController::Tutorial)
        .Method("OnHide", &InfoDailyTaskController::OnHide);
}

}  // namespace game
