#pragma once
// A daily order's card on the board's strip: an order card with a countdown. Below thirty seconds
// the customer grows angry (unless the order can already be claimed); at zero the order is swapped
// for one a set lower and the card leaves. Its claim books the daily order in one step (items off
// the boards, the next set's order given, rewards credited, saved) and only then plays the flights.
#include "engine/Animator.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/RewardGranter.h"

#include <string>
#include <vector>

namespace game {

class DailytaskUIController : public NewTaskUIItemController, public ITimer {
public:
    // This card's own claim flag; the base's flag of the same name stays unset on daily cards.
    bool finished = false;
    engine::Handle<engine::ui::Graphic> RedTimeBoxImage;
    engine::Handle<engine::Animator> ClockIcon;
    engine::Handle<engine::ui::Text> timeText;
    std::string infoDailyTask = "InfoDailyTask";
    game::DailyGameTask DailyGameTask;
    KeyValue kv;  // the saved entry (matched in the saved list by its id)
    long long timeStamp = 0;
    bool unHappy = false;

    static constexpr long long kWarningSeconds = 30;
    static constexpr const char* kTemplate = "DailyOrderCard";

    void SetUpData(const KeyValue& entry) override;
    std::string GetCustomerFigureAsset(int CustomerIndex) const override;
    void ResetCustomerFigurePosition(int CustomerIndex) override;
    void CheckCanCompleteTask() override;
    void DoFinish() override;
    void OnBtnInfoClick();

    // ITimer
    void OnTick() override;
    void OnAddTime(int /*seconds*/) override {}
    bool IsNull() override { return destroyed_ || IsDestroying(); }

    void Start() override;
    void OnDestroy() override;

    // Whether the red pulse runs (the warning look).
    bool Pulsing() const { return pulse_ && pulse_->IsActive(); }

private:
    struct Flight {
        std::string itemId;
        engine::Vec2 from;
        size_t slot;
    };
    // The claim's bookkeeping, all at once; false (and nothing changed) when the items are gone.
    bool BookClaim(std::vector<Flight>& flights, GrantReport& report);
    engine::Routine ShowClaim(std::vector<Flight> flights, GrantReport report);
    void StartWarning();
    void TimeOut();
    TimerSubscription clock_;
    engine::TweenPtr pulse_;
};

// The explanation popup of the daily orders.
class InfoDailyTaskController : public engine::Component {
public:
    std::string Tutorial = "";  // the tutorial shown once on the first close
    static constexpr const char* kTemplate = "InfoDailyTask";
        void OnHide();

private:
    bool hiding_ = false;
};

void RegisterDailyOrderCard();

}  // namespace game
