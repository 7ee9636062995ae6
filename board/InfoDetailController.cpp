/*
 * Keeps the info bar in step with the selected item and carries out the taps on its buttons. The
 * item is remembered by instance id and looked up afresh when needed; ResetData rebuilds bar_
 * through ComputeInfoBar, OnTick refreshes it, and both push it to the widgets with Apply. Most
 * tap handlers change the record through a helper, then notify the board and rebuild the bar. A
 * sale instead leaves sale_ set, which holds the sold state until an undo or ResetData drops it.
 * Video rewards arrive later, so their callbacks hold a handle and an id.
 */
#include "board/InfoDetailController.h"
#include "board/GamePlayController.h"
#include "board/ListItemInfoPanelController.h"

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/GamePlayState.h"
#include "board/SceneBoardEdit.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/Parts.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/TopBarController.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"

#include <functional>
#include <memory>

namespace game {

using namespace infobar;

namespace {

engine::Handle<InfoDetailController>& Slot() {
    static engine::Handle<InfoDetailController> h;
    return h;
}

void Label(const engine::Handle<engine::ui::Text>& h, const std::string& text) {
    if (auto* t = h.Get()) t->text = text;
}

// A bubble video's close: without the reward the bubble bursts on time again.
std::function<void()> StopWatchingUnlessEarned(const std::string& id, std::shared_ptr<bool> earned) {
    // The flag is shared because the reward and close callbacks are separate objects. The view is
    // looked up on close, since the item may have gone while the video played.
    return [id, earned] {
        if (*earned) return;
        BoardController* b = BoardController::Current();
        if (IItem* v = b ? b->GetItemController(id) : nullptr) v->SetWatchingAdsBubble(false);
    };
}

void BoardChanged() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
}

}  // namespace

InfoDetailController* InfoDetailController::Instance() { return Slot().Get(); }

// The first live instance keeps the slot. OnDestroy clears it only for its owner, so a second bar
// going away does not unregister the first.
void InfoDetailController::Awake() {
    if (!Instance()) Slot() = engine::Handle<InfoDetailController>(this);
}

void InfoDetailController::Start() {
    clock_ = TimerSubscription(GlobalTimer::Instance(), this, false);
    ResetData();
}

void InfoDetailController::OnDisable() { clock_.Reset(); }

void InfoDetailController::OnDestroy() {
    if (Instance() == this) Slot().Reset();
}

// A non-null idb implies a non-null dc and record, which is why the handlers that test idb go on
// to use dc without testing it.
InfoDetailController::Targets InfoDetailController::Target() {
    DataController* dc = DataController::Instance();
    IngameItemData* r = Shown();
    return {BoardController::Current(), dc, r, r && dc ? dc->GetItemDataBase(r->ID) : nullptr};
}

IngameItemData* InfoDetailController::Shown() {
    BoardController* board = BoardController::Current();
    return board && !instance_.empty() ? board->FindRecord(instance_) : nullptr;
}

InfoBarInput InfoDetailController::Input(const IngameItemData* record, const ItemDataBase* idb) {
    InfoBarInput in;
    in.record = record;
    in.idb = idb;
    in.now = BaseItemController::Now();
    DataController* dc = DataController::Instance();
    // Without a DataController the defaults stand: level 1, no gems and no callbacks, so the rules
    // use their fallback texts and offer no videos.
    if (!dc) return in;
    in.playerLevel = dc->Level();
    in.gems = dc->Gem();
    in.tutorialBubbleDone = dc->IsDoneTutorial(kTutorialBubble);
    in.tutorialRechargeDone = dc->IsDoneTutorial(kTutorialRecharge);
    in.anotherChestUnlocking = !dc->GetGameData().CurrentUnlockChest.empty();
    if (idb) {
        in.highestLevel = dc->GetCurrentUnlockItemLevel(idb->ItemTypeID);
        // An unreadable chain table must not stop the bar: levelThreshold stays empty and
        // SellState then takes 1.
        try {
            if (const KeyValueMaxLevel* row = dc->GetInfoMaxLevel(idb->ItemTypeID)) in.levelThreshold = row->LevelThreshold;
        } catch (const std::exception& e) {
            engine::Log().warn("info bar: chain rows unreadable: {}", e.what());
        }
    }
    in.canShowAds = [](const std::string& p) {
        auto& ads = Service<IAds>::Get();
        return ads.CanShowAdsWithQuota(p) && ads.IsRewardVideoAdsReady();
    };
    in.hasCooldown = [](const std::string& p) { return Service<IAds>::Get().HasCooldown(p); };
    in.text = [](const std::string& key, const std::string& fallback) {
        return engine::Localization::GetText(key, fallback);
    };
    return in;
}

void InfoDetailController::SetUpData(const IngameItemData* record) {
    instance_ = record ? record->InstanceID : "";
    ResetData();
}

void InfoDetailController::ReSetUpData(const IngameItemData& record) {
    if (record.InstanceID == instance_) ResetData();
}

void InfoDetailController::CheckResetWhenDestroyItemFinishTask(const std::string& instanceId) {
    if (!instance_.empty() && instanceId == instance_) Clear();
}

void InfoDetailController::ResetData() {
    CoinSell = 0;
    sale_.reset();  // another record shown: the sale can no longer be undone
    DataController* dc = DataController::Instance();
    const IngameItemData* r = Shown();
    const ItemDataBase* idb = r && dc ? dc->GetItemDataBase(r->ID) : nullptr;
    // Copied before bar_ is replaced: a pulse needs the button to have been up in the previous
    // build as well as in the new one.
    const InfoBarButtons before = bar_.buttons;
    bar_ = ComputeInfoBar(Input(r, idb));
    // The free price stays in bar_ after the tutorial is marked as done; a later rebuild that
    // finds it done computes the normal price.
    if (bar_.markRechargeTutorialDone && dc) {
        dc->AddDoneTutorial(kTutorialRecharge);
        Service<IBoardHosts>::Get().ShowTutorial(kTutorialRecharge);
    }
    for (const auto& placement : bar_.adsShown) FirebaseServiceController::LogAdsShow(placement);
    // A speed-up or recharge video button shown again while it was up already pulses.
    if (bar_.buttons.speedUp && before.speedUp) Pulse(btnRechargeOrSpeedUp, &InfoDetailController::isDoRechargeOrSpeedUpEffect);
    if (bar_.buttons.rechargeAds && before.rechargeAds) Pulse(btnRechargeAds, &InfoDetailController::isDoRechargeAds);
    Apply();
}

// Copies bar_ onto the widgets without choosing anything itself, so it can follow a change to any
// part of bar_. ReLayout comes last, once visibility and texts are settled.
void InfoDetailController::Apply() {
    const auto& b = bar_.buttons;
    Show(IntroduceText, bar_.introduction);
    Show(Info, bar_.itemBlock);
    Show(UndoSell, bar_.soldBlock);
    if (auto* t = txtInfoName.Get()) t->gameObject().SetActive(bar_.nameShown);
    if (auto* t = txtInfoDes.Get()) t->gameObject().SetActive(bar_.nameShown);
    Label(txtInfoName, bar_.name);
    Label(txtInfoDes, bar_.description);
    Show(BtnInfoDetail, b.infoDetail);
    Show(BtnSell, b.sell);
    Show(BtnSell2, b.sell2);
    Show(BtnUndo, b.undo);
    Show(btnRechargeOrSpeedUp, b.speedUp);
    Show(btnUnlock, b.unlock);
    Show(BtnOpenChest, b.openChest);
    Show(btnRechargeAds, b.rechargeAds);
    Show(btnUnlockBubbleAds, b.unlockBubbleAds);
    Show(BtnRemove, b.remove);
    Show(btnUnlockLuckyGifGem, b.luckyGem);
    Show(BtnAdsUnlockLuckyGift, b.luckyAds);
    Show(BtnUseType4, b.useType4);
    Label(txtSellPreice, bar_.sellPrice);
    Label(txtSellPreice1, bar_.sellPrice);
    Label(txtSpeedUpCost, bar_.speedUpCost);
    Label(txtBtnSpeedUpTitle, bar_.speedUpTitle);
    Label(txtRechargeTime, bar_.rechargeTime);
    Label(txtUnlockCost, bar_.unlockCost);
    Label(txtbtnUnlockCooldown, bar_.unlockCountdown);
    Label(txtOpenTime, bar_.openTime);
    Label(bubbleAdsCountDownText, bar_.bubbleAdsCountdown);
    Label(txtAdsUnlockLuckyGiftCountDown, bar_.luckyCountdown);
    Label(txtUnlockLuckyGiftCost, bar_.luckyCost);
    // The pulse of a hidden button is ended here, so that it comes back at normal size with its
    // flag free.
    if (!b.speedUp) StopPulse(btnRechargeOrSpeedUp, &InfoDetailController::isDoRechargeOrSpeedUpEffect);
    if (!b.rechargeAds) StopPulse(btnRechargeAds, &InfoDetailController::isDoRechargeAds);
    ReLayout();
}

void InfoDetailController::ReLayout() {
    if (auto* sizer = sizeControl.Get()) sizer->ReSize();
}

// The member pointer names the flag that belongs to the button, so both pulsing buttons share this
// code. While the flag is set, further calls return at once, which keeps sequences from piling up
// on one object.
void InfoDetailController::Pulse(const engine::Handle<engine::GameObject>& button,
                                 bool InfoDetailController::*running) {
    engine::GameObject* go = button.Get();
    if (!go || this->*running) return;
    this->*running = true;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(go, kPulseScale, kPulseHalf));
    seq->Append(engine::Tweens::Scale(go, 1.0f, kPulseHalf));
    seq->SetTarget(go);
    const engine::Handle<InfoDetailController> self(this);
    // A handle rather than this, because the bar can be destroyed before the sequence ends.
    seq->OnComplete([self, running] {
        if (InfoDetailController* bar = self.Get()) bar->*running = false;
    });
}

void InfoDetailController::StopPulse(const engine::Handle<engine::GameObject>& button,
                                     bool InfoDetailController::*running) {
    if (!(this->*running)) return;
    this->*running = false;
    if (engine::GameObject* go = button.Get()) {
        // Stopping midway can leave the button at an intermediate size, so the scale is set back
        // by hand.
        engine::Tweens::Kill(go);
        go->transform.localScale = {1, 1, 1};
    }
}

void InfoDetailController::DoEffectBtnRecharge() {
    if (bar_.buttons.rechargeAds) Pulse(btnRechargeAds, &InfoDetailController::isDoRechargeAds);
    else if (bar_.buttons.speedUp) Pulse(btnRechargeOrSpeedUp, &InfoDetailController::isDoRechargeOrSpeedUpEffect);
    ReLayout();
}

void InfoDetailController::OnTick() {
    DataController* dc = DataController::Instance();
    // While a sale can be undone no item is shown, so the item refresh is skipped. After a sale of
    // 30 coins, the undo button hides when the player's gold drops to 29 and returns at 30.
    if (sale_ && dc) {
        bar_.buttons.undo = dc->Gold() >= sale_->coins;  // the undo never takes coins the player lacks
        Apply();
        return;
    }
    const IngameItemData* r = Shown();
    const ItemDataBase* idb = r && dc ? dc->GetItemDataBase(r->ID) : nullptr;
    if (!r || !idb) return;
    TickInfoBar(Input(r, idb), bar_);
    Apply();
}

// An active starter pack is offered before the shop. The shop opens through the top bar when there
// is one, and through the service otherwise.
void InfoDetailController::NotEnoughGem() {
    auto& offers = Service<IOffers>::Get();
    if (offers.HasStarterPackHub() && offers.IsPackActive()) {
        offers.OpenStarterPack();
        return;
    }
    if (auto* top = TopBarController::Find()) top->OnClickOpenShop("GemsShop");
    else Service<IShopPanels>::Get().OpenShop("GemsShop");
}

void InfoDetailController::AfterBoardChange() {
    if (BoardController* board = BoardController::Current()) board->CheckSubTypeDrop();
    if (auto* g = GamePlayController::Instance()) g->CheckItemOnBoardTask();
    if (auto* state = GamePlayState::Instance()) state->CheckTaskNotification();
}

// ---- Sell and undo ----

void InfoDetailController::OnBtnSellClick() { SellOrRemove(false); }
void InfoDetailController::OnBtnRemoveClick() { SellOrRemove(true); }

void InfoDetailController::SellOrRemove(bool removal) {
    BoardController* board = BoardController::Current();
    DataController* dc = DataController::Instance();
    if (!board || !dc || !Shown()) return;
    // Only what the bar offers for the item shown: a tap on a stale button changes nothing.
    if (removal ? !bar_.buttons.remove : !(bar_.buttons.sell || bar_.buttons.sell2)) return;
    const std::string id = instance_;
    IItem* view = board->GetItemController(id);
    // The start of the coin effect is read before the edit, which can take the view off the board.
    const engine::Vec2 from = engine::ui::WorldPosition(view ? *view->GetTransform() : gameObject());
    SceneBoardEdit edit(*board, engine::ui::WorldPosition(gameObject()), false);
    const auto sale = removal ? RemoveItem(*dc, edit, id) : SellItem(*dc, edit, id);
    if (!sale) return;
    if (sale->coins > 0)
        if (auto* bar = TopBarController::Find()) bar->SpawnEarnGoldEffect(from, sale->coins);
    board->CurrentSelectedItem = nullptr;
    AfterBoardChange();
    instance_.clear();
    // Set after the board steps and shown through ShowSold rather than ResetData, which would drop
    // the sale and the undo with it.
    sale_ = sale;
    CoinSell = sale->coins;
    ShowSold(bar_, dc->Gold() >= CoinSell);
    Apply();
}

void InfoDetailController::OnBtnUndoSellClick() {
    BoardController* board = BoardController::Current();
    DataController* dc = DataController::Instance();
    if (!board || !dc || !sale_) return;
    SceneBoardEdit edit(*board, engine::ui::WorldPosition(gameObject()), true);
    // The undo works on a copy; sale_ is dropped only once the undo is accepted, so a refused one
    // can be tried again.
    const Sale sale = *sale_;
    const UndoResult undo = UndoSale(*dc, edit, sale);
    if (undo.place == UndoPlace::Refused) return;  // fewer coins than the sale gave
    sale_.reset();
    CoinSell = 0;
    // Only an item put back in a cell is selected again; for another place the id stays empty and
    // the introduction shows.
    instance_ = undo.place == UndoPlace::Cell ? undo.record.InstanceID : "";
    AfterBoardChange();
    ResetData();
}

// ---- Chests and clocks ----

void InfoDetailController::OnBtnBtnOpenChestClick() {
    auto [board, dc, r, idb] = Target();
    // The tests run left to right, so OpenChest is reached only with non-null pointers, and a
    // refusal leaves the bar as it was.
    if (!board || !r || !idb || !OpenChest(*dc, *r, *idb, BaseItemController::Now())) return;
    if (IItem* view = board->GetItemController(instance_)) {
        view->ReSetUpData();
        if (auto* item = dynamic_cast<BaseItemController*>(view)) item->SubscribeClock();  // the opening countdown
    }
    AfterBoardChange();
    ResetData();
}

void InfoDetailController::OnClickBtnRechargeOrBtnSpeedUp() {
    auto [board, dc, r, idb] = Target();
    // TickInfoBar holds a generator's price while this is set, so it is dropped first and the
    // price updates resume even when the payment fails.
    bar_.isDoingTut = false;
    if (!board || !r || !idb) return;
    // Read before the payment, because it derives from the very counters and unlock state that a
    // speed-up is meant to change.
    const SpeedUpKind kind = SpeedUpKindOf(*r, *idb);
    // Charges the price last stored in the bar, which is 0 for the tutorial's free recharge.
    const PayResult paid = SpeedUpWithGems(*dc, *r, *idb, bar_.Cost, BaseItemController::Now());
    if (paid == PayResult::NotEnoughGems) {
        NotEnoughGem();
        ReLayout();
        return;
    }
    if (paid != PayResult::Done) return;
    if (IItem* view = board->GetItemController(instance_)) {
        view->DoAddTimeAnimation(1);
        view->CheckCanDropItem();
    }
    if (kind == SpeedUpKind::EmptyAutoDropper) board->CheckSubTypeDrop();
    if (kind == SpeedUpKind::EmptyGenerator || kind == SpeedUpKind::EmptyAutoDropper)
        Service<INotifications>::Get().RescheduleRecharged();
    AfterBoardChange();
    ResetData();
}

// The reward belongs to the item shown when the video began, so its id is captured; the selection
// may have moved by the time the video ends. The item is recharged even if the bar has gone, and
// the bar is rebuilt only if it still shows that item.
void InfoDetailController::OnBtnSpeedAdsClick() {
    const engine::Handle<InfoDetailController> self(this);
    const std::string id = instance_;
    Service<IAds>::Get().ShowVideoReward(
        [self, id] {
            InfoDetailController* bar = self.Get();
            BoardController* board = BoardController::Current();
            DataController* dc = DataController::Instance();
            IngameItemData* r = board ? board->FindRecord(id) : nullptr;
            const ItemDataBase* idb = r && dc ? dc->GetItemDataBase(r->ID) : nullptr;
            if (!r || !idb) return;
            const auto fraction = RechargeByVideo(*dc, *r, *idb, BaseItemController::Now());
            if (!fraction) return;
            if (IItem* view = board->GetItemController(id)) view->DoAddTimeAnimation(static_cast<float>(*fraction));
            if (bar && bar->instance_ == id) bar->ResetData();
        },
        {});
}

// ---- Bubbles ----

void InfoDetailController::OnBtnUnlockClick() {
    BoardController* board = BoardController::Current();
    DataController* dc = DataController::Instance();
    IngameItemData* r = Shown();
    if (!board || !dc || !r) return;
    // UnlockCost is 0 during the bubble tutorial, so the same call serves the free opening.
    const BubbleOpened opened = OpenBubbleWithGems(*dc, *r, bar_.UnlockCost);
    if (opened.result == PayResult::NotEnoughGems) {
        NotEnoughGem();
        return;
    }
    if (opened.result != PayResult::Done) return;
    // A lucky bubble leaves the board at once and its gift follows on the next frame, so there is
    // no view to refresh and this path ends early.
    if (opened.luckyGiftFollows) {
        isAdsUnlockLuckyGift = false;
        const std::string id = instance_;
        SceneBoardEdit(*board, {}, false).Remove(id);
        Clear();
        board->CheckSubTypeDrop();
        board->CurrentSelectedItem = nullptr;
        StartRoutine(LuckyRewardNextFrame(false));
        return;
    }
    if (IItem* view = board->GetItemController(instance_)) {
        view->SetUpData(*r);
        view->DOSpawnAnimation();
        view->SetActiveItemEff(ITEM_EFFECT::effSpawn, true);
    }
    ResetData();
    BoardChanged();
    AfterBoardChange();
}

void InfoDetailController::OnBtnUnlockBubbleAdsClick() {
    BoardController* board = BoardController::Current();
    IItem* view = board ? board->GetItemController(instance_) : nullptr;
    if (!view) return;
    view->SetWatchingAdsBubble(true);  // it does not burst while the video plays
    const engine::Handle<InfoDetailController> self(this);
    const std::string id = instance_;
    auto earned = std::make_shared<bool>(false);
    Service<IAds>::Get().ShowVideoReward(
        [self, id, earned] {
            *earned = true;
            // The earned flag is set before this lookup, so the close callback leaves the bubble
            // alone even when the bar is gone.
            if (InfoDetailController* bar = self.Get()) {
                // Both buttons go down at once, because the bubble opens only after the delay in
                // BubbleVideoReward and a second tap could land in between.
                bar->bar_.buttons.unlockBubbleAds = bar->bar_.buttons.unlock = false;
                bar->Apply();
                bar->StartRoutine(bar->BubbleVideoReward(id));
            }
        },
        StopWatchingUnlessEarned(id, earned));
}

// Takes the id by value, since a reference parameter could dangle once the coroutine is suspended.
// The record is looked up after the wait, when the item may have gone or another may be selected.
engine::Routine InfoDetailController::BubbleVideoReward(std::string instanceId) {
    co_await engine::WaitSeconds(0.15);
    BoardController* board = BoardController::Current();
    DataController* dc = DataController::Instance();
    IngameItemData* r = board ? board->FindRecord(instanceId) : nullptr;
    if (!r || !dc) co_return;
    if (OpenBubbleByVideo(*dc, *r).result != PayResult::Done) co_return;
    if (IItem* view = board->GetItemController(instanceId)) view->SetUpData(*r);
    if (instance_ == instanceId) ResetData();
    BoardChanged();
    AfterBoardChange();
}

void InfoDetailController::OnClickUnlockLuckyGift() {
    BoardController* board = BoardController::Current();
    IItem* view = board ? board->GetItemController(instance_) : nullptr;
    if (!view) return;
    view->SetWatchingAdsBubble(true);
    isAdsUnlockLuckyGift = true;
    const engine::Handle<InfoDetailController> self(this);
    const std::string id = instance_;
    auto earned = std::make_shared<bool>(false);
    Service<IAds>::Get().ShowVideoReward(
        [self, id, earned] {
            *earned = true;
            BoardController* b = BoardController::Current();
            InfoDetailController* bar = self.Get();
            if (!b || !bar) return;
            SceneBoardEdit(*b, {}, false).Remove(id);
            // The player may have selected something else during the video; the bar is then not
            // cleared.
            if (bar->instance_ == id) bar->Clear();
            b->CheckSubTypeDrop();
            b->CurrentSelectedItem = nullptr;
            bar->StartRoutine(bar->LuckyRewardNextFrame(true));
        },
        StopWatchingUnlessEarned(id, earned));
}

// The gift is granted before the message goes out, so listeners that read the player's data find
// it included. The popup comes last and shows the key and amount that were granted.
engine::Routine InfoDetailController::LuckyRewardNextFrame(bool byVideo) {
    co_await engine::NextFrame();
    DataController* dc = DataController::Instance();
    if (!dc) co_return;
    const LuckyReward reward = GrantLuckyGift(*dc, byVideo);
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    Service<IUIController>::Get().ShowRewardPopup({KeyValue(reward.key, std::to_string(reward.amount))});
}

// ---- Use and the chain ----

void InfoDetailController::OnBtnUseType4Click() {
    BoardController* board = BoardController::Current();
    if (IItem* view = board ? board->GetItemController(instance_) : nullptr) view->OnSelectItem(true);
}

void InfoDetailController::OnBtnInfoClick() {
    // The chain panel takes the item's ID, not the instance id kept in instance_.
    if (const IngameItemData* r = Shown()) ListItemInfoPanelController::Spawn(r->ID);
}

}  // namespace game
