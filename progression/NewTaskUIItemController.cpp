/*
 * Drives one order card from display to removal. SetUpData fills the card from an order and works
 * out whether its needs are met, and CheckCanCompleteTask repeats that test against the current
 * item counts. A tap runs OnBtnFinishClick, _DoFinish and DoFinish, which books the claim at once;
 * ClaimRoutine then plays flights and animation over a record that is already changed. The flags
 * carry the state between these steps: `clicked` and `finished` stop a second claim, `showing_`
 * marks the busy flags this card holds, and `claimEnded_` and `destroyed_` decide when the card
 * goes. SetUpData has to come first, since the rest reads gameTask.
 */
#include "progression/NewTaskUIItemController.h"
#include "board/BoardPlay.h"
#include "records/ContentIds.h"

#include "engine/Engine.h"
#include "records/ItemId.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/Parts.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/NewTaskUIController.h"
#include "progression/OrderClaim.h"
#include "progression/RewardGranter.h"
#include "progression/UIController.h"

#include <algorithm>
#include <memory>

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {
// Switches the holder around the widget, not the widget itself, so whatever else sits in that
// holder appears and disappears with it. A null item or a missing parent is ignored.
void ShowParent(DisplayItem* item, bool on) {
    if (item)
        if (GameObject* p = item->gameObject().parent()) p->SetActive(on);
}
// Gives null for an index past the end, an empty handle or a slot without a DisplayItem. Callers
// test for that, so an order with more needs than the card has slots is still judged on all its
// needs.
DisplayItem* SlotOf(const std::vector<engine::Handle<GameObject>>& slots, size_t i) {
    if (i >= slots.size() || !slots[i]) return nullptr;
    return slots[i]->GetComponent<DisplayItem>();
}

// One row ties an order id to the guide step logged when that order is claimed. A null `funnel`
// means that no funnel entry is logged, and `priority` is then unused.
struct GuideStep {
    const char* order;
    const char* step;
    const char* funnel;
    int priority;
};
// Rows are matched on the whole TaskID, and orders that are not listed log nothing. Row order does
// not matter.
const GuideStep kGuide[] = {
    {content::kOrder0_1_1, "5_order_level1", nullptr, 0},       {content::kOrder0_2_1, "9_1storder_level2", "lv2_task", 11},
    {content::kOrder0_2_2, "10_2ndorder_level2", nullptr, 0},   {content::kOrder0_3_2, "14_1storder_level3", "lv3_task1", 15},
    {content::kOrder0_3_1, "15_2ndorder_level3", "lv3_task2", 17}, {content::kOrder0_3_3, "16_3rdorder_level3", nullptr, 0},
    {content::kOrder0_3_4, "17_4thorder_level3", nullptr, 0},
};

// The third part of an order id as a number (0 when it is not one).
int OrderNumber(const std::string& id) {
    const auto parts = itemid::Parse(id);
    return parts ? parts->ItemLevel : 0;
}
}  // namespace

// Entries with the same id draw on the same stock, so the needs add up in list order. With bean 2,
// milk 1, bean 1 the running needs are 2, 1 and 3: two beans on the boards tick the first entry
// but not the third. `i` must be a valid index, because needs[i] is read for the key.
int NewTaskUIItemController::RunningNeed(const std::vector<KeyValue>& needs, size_t i) {
    int need = 0;
    for (size_t j = 0; j <= i && j < needs.size(); ++j)
        if (needs[j].Key == needs[i].Key) need += DataController::SafeInt(needs[j].Value, "CompleteCondition");
    return need;
}

// An order without a level gate passes even when there is no DataController; a gated one counts as
// locked in that case.
bool NewTaskUIItemController::Unlocked(const GameTask& task) {
    auto* dc = DataController::Instance();
    return !task.IsLevelGated() || (dc && dc->IsTaskUnlocked(task));
}

// Currencies show the bare number even for one, other items only a count above one: Gem 1 gives
// "1", an item with 1 gives no text, and with 3 gives "x3". Zero or a negative amount gives no
// text.
std::string NewTaskUIItemController::RewardAmountText(const KeyValue& reward) {
    const int amount = DataController::SafeInt(reward.Value, "Rewards");
    if (amount <= 0) return "";
    const bool currency = reward.Key == "Coin" || reward.Key == "Gem" || reward.Key == "Energy" || reward.Key == "Exp";
    if (currency) return std::to_string(amount);
    return amount > 1 ? "x" + std::to_string(amount) : "";
}

DisplayItem* NewTaskUIItemController::NeedSlot(size_t i) const { return SlotOf(TaskRequireItems, i); }
DisplayItem* NewTaskUIItemController::RewardSlot(size_t i) const { return SlotOf(TaskRewardItems, i); }

// Looked up on each call instead of being stored, and null when there is no strip, so callers must
// test the result.
NewTaskUIController* NewTaskUIItemController::Strip() const {
    return engine::FindObjectOfType<NewTaskUIController>();
}

void NewTaskUIItemController::Start() {
    if (auto* bus = MessageManager::Instance()) shopChange_ = bus->Subscribe(QelMessageType::OnItemInShopChange, this);
    Show(fastFinishbtn, FirebaseServiceController::isTestDevide);
#ifdef NDEBUG
    // With NDEBUG defined both shortcut buttons end up hidden, whatever the test-device flag has
    // just chosen.
    Show(fastFinishbtn, false);
    Show(BtnFastFinish, false);
#else
    if (GameObject* fast = BtnFastFinish.Get())
        if (auto* button = fast->GetComponent<engine::ui::Button>()) {
            // The listener holds a handle, not `this`, and looks the card up at each click, so a
            // click after the card is gone does nothing.
            engine::Handle<NewTaskUIItemController> self(this);
            button->onClick.AddListener([self] {
                if (auto* card = self.Get()) card->OnBtnFastFinishClick();
            });
        }
#endif
    // The end of the finish animation removes the card once the claim has ended (a shorter animation
    // must not cut the claim short); the claim removes it itself when no event comes.
    if (auto* a = TaskBgAnimator.Get()) {
        engine::Handle<NewTaskUIItemController> self(this);
        // The prefix test accepts both finish clips, "Finish12" and "Finish3". `claimEnded_` is
        // set only late in ClaimRoutine, so a clip that ends earlier is ignored here and the
        // routine removes the card itself.
        clipListener_ = a->onClipEnd.AddListener([self](const std::string& clip) {
            if (auto* card = self.Get(); card && card->claimEnded_ && clip.rfind("Finish", 0) == 0) card->OnDestroyThis();
        });
    }
}

void NewTaskUIItemController::OnDestroy() {
    shopChange_.Reset();
    EndShowing();  // a card unloaded mid-claim must not leave the board busy or the rewards "animating"
}

void NewTaskUIItemController::Handle(const Message& message) {
    if (message.type != QelMessageType::OnItemInShopChange) return;
    // Walks the order's needs and not the slots, so slots the current order leaves unused are not
    // touched.
    for (size_t i = 0; i < gameTask.CompleteCondition.size(); ++i)
        if (auto* slot = NeedSlot(i)) slot->CheckCanBuyInShop();
}

bool NewTaskUIItemController::IsCompleteTask() {
    auto* dc = DataController::Instance();
    return dc && dc->IsCompleteTask(gameTask.TaskID);
}

// The double modulo keeps the result within 0 to 4 for negative input too: 7 gives 2, and -1 gives
// (-1 + 5) % 5 = 4.
std::string NewTaskUIItemController::GetCustomerFigureAsset(int CustomerIndex) const {
    const int n = kCustomersNew;
    return "customer_" + std::to_string(((CustomerIndex % n) + n) % n);
}

void NewTaskUIItemController::ResetCustomerFigurePosition(int /*CustomerIndex*/) {
    if (auto* f = customerFigure.Get()) f->gameObject().transform.anchoredPosition = {0, -300};
}

// Returns early when the animation is already playing, so the repeated checks do not restart the
// loop. The mask and the face change only together with the figure.
void NewTaskUIItemController::Figure(const std::string& animation) {
    auto* f = customerFigure.Get();
    if (!f || f->CurrentAnimation() == animation) return;
    f->SetAnimation(0, animation, true);
    if (auto* mask = avaMaskControl.Get()) {
        if (animation == "happy") mask->SetHappy(taskType, customerID);
        else mask->SetIdle(taskType, customerID);
    }
    ShowCustomerFace(animation == "happy" ? "happy" : "idle");
}

// For example "daily", 2 and "happy" give "customer_daily_2_happy". The name must match an
// existing sprite, or ShowCustomerFace leaves the card as it is.
std::string NewTaskUIItemController::CustomerPictureName(const std::string& taskType, int customerID, const std::string& mood) {
    return std::string(kCustomerPicturePrefix) + taskType + "_" + std::to_string(customerID) + "_" + mood;
}

void NewTaskUIItemController::ShowCustomerFace(const std::string& mood) {
    auto* mask = avaMaskControl.Get();
    if (!mask) return;
    auto* disc = mask->gameObject().GetComponent<engine::ui::Image>();
    const std::string name = CustomerPictureName(taskType, customerID, mood);
    // The drawn customer replaces the plain disc and its mask; without the picture both stay.
    if (!disc || !engine::Sprites::Exists(name)) return;
    disc->sprite = name;
    disc->color = {1, 1, 1, 1};
    disc->preserveAspect = true;
    // The inner image is made transparent and not switched off; otherwise it would still be drawn
    // along with the customer's picture.
    if (auto* inner = mask->image.Get()) inner->color.a = 0;
}

// The need count picks the button: BtnFinish2 for fewer than three needs, BtnFinish3 for exactly
// three. With more than three neither is shown. Passing false hides both, along with the banner
// and the glow.
void NewTaskUIItemController::ShowClaimState(bool complete) {
    const size_t n = gameTask.CompleteCondition.size();
    Show(BtnFinish2, complete && n < 3);
    Show(BtnFinish3, complete && n == 3);
    Show(CompleteBanner, complete);
    Show(Glow, complete);
    // Only a complete card is moved; an incomplete one keeps its present place among its siblings.
    if (complete) gameObject().SetSiblingIndex(kCompleteIndex);
}

void NewTaskUIItemController::SetUpData(const GameTask& task) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (BtnFastFinish) {
        bool cheat = engine::Settings::Instance().GetString("IsCheatActive", "false") == "true";
#ifdef NDEBUG
        cheat = false;
#endif
        Show(BtnFastFinish, cheat);
    }
    // Everything is hidden first, because a card filled a second time may get an order with fewer
    // needs or rewards, and the old icons would otherwise stay.
    for (const auto& slot : TaskRequireItems)
        if (GameObject* g = slot.Get()) g->SetActive(false);
    for (size_t i = 0; i < TaskRewardItems.size(); ++i) ShowParent(RewardSlot(i), false);
    ShowParent(EventToken.Get(), false);
    gameTask = task;

    const auto& needs = gameTask.CompleteCondition;
    // Starts from the unlock test and can only turn false in the loop, so a locked order stays
    // incomplete even with all its items on the boards.
    bool complete = Unlocked(gameTask);
    int tokenSum = 0;
    for (size_t i = 0; i < needs.size(); ++i) {
        const int need = RunningNeed(needs, i);
        const int have = dc->CountItem(needs[i].Key);
        if (auto* slot = NeedSlot(i)) {
                slot->gameObject().SetActive(true);
                // How many this entry asks for, so that two beans do not read as one.
                const int amount = DataController::SafeInt(needs[i].Value, "CompleteCondition");
                slot->SetUpDataTask("icon_" + needs[i].Key, amount > 1 ? "x" + std::to_string(amount) : "", have >= need,
                                    amount > 1, needs[i].Key, false);
                if (auto* info = slot->gameObject().GetComponent<OnBtnInfoClick>()) info->itemID = needs[i].Key;
            }
        // Adds the item's level once per entry, regardless of the amount asked for; an item
        // without a record adds nothing. The sum sets the event tokens below.
        if (const ItemDataBase* record = dc->GetItemDataBase(needs[i].Key)) tokenSum += record->ItemLevel;
        if (have < need) complete = false;
    }
    const size_t n = needs.size();
    if (n > 0) {
        // Three needs take the wide card, 545 by 190, and other counts the 430 one; the outer
        // rectangle is 10 wider than the background. An order without needs leaves the layout
        // alone.
        const engine::Vec2 size = n == 3 ? _3RequireSize : _12RequireSize;
        if (GameObject* bg = BGRec.Get()) bg->transform.sizeDelta = size;
        if (GameObject* rec = NewTaskItemRec.Get()) rec->transform.sizeDelta = {size.x + 10, size.y};
        if (GameObject* row = RequireItemTrans.Get()) row->transform.localPosition = n == 1 ? _1Pos : _23Pos;
    }
    // Declared outside the loop because its end value is the first free reward slot, where the
    // experience icon goes. When the rewards fill every slot, RewardSlot returns null and that
    // icon is left out. Daily orders do not show it.
    size_t slot = 0;
    for (; slot < gameTask.Rewards.size() && slot < TaskRewardItems.size(); ++slot)
        if (auto* d = RewardSlot(slot)) {
            ShowParent(d, true);
            const auto& reward = gameTask.Rewards[slot];
            d->SetUpData(ItemDoneTaskController::IconName(reward.Key), RewardAmountText(reward), false);
        }
    if (!IsDailyTask)
        if (auto* d = RewardSlot(slot)) {
            ShowParent(d, true);
            d->SetUpData("icon_Exp", "", false);
        }

    // Cleared first, so that a refilled card does not keep the amount of its former order when no
    // event is running.
    TokenAmount = 0;
    auto& api = Service<IAPIController>::Get();
    auto& live = Service<ILiveopsController>::Get();
    if (api.IsLoadedLBData() && (live.IsInLBEvent() || live.IsInRushEvent())) {
        const std::string type = api.ScoreType();
        if (type == "TR01") {
            tokenID = content::kTrophyToken;
            // Integer division rounds down. Need levels 3 and 4 sum to 7, which gives 7 / 3 = 2
            // tokens, or 7 / 4 = 1 on a daily order. A sum of 2 gives 0, and then the badge stays
            // hidden.
            TokenAmount = tokenSum / (IsDailyTask ? 4 : 3);
        } else if ((type == "RU01" || type == "RU02" || type == "RU03" || type == "RU04") && !live.IsEndRush()) {
            // Only the last digit of the type goes into the id: "RU02" gives "3002_4_1". Here the
            // level sum is multiplied, so a sum of 7 makes 21 tokens, or 14 on a daily order.
            tokenID = "300" + type.substr(3) + "_4_1";
            TokenAmount = tokenSum * (IsDailyTask ? 2 : 3);
        }
    }
    if (TokenAmount > 0)
        if (auto* badge = EventToken.Get()) {
            ShowParent(badge, true);
            badge->SetUpData("icon_" + tokenID, "x" + std::to_string(TokenAmount), false);
        }
    ShowClaimState(complete);

    // Adding the level makes the same order number show another customer as the player advances.
    // Order number 2 at level 4 gives 6: customer 6 % 5 = 1 on a normal card, 6 % 6 = 0 on a daily
    // one.
    const int k = OrderNumber(gameTask.TaskID) + dc->Level();
    const std::string asset = GetCustomerFigureAsset(k);
    taskType = IsDailyTask ? "daily" : "new";
    customerID = IsDailyTask ? ((k % kCustomersDaily) + kCustomersDaily) % kCustomersDaily
                             : ((k % kCustomersNew) + kCustomersNew) % kCustomersNew;
    if (auto* f = customerFigure.Get()) {
        f->SetSkin(asset);
        f->SetAnimation(0, "idle", true);
    }
    ResetCustomerFigurePosition(k);
    if (auto* mask = avaMaskControl.Get()) mask->SetIdle(taskType, customerID);
    ShowCustomerFace(complete ? "happy" : "idle");
    // Remembers that the order was complete from the start, so the next check does not play the
    // sound or ask the strip for focus as if it had just become so.
    PreCheckFinish = complete;
    isFinish = complete;
}

void NewTaskUIItemController::CheckCanCompleteTask() {
    // A claimed card is not judged again; its items are leaving the boards, and a new check would
    // turn it back to incomplete in the middle of the claim.
    if (finished) return;
    auto* dc = DataController::Instance();
    if (!dc) return;
    isFinish = Unlocked(gameTask);
    Score = 0;
    const auto& needs = gameTask.CompleteCondition;
    for (size_t i = 0; i < needs.size(); ++i) {
        const bool met = dc->CountItem(needs[i].Key) >= RunningNeed(needs, i);
        if (auto* slot = NeedSlot(i)) slot->SetActiveSub(met);
        if (met) ++Score;
        else isFinish = false;
    }
    ShowClaimState(isFinish);
    if (isFinish) {
        // The 100 puts a claimable order far above one that only has many ticks: three of three
        // needs score 103, two of three score 2. A locked order with all three met stays at 3.
        Score += 100;
        Figure("happy");
        auto& settings = engine::Settings::Instance();
        const std::string key = gameTask.TaskID + "CheckTask";
        // The stored key makes the "can be done" event go out once per order id, even when the
        // card is rebuilt. Only its presence is tested.
        if (!settings.HasKey(key)) {
            settings.SetString(key, "");
            Service<IAPIController>::Get().TrackTask("ta_" + gameTask.TaskID, TaskQuestStatus::CanBeDone);
            settings.Save();
        }
    } else {
        Figure("idle");
    }
    // Reacts to the change from incomplete to complete. This method does not clear PreCheckFinish
    // again, so an order that loses an item and regains it stays silent until SetUpData runs anew.
    if (isFinish && !PreCheckFinish) {
        PreCheckFinish = true;
        if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(sfx_task_can_done);
        if (auto* strip = Strip()) strip->IsFocusTask = true;
    }
}

void NewTaskUIItemController::OnBtnFinishClick() {
    auto* ui = UIController::Instance();
    // `animating` is also set by another card's claim, so a tap during that show is dropped
    // without marking this card as clicked.
    if ((ui && ui->animating) || clicked) return;
    // Marked at once: a second tap, also one during the interstitial lead-in, claims nothing.
    clicked = true;
    auto& ads = Service<IAds>::Get();
    ads.AddToMapCount();
    if (!ads.IsInterstitialReady()) {
        _DoFinish();
        return;
    }
    engine::Handle<NewTaskUIItemController> self(this);
    ads.ShowInterstitialLeadIn([self] {
        if (auto* card = self.Get()) card->_DoFinish();
    });
}

void NewTaskUIItemController::_DoFinish() {
    if (finished) return;
    // DoFinish returns nothing; `finished` is its result. AbandonClaim sets it back to false, so
    // the guide steps below are logged only for a booked order.
    DoFinish();
    if (!finished) return;  // abandoned: nothing was claimed
    for (const auto& g : kGuide) {
        if (gameTask.TaskID != g.order) continue;
        FirebaseServiceController::LogUserGuideByStep(g.step);
        if (g.funnel) Service<IAPIController>::Get().FunnelLog(g.funnel, g.priority, "", "", "", "");
    }
}

void NewTaskUIItemController::DoFinish() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Set before the items are touched, because CheckCanCompleteTask returns at once on a finished
    // card.
    finished = true;
    clicked = true;
    Show(BtnFinish2, false);
    Show(BtnFinish3, false);
    Show(Glow, false);

    auto picks = PickOrderItems(*dc, gameTask);
    if (!picks) {
        AbandonClaim();
        return;
    }
    // Where each item is seen before it leaves: its view on the board being played, else the card.
    auto& board = Service<BoardPlay>::Get();
    const Vec2 cardAt = engine::ui::WorldPosition(gameObject());
    std::vector<ClaimFlight> flights;
    OrderClaimRequest request;
    request.order = &gameTask;
    request.tokenId = tokenID;
    request.tokenAmount = TokenAmount;
    // The request holds a pointer to gameTask and a reference to the board, so both must outlive
    // it.
    request.removeFromBoard = [&board](const std::string& id) { return board.DestroyItem(id); };
    for (const auto& pick : *picks) {
        Vec2 from = cardAt;
        // The positions are read before ClaimOrder, while the items still have a view on the
        // board. `from` already holds the card's position for items that have none.
        board.ItemViewPosition(pick.instanceId, from);
        flights.push_back({pick.itemId, from, pick.need});
        request.instanceIds.push_back(pick.instanceId);
    }
    for (const auto& pick : *picks) board.ClearInfoIfShowing(pick.instanceId);
    OrderClaimResult result = ClaimOrder(*dc, request);
    if (!result.claimed) {
        AbandonClaim();
        return;
    }
    Service<IAPIController>::Get().TrackTask("ta_" + gameTask.TaskID, TaskQuestStatus::Done);
    // The rush card counts the posted points when their flight lands on it.
    if (result.scorePosted > 0) Service<ILiveopsController>::Get().AddRushPointsInFlight(result.scorePosted);
    // Both arguments are moved into by-value parameters, which the coroutine keeps in its own
    // frame; references to these locals would dangle after the first wait.
    StartRoutine(ClaimRoutine(std::move(flights), std::move(result)));
}

void NewTaskUIItemController::FlyRushPoints(UIController& ui, int points) {
    GameObject* card = nullptr;
    if (auto* strip = Strip(); strip && strip->EventRushTask && strip->EventRushTask->activeInHierarchy())
        card = strip->EventRushTask.Get();
    // Each icon brings its share; the last one the rest, so the card ends on the posted score.
    const int icons = std::max(std::min(points, UIController::kMaxEventIcons), 1);
    // The countdown is shared because the callback runs once per landing, long after this method
    // has returned. Ten points over three icons go 10 / 3 = 3, then 7 / 2 = 3, then the remaining
    // 4. Landings beyond the expected number are ignored.
    auto left = std::make_shared<std::pair<int, int>>(points, icons);
    ui.SpawnEventItemReward(tokenID, points, &gameObject(), card, [left] {
        if (left->second <= 0) return;
        const int share = left->second == 1 ? left->first : left->first / left->second;
        left->first -= share;
        left->second -= 1;
        Service<ILiveopsController>::Get().OnRushPointsLanded(share);
    });
}

void NewTaskUIItemController::AbandonClaim() {
    engine::Log().warn("order {}: its items are gone; the claim is abandoned", gameTask.TaskID);
    // Both flags are cleared before the check, which would otherwise return at once. The check
    // then brings back the finish button if the needs are still met, and the card can be tapped
    // again.
    finished = false;
    clicked = false;
    CheckCanCompleteTask();
}

void NewTaskUIItemController::EndShowing() {
    // Only a card that took the busy flags releases them. Without this test, unloading an idle
    // card would end the busy state of another card's claim. It also makes the second call, from
    // OnDestroy after OnDestroyThis, do nothing.
    if (!showing_) return;
    showing_ = false;
    Service<BoardPlay>::Get().SetBusy(false);
    if (auto* ui = UIController::Instance()) ui->animating = false;
}

// The claim is already in the record: this only shows it (the items flying into the card, the
// rewards flying out, the finish animation), and may be cut short by a scene change at any point.
engine::Routine NewTaskUIItemController::ClaimRoutine(std::vector<ClaimFlight> flights, OrderClaimResult result) {
    // Set together with the two flags it stands for, so that EndShowing can undo them wherever the
    // routine is cut off.
    showing_ = true;
    Service<BoardPlay>::Get().SetBusy(true);
    if (auto* ui = UIController::Instance()) ui->animating = true;
    co_await engine::WaitRealtime(0.1);

    if (auto* ui = UIController::Instance())
        for (const auto& f : flights) {
            // An item whose need has no slot on the card flies to the card itself.
            GameObject* slot = f.need < TaskRequireItems.size() && TaskRequireItems[f.need] ? TaskRequireItems[f.need].Get() : &gameObject();
            ui->SpawnItemFly(f.itemId, f.from, slot);
        }
    co_await engine::WaitSeconds(0.6);

    if (auto* ui = UIController::Instance()) {
        ui->ShowGranted(result.tokens, &gameObject());
        if (result.scorePosted > 0) FlyRushPoints(*ui, result.scorePosted);
        ui->ShowGranted(result.rewards, &gameObject());
        ui->SpawnRewardExp(&gameObject(), true);
    }
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    if (auto* strip = Strip()) {
        // The card leaves the list first, so the check that follows sees the strip without it.
        strip->Remove(this);
        strip->CheckFinishAllTask();
    }
    // The length decides how long the card stays. A 1.2 second clip waits 0.7 and then 0.5 more; a
    // 0.4 second clip, or none, ends after the 0.7.
    const float finishLength = PlayFinishAnimation();
    co_await engine::WaitSeconds(0.7);
    auto* dc = DataController::Instance();
    const int level = dc ? dc->Level() : 0;
    // `dc` cannot be null past the level test, because a missing controller gives level 0.
    if ((level == 10 || level == 6) && dc->CanPreLoadRanking()) Service<IAPIController>::Get().GetListEventRanking(true);
    if (auto* u = UIController::Instance()) u->animating = false;
    claimEnded_ = true;
    // The finish animation's own end removes the card; without that event the card goes here.
    co_await engine::WaitSeconds(std::max(0.0f, finishLength - 0.7f));
    OnDestroyThis();
}

// The rewards of a finished order (flying to their counters when the reward host is there), then the
// card leaves the strip and the record is saved.
void NewTaskUIItemController::BookRewards(DataController& dc, UIController* ui) {
    if (ui) {
        ui->SpawnTaskReward(gameTask, &gameObject());
        ui->SpawnRewardExp(&gameObject(), true);
    } else {
        // Without the UI there is nothing to fly, so the rewards are credited directly.
        RewardGranter(dc).CreditTaskRewards(gameTask);
    }
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    if (auto* strip = Strip()) {
        strip->Remove(this);
        strip->CheckFinishAllTask();
    }
    dc.SaveData(false);
}

void NewTaskUIItemController::OnDestroyThis() {
    // Both the end of the finish clip and the end of ClaimRoutine lead here; the first to arrive
    // removes the card and the other finds the flag set.
    if (destroyed_) return;
    destroyed_ = true;
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
    EndShowing();
    engine::Engine::Get().Destroy(&gameObject());
}

void NewTaskUIItemController::OnEndEventRush() {
    // A claim made after the event ended then passes a token amount of zero to ClaimOrder, so
    // hiding the badge alone would not be enough.
    TokenAmount = 0;
    ShowParent(EventToken.Get(), false);
}

#ifndef NDEBUG
// Finishes the order without testing its needs and without the item picking or the ClaimRoutine of
// a normal claim. Setting `finished` first keeps later checks and taps away from the card.
void NewTaskUIItemController::OnBtnFastFinishClick() {
    auto* dc = DataController::Instance();
    if (!dc || finished) return;
    finished = clicked = true;
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(5, 1);
    dc->OnFinishTask(gameTask);
    auto* ui = UIController::Instance();
    if (ui && TokenAmount > 0 && tokenID == content::kTrophyToken)
        for (int t = 0; t < TokenAmount; ++t) ui->SpawnEventToken(tokenID, &gameObject());
    BookRewards(*dc, ui);
    // Marks the card as removed, since it is destroyed directly here and a later OnDestroyThis
    // must do nothing.
    destroyed_ = true;
    engine::Engine::Get().Destroy(&gameObject());
    Service<IAPIController>::Get().TrackTask("ta_" + gameTask.TaskID, TaskQuestStatus::Done);
}
#endif

// Three needs play "Finish3", other counts "Finish12". The 0 returned without an animator or clip
// tells ClaimRoutine not to wait beyond its fixed delay.
float NewTaskUIItemController::PlayFinishAnimation() {
    auto* a = TaskBgAnimator.Get();
    if (!a) return 0;
    a->SetEnabled(true);
    const std::string state = gameTask.CompleteCondition.size() == 3 ? "Finish3" : "Finish12";
    a->SetBool(state, true);
    if (!a->HasClip(state)) return 0;
    a->Play(state);
    return a->currentClipLength();
}

void RegisterOrderCard() {
    using engine::Templates;
    using C = NewTaskUIItemController;
    // The fields and the finish handler are bound by name in the shared helper, so a field added
    // to the card has to be listed there to be set from a template.
    auto type = Templates::Register<C>("NewTaskUIItemController");
    AddOrderCardFields(type);
}

}  // namespace game
