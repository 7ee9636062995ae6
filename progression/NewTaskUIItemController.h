#pragma once
// One order card of the board's strip: the customer, the needed items with a tick for each need
// the boards can already satisfy, the rewards and an event-token badge; once every need is met, the
// claim: the items fly off the boards into the card, the order is booked and its rewards go out.
#include "engine/Templates.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/SkeletalFigure.h"
#include "foundation/MessageManager.h"
#include "foundation/ui/ItemWidgets.h"
#include "progression/OrderClaim.h"
#include "records/GameTask.h"

#include <string>
#include <vector>

namespace game {

class DataController;
class NewTaskUIController;
class UIController;

class NewTaskUIItemController : public engine::Component, public IMessageHandle {
public:
    bool finished = false;
    engine::Handle<engine::GameObject> fastFinishbtn;
    engine::Handle<AvaMaskControl> avaMaskControl;
    engine::Handle<engine::GameObject> Glow, CompleteBanner;
    engine::Handle<DisplayItem> EventToken;
    engine::Handle<engine::Animator> TaskBgAnimator;
    engine::Handle<engine::GameObject> BGRec, NewTaskItemRec, RequireItemTrans;
    engine::Handle<engine::SkeletalFigure> customerFigure;
    std::vector<engine::Handle<engine::GameObject>> TaskRequireItems;  // need slots (each with a DisplayItem)
    std::vector<engine::Handle<engine::GameObject>> TaskRewardItems;
    GameTask gameTask;
    std::string sfx_task_can_done = "sfx_oven_complete";
    engine::Handle<engine::GameObject> BtnFinish2, BtnFinish3, BtnFastFinish;
    int Score = 0;
    bool PreCheckFinish = false;
    bool isFinish = false;
    bool IsDailyTask = false;
    engine::Vec2 _3RequireSize{545, 190};
    engine::Vec2 _12RequireSize{430, 190};
    engine::Vec3 _23Pos{186, 70, 0};
    engine::Vec3 _1Pos{234, 70, 0};
    int TokenAmount = 0;
    std::string tokenID;
    std::string taskType;
    int customerID = 0;
    bool clicked = false;

    static constexpr int kCustomersNew = 5;
    // Customer pictures: data/art/people/<new|daily>_<id>_<mood>.svg under this sprite prefix.
    static constexpr const char* kCustomerPicturePrefix = "customer_";
    static std::string CustomerPictureName(const std::string& taskType, int customerID, const std::string& mood);
    static constexpr int kCustomersDaily = 6;
    static constexpr int kCompleteIndex = 3;  // a complete card's place among the strip's children

    void SetUpData(const GameTask& task);
    virtual void SetUpData(const KeyValue& /*entry*/) {}
    virtual void CheckCanCompleteTask();
    void OnBtnFinishClick();
    void _DoFinish();
    virtual void DoFinish();
    void OnDestroyThis();
    void OnEndEventRush();
    bool IsCompleteTask();
    virtual std::string GetCustomerFigureAsset(int CustomerIndex) const;
    virtual void ResetCustomerFigurePosition(int CustomerIndex);
#ifndef NDEBUG
    void OnBtnFastFinishClick();  // developer shortcut, debug builds only
#endif

    // The need of entry i: its Value plus the earlier entries of the same id.
    static int RunningNeed(const std::vector<KeyValue>& needs, size_t i);
    // The text under a reward icon: a currency's amount, an item's count when above one.
    static std::string RewardAmountText(const KeyValue& reward);
    // Types 4 and 5 count only once their unlock requirements hold.
    static bool Unlocked(const GameTask& task);

    void Handle(const Message& message) override;
    void Start() override;
    void OnDestroy() override;

    DisplayItem* NeedSlot(size_t i) const;
    DisplayItem* RewardSlot(size_t i) const;

protected:
    void ShowClaimState(bool complete);
    void Figure(const std::string& animation);
    // One item's flight into the card: its icon, where it was seen, the need slot it answers.
    struct ClaimFlight {
        std::string itemId;
        engine::Vec2 from;
        size_t need = 0;
    };
    engine::Routine ClaimRoutine(std::vector<ClaimFlight> flights, OrderClaimResult result);
    // The customer's picture in a mood ("idle", "happy", "sad") on the card, when it is drawn.
    void ShowCustomerFace(const std::string& mood);
    // The card's finish animation; its length in seconds (0 without one).
    float PlayFinishAnimation();
    void AbandonClaim();
    // The order's rush points fly to the strip's rush card, which counts each share as it lands.
    void FlyRushPoints(UIController& ui, int points);
    void EndShowing();
    bool showing_ = false;  // the claim's show holds the board's busy flag and the reward animation flag
    NewTaskUIController* Strip() const;
    void BookRewards(DataController& dc, UIController* ui);
    bool claimEnded_ = false;  // the claim's last steps ran: the finish animation may now remove the card
    bool destroyed_ = false;
    MessageSubscription shopChange_;
    int clipListener_ = 0;
};

void RegisterOrderCard();

// The order card's fields and its finish button, for the card and every card built on it.
template <class C>
engine::TypeBuilder<C>& AddOrderCardFields(engine::TypeBuilder<C>& type) {
    return type
        .Field("fastFinishbtn", &C::fastFinishbtn)
        .Field("avaMaskControl", &C::avaMaskControl)
        .Field("Glow", &C::Glow)
        .Field("CompleteBanner", &C::CompleteBanner)
        .Field("EventToken", &C::EventToken)
        .Field("TaskBgAnimator", &C::TaskBgAnimator)
        .Field("BGRec", &C::BGRec)
        .Field("NewTaskItemRec", &C::NewTaskItemRec)
        .Field("RequireItemTrans", &C::RequireItemTrans)
        .Field("customerFigure", &C::customerFigure)
        .Field("TaskRequireItems", &C::TaskRequireItems)
        .Field("TaskRewardItems", &C::TaskRewardItems)
        .Field("sfx_task_can_done", &C::sfx_task_can_done)
        .Field("BtnFinish2", &C::BtnFinish2)
        .Field("BtnFinish3", &C::BtnFinish3)
        .Field("BtnFastFinish", &C::BtnFastFinish)
        .Field("IsDailyTask", &C::IsDailyTask)
        .Method("OnBtnFinishClick", &C::OnBtnFinishClick);
}

}  // namespace game
