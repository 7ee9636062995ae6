#pragma once
// The info bar under the board: shows what ComputeInfoBar says for the selected item, refreshes its
// prices and countdowns every second, and runs the bar's buttons (sell and undo, open a chest, speed
// up or recharge with gems or a video, bubbles and the lucky bubble, use, the chain panel).
#include "board/InfoBarActions.h"
#include "board/InfoBarRules.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ui/CommonComponents.h"

#include <optional>
#include <string>

namespace game {

class BoardController;
class DataController;

class InfoDetailController : public engine::Component, public ITimer {
public:
    static InfoDetailController* Instance();

    // Scene references; any of them may be absent.
    engine::Handle<engine::GameObject> BtnSell, BtnSell2, BtnUndo, btnRechargeOrSpeedUp, btnUnlock, BtnOpenChest,
        BtnInfoDetail, btnRechargeAds, btnUnlockBubbleAds, BtnRemove, btnUnlockLuckyGifGem, BtnAdsUnlockLuckyGift,
        BtnUseType4, IntroduceText, Info, UndoSell;
    engine::Handle<engine::ui::Text> txtInfoName, txtInfoDes, txtSellPreice, txtSellPreice1, txtSpeedUpCost,
        txtBtnSpeedUpTitle, txtRechargeTime, txtUnlockCost, txtbtnUnlockCooldown, txtOpenTime, bubbleAdsCountDownText,
        txtAdsUnlockLuckyGiftCountDown, txtUnlockLuckyGiftCost;

    engine::Handle<SizeControl> sizeControl;  // re-lays the bar's text beside its buttons

    bool isAdsUnlockLuckyGift = false;
    bool isDoRechargeOrSpeedUpEffect = false, isDoRechargeAds = false;  // a button pulse runs
    int CoinSell = 0;  // coins of the last sale, 0 when none

    // The board shows a record on selection (none clears the bar).
    void SetUpData(const IngameItemData* record);
    void SetUpData(const IngameItemData& record) { SetUpData(&record); }
    void Clear() { SetUpData(nullptr); }
    // Rebuilds the bar when it shows that record.
    void ReSetUpData(const IngameItemData& record);
    void ReSetUpData() { ResetData(); }
    // An order took the item away.
    void CheckResetWhenDestroyItemFinishTask(const std::string& instanceId);
    void ResetData();
    const std::string& shownInstance() const { return instance_; }
    const InfoBarContents& contents() const { return bar_; }

    void OnBtnSellClick();
    void OnBtnRemoveClick();  // an item without a price leaves the board, undoable as a sale
    void OnBtnUndoSellClick();
    void SellOrRemove(bool removal);
    void OnBtnBtnOpenChestClick();
    void OnClickBtnRechargeOrBtnSpeedUp();
    void OnBtnSpeedAdsClick();
    void OnBtnUnlockClick();
    void OnBtnUnlockBubbleAdsClick();
    void OnClickUnlockLuckyGift();
    void OnBtnUseType4Click();
    void OnBtnInfoClick();
    // A tap on a source without charges: the recharge video button pulses, else the speed-up button.
    void DoEffectBtnRecharge();

    static constexpr float kPulseScale = 1.2f;
    static constexpr double kPulseHalf = 0.1;  // seconds up, and as many back

    // ITimer
    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override { return IsDestroying() || !gameObject().activeInHierarchy(); }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Targets {
        BoardController* board;
        DataController* dc;
        IngameItemData* record;
        const ItemDataBase* idb;
    };
    Targets Target();
    IngameItemData* Shown();
    InfoBarInput Input(const IngameItemData* record, const ItemDataBase* idb);
    void Apply();
    void ReLayout();
    void Pulse(const engine::Handle<engine::GameObject>& button, bool InfoDetailController::*running);
    void StopPulse(const engine::Handle<engine::GameObject>& button, bool InfoDetailController::*running);
    void NotEnoughGem();
    void AfterBoardChange();
    engine::Routine LuckyRewardNextFrame(bool byVideo);
    engine::Routine BubbleVideoReward(std::string instanceId);

    std::string instance_;
    std::optional<Sale> sale_;
    InfoBarContents bar_;
    TimerSubscription clock_;
};

}  // namespace game
