/*
 * Drives one visit to the merge board. OnEnable starts a short delayed entry that subscribes to
 * the message bus and then starts the board build, so messages sent during the build already reach
 * Handle. Handle turns those messages into tutorials and badge counts, and each count is made from
 * scratch rather than kept up step by step. A tutorial's done flag, where this code checks one, is
 * set before the tutorial is shown, so a repeated message cannot show it twice. OnDisable drops
 * the subscriptions, and the next OnEnable takes them again.
 */
#include "board/GamePlayState.h"
#include "records/ContentIds.h"

#include "board/GamePlayController.h"
#include "records/ItemId.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessagePayloads.h"
#include "foundation/SceneController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"

namespace game {

namespace {
// The one handle behind Instance, Awake and OnDestroy. As a function-local static it is built on
// first use, so it does not depend on the start-up order of other statics.
engine::Handle<GamePlayState>& Slot() {
    static engine::Handle<GamePlayState> h;
    return h;
}
}  // namespace

GamePlayState* GamePlayState::Instance() { return Slot().Get(); }

void GamePlayState::Awake() {
    // The first component to wake keeps the slot; a later one leaves it alone while the first is
    // registered.
    if (!Instance()) Slot() = engine::Handle<GamePlayState>(this);
    if (engine::GameObject* n = notification.Get()) n->SetActive(false);
}

void GamePlayState::OnDestroy() {
    // Only the registered component clears the slot, so destroying a duplicate does not unregister
    // the one in use.
    if (Instance() == this) Slot().Reset();
}

void GamePlayState::OnEnable() {
    DataController* dc = DataController::Instance();
    if (dc && dc->Level() == 4 && !dc->IsDoneTutorial(content::kTutLv4ToMerge)) {
        Service<IAPIController>::Get().FunnelLog("lv4_tomerge", 21, "", "", "", "");
        dc->AddDoneTutorial(content::kTutLv4ToMerge);
    }
    // Which board this is matters only once the second one is open.
    if (engine::ui::Text* label = boardLabel.Get(); label && dc) {
        // CurrentBoard counts from 0 and the label from 1: value 1 reads "Board 2", anything else
        // "Board 1".
        label->text = dc->CurrentBoard == 1 ? "Board 2" : "Board 1";
        // On the second board the label shows at any level; on the first it waits for
        // kBoardSwitchLevel.
        label->gameObject().SetActive(dc->CurrentBoard == 1 || dc->Level() >= content::kBoardSwitchLevel);
    }
    StartRoutine(EnterLater());
}

engine::Routine GamePlayState::EnterLater() {
    co_await engine::WaitRealtime(0.1);
    // The five subscriptions are held in subs_ for OnDisable to release. They come before the
    // board build below, or messages sent while it runs would be missed.
    if (auto* bus = MessageManager::Instance()) {
        subs_[0] = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
        subs_[1] = bus->Subscribe(QelMessageType::OnItemSpawned, this);
        subs_[2] = bus->Subscribe(QelMessageType::OnItemMerged, this);
        subs_[3] = bus->Subscribe(QelMessageType::OnItemOnBoardChange, this);
        subs_[4] = bus->Subscribe(QelMessageType::OnDataChange, this);  // orders booked or changed
    }
    // The routine belongs to the board component and is not awaited, so the badge checks below do
    // not wait for the build to end.
    if (GamePlayController* board = GamePlayController::Instance()) board->StartRoutine(board->InitGameBoard());
    CheckShopNotification();
    CheckTaskNotification();
    DataController* dc = DataController::Instance();
    if (dc && dc->IsDoneTask(content::kOrder0_1_1) && dc->Level() <= 3) StartRoutine(HandHintLoop());
}

void GamePlayState::OnDisable() {
    for (auto& s : subs_) s.Reset();
    if (engine::GameObject* hand = handTutorial.Get()) hand->SetActive(false);
}

void GamePlayState::Update() {
    // CheckShopNotification resets timeStamp itself, so this repeats about every 15 seconds and
    // picks up a change of day while the board stays open.
    if (engine::Time::time() - timeStamp > 15) CheckShopNotification();
}

void GamePlayState::Handle(const Message& message) {
    switch (message.type) {
        case QelMessageType::OnLoadingCompleted: OnLoadingCompleted(); break;
        case QelMessageType::OnItemMerged: CheckTaskNotification(); break;
        case QelMessageType::OnItemSpawned: {
            CheckTaskNotification();
            DataController* dc = DataController::Instance();
            const auto spawned = payload::TryFrom<payload::ItemSpawned>(message);
            const std::string id = spawned ? spawned->itemId : std::string();
            // The item id doubles as the tutorial key: the same string is matched with the spawned
            // id, looked up in the done list and passed to the host.
            for (const char* key : {content::kWoodenChest, content::kScissors})
                if (dc && id == key && !dc->IsDoneTutorial(key)) {
                    dc->AddDoneTutorial(key);
                    Service<IBoardHosts>::Get().ShowTutorial(key);
                }
            break;
        }
        case QelMessageType::OnItemOnBoardChange:
            // Any change of the boards can complete or break an order: the badge counts again.
            CheckTaskNotification();
            // False keeps event tutorials out of ordinary board changes; they are offered when
            // loading completes.
            BoardSwitchTutorials(false);
            break;
        case QelMessageType::OnDataChange: CheckTaskNotification(); break;
        default: break;
    }
}

// The if/else chain shows at most one of its four tutorials per visit, earliest first. The daily
// one is tested apart, so a level 7 player with a pending queue tutorial can get both.
void GamePlayState::OnLoadingCompleted() {
    // No banner on the board.
    Service<IAds>::Get().SetActiveBanner(false);
    Service<IAds>::Get().HideBannerAds();
    DataController* dc = DataController::Instance();
    if (!dc) return;
    auto& hosts = Service<IBoardHosts>::Get();
    GamePlayController* board = GamePlayController::Instance();
    const int level = dc->Level();
    auto show = [&](const char* key) {
        dc->AddDoneTutorial(key);
        hosts.ShowTutorial(key);
    };
    if (!dc->IsDoneTutorial(content::kBreadRoll)) {
        show(content::kBreadRoll);
        Service<IAPIController>::Get().FunnelLog("lv1_tomerge", 3, "", "", "", "");
    } else if (!dc->IsDoneTutorial(content::kTutInventoryQueue) && board && board->goInQueue) {
        show(content::kTutInventoryQueue);
    } else if (!dc->IsDoneTutorial(content::kTutGetItemFromInventory) && level == 3) {
        // The level must be exactly 3 here, so a player already at level 4 goes on to the next
        // test.
        show(content::kTutGetItemFromInventory);
    } else if (!dc->IsDoneTutorial(content::kTutShop) && level == 5 &&
               engine::Settings::Instance().GetInt("Ad_EnergyChest", -1) != GamePlayController::DayOfYearToday()) {
        // Ad_EnergyChest holds the day of year of the last claim. If it equals today the tutorial
        // is held back, since the chest is already taken; the default -1 matches no day.
        show(content::kTutShop);
    }
    if (!dc->IsDoneTutorial(content::kTutDaily) && level >= 7) {
        show(content::kTutDaily);
        dc->SaveData(false);
    }
    BoardSwitchTutorials(true);
    // Only the badge: the day's missions are started by the new day, not by each visit of the board.
    Service<IDailyMissionsController>::Get().CheckNotification();
}

// Called on each board change and once per completed loading. The first tutorial does not return,
// so on the second board both switch tutorials can follow in one call; the second does return,
// which leaves the event tutorials for a later loading.
void GamePlayState::BoardSwitchTutorials(bool withEvents) {
    DataController* dc = DataController::Instance();
    GamePlayController* board = GamePlayController::Instance();
    if (!dc || !board) return;
    auto& hosts = Service<IBoardHosts>::Get();
    const int level = dc->Level();
    if (!dc->IsDoneTutorial(content::kTutBoardSwitch) && level == content::kBoardSwitchLevel && board->HasEmptyCell()) {
        dc->AddDoneTutorial(content::kTutBoardSwitch);
        hosts.ShowTutorial(content::kSwitchToBoard1);
    }
    if (!dc->IsDoneTutorial(content::kTutSecondBoard) && level == content::kBoardSwitchLevel && dc->CurrentBoard == 1) {
        dc->AddDoneTutorial(content::kTutSecondBoard);
        hosts.ShowTutorial(content::kTutSecondBoardName);
        return;
    }
    if (!withEvents) return;
    auto& live = Service<ILiveopsController>::Get();
    auto& liveData = dc->LiveopsData();
    // Counts the item controllers of the board: 62 still leaves room for a token, 63 does not.
    const bool roomForToken = board->ItemControllers.size() <= 62;
    // Each event's tutorial once per event: its flag is saved at once, so a kill does not show it
    // (nor queue its token) again. The ranking and the rush wait for the backend's board.
    const bool eventData = Service<IAPIController>::Get().IsLoadedLBData();
    // The flag is taken by reference into the live-ops record, so the save below already contains
    // it.
    auto shown = [&](bool& flag, const char* key) {
        flag = true;
        dc->SaveData(false);
        hosts.ShowTutorial(key);
    };
    // At most one event tutorial per call, in the order collect, ranking, rush. The token is
    // queued before shown() runs, so the save inside it covers both the token and the flag. An
    // empty collect item falls through to the ranking test.
    if (live.IsInCollectEvent() && !liveData.IsShowCollectTut && roomForToken && !live.CollectItem().empty()) {
        dc->AddItemInQueue(IngameItemData(live.CollectItem(), Point::Inventory()), true);
        shown(liveData.IsShowCollectTut, content::kTutEventCollect);
    } else if (live.IsInLBEvent() && eventData && !liveData.IsShowLBTut && roomForToken) {
        dc->AddItemInQueue(IngameItemData(content::kTrophyToken, Point::Inventory()), true);
        FirebaseServiceController::TrackingEventRanking("start");
        shown(liveData.IsShowLBTut, content::kTutEventLeaderboard);
    } else if (live.IsInRushEvent() && eventData && !liveData.IsShowRushTut) {
        shown(liveData.IsShowRushTut, content::kTutEventRush);
    }
}

void GamePlayState::CheckTaskNotification() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    int count = 0;
    auto& settings = engine::Settings::Instance();
    // A copy of the list, so the loop stays valid even if a call inside it changes the original.
    const auto tasks = dc->ListGameCurrentTasks;
    for (const auto& task : tasks) {
        if (!task || !dc->IsCompleteTask(task->TaskID)) continue;
        ++count;
        // One settings key per task makes the tracking call go out once, even if the order breaks
        // and is completed again. TaskID "5_2" gives the key "5_2CheckTask" and is tracked as
        // "ta5_2". Only the key's presence is tested here.
        const std::string key = task->TaskID + "CheckTask";
        if (settings.HasKey(key)) continue;
        settings.SetString(key, "");
        Service<IAPIController>::Get().TrackTask("ta" + task->TaskID, TaskQuestStatus::CanBeDone);
    }
    if (engine::GameObject* badge = taskNotification.Get()) badge->SetActive(count != 0);
    if (engine::ui::Text* label = totalTask.Get()) label->text = std::to_string(count);
}

void GamePlayState::CheckShopNotification() {
    // Restarts the 15 second interval used by Update, whoever made the call.
    timeStamp = engine::Time::time();
    // The dot stays while today's free supply or advert chest is still to be claimed in the shop.
    const auto& settings = engine::Settings::Instance();
    const int today = GamePlayController::DayOfYearToday();
    // Both settings hold a day of year. On day 120, values 120 and 119 keep the dot on; 120 and
    // 120 turn it off.
    const bool open = settings.GetInt("Get_Free", -1) != today || settings.GetInt("Ad_EnergyChest", -1) != today;
    if (engine::GameObject* badge = dailyOfferNotification.Get()) badge->SetActive(open);
}

// Hides the hand at once instead of waiting for HandHintLoop, which reads the flag on its next
// pass. Clearing the flag lets a running loop show the hand again.
void GamePlayState::IgnoreLoopTutorial(bool ignore) {
    ignoreLoopTutorial = ignore;
    if (ignore)
        if (engine::GameObject* hand = handTutorial.Get()) hand->SetActive(false);
}

void GamePlayState::OnClickTaskBtn() {
    Service<IBoardHosts>::Get().ShowTutorial(content::kTutTaskPanel);
    Service<ITaskPanel>::Get().ShowTaskPanel();
}

void GamePlayState::OnClickMenuBtn() {
    Service<IAPIController>::Get().GetListEventRanking(false);
    Service<ILiveopsController>::Get().CheckEvent();
    auto& ads = Service<IAds>::Get();
    ads.AddToMapCount();
    // Captures nothing and looks up each service when it runs, so the copy held by the advert
    // callback does not depend on this component still existing.
    auto back = [] {
        if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnBackToMergeScene));
        if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Decoration", true, true);
        Service<IAds>::Get().SetShowStarter(true);
    };
    // With no interstitial ready the player leaves at once, and the after-advert countdown is not
    // started.
    if (!ads.IsInterstitialReady()) {
        back();
        return;
    }
    ads.ShowInterstitialLeadIn([back] {
        back();
        Service<IAds>::Get().CountDownAfterAdsFull();
    });
}

void GamePlayState::MoveToBoard(int boardIndex) {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Any index other than 1 means board 0. It must be set before the scene is loaded again,
    // because OnEnable reads it for the label and tutorials.
    dc->CurrentBoard = boardIndex == 1 ? 1 : 0;
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Merge", true, true);
}

void GamePlayState::ShowNotification(const std::string& text) {
    engine::GameObject* strip = notification.Get();
    // A notice that arrives while one is up is dropped, not queued. This also keeps a second hide
    // routine from starting and cutting a later notice short.
    if (!strip || noticeShown_) return;
    noticeShown_ = true;
    if (engine::ui::Text* t = notificationText.Get()) t->text = text;
    strip->SetActive(true);
    StartRoutine(HideNotificationLater());
}

engine::Routine GamePlayState::HideNotificationLater() {
    co_await engine::WaitRealtime(1.333);
    if (engine::GameObject* strip = notification.Get()) strip->SetActive(false);
    // Cleared even when the strip is gone; otherwise further notices would be refused.
    noticeShown_ = false;
}

// After a 7 second lead, each pass waits 1.7 seconds and then shows the hand for 1.7 seconds over
// the first matching cell that still has drops. The loop ends once the level passes 3.
engine::Routine GamePlayState::HandHintLoop() {
    co_await engine::WaitSeconds(7);
    for (;;) {
        DataController* dc = DataController::Instance();
        if (!dc || dc->Level() > 3) break;
        co_await engine::WaitSeconds(1.7);
        GamePlayController* board = GamePlayController::Instance();
        engine::GameObject* hand = handTutorial.Get();
        // Continuing here cannot spin, because the wait stands at the head of the loop.
        if (ignoreLoopTutorial || !board || !hand) continue;
        for (IHolder* cell : board->GetItemHoldersContainItem(content::kCoffeeMachine4)) {
            const IngameItemData* r = cell->GetChildIngameItemData();
            if (r && r->CurrentItemCandrop > 0) {
                engine::ui::SetWorldPosition(*hand, cell->GetPosition());
                hand->SetActive(true);
                co_await engine::WaitSeconds(1.7);
                // The handle is read again because the object may have gone during the wait. The
                // break that follows matters too: the board may have changed meanwhile, so the
                // cell list is not walked further.
                if ((hand = handTutorial.Get())) hand->SetActive(false);
                break;
            }
            hand->SetActive(false);
        }
    }
    if (engine::GameObject* hand = handTutorial.Get()) hand->SetActive(false);
}

}  // namespace game
