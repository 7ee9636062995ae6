/*
 * Runs the home screen: it shows its buttons, pays out a finished level, picks the popups that
 * follow, and switches to decoration mode or the merge scene. The finished-loading message starts
 * the main path: the tutorial, then CheckFinishAllTask, then RunPopupChain on the main thread with
 * the flag that says whether a level was gained. Work that has to outlast this state being
 * switched off runs on the state machine's object through Runner. Singletons are fetched again
 * after waits, since they may be gone by then. A smaller state for decoration mode and a task
 * count label follow.
 */
#include "renovation/MainMenuState.h"
#include "records/ContentIds.h"

#include "records/IngameItemData.h"
#include "records/ItemId.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/MessagePayloads.h"
#include "foundation/SceneController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TopBarController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"
#include "progression/RewardPanelController.h"
#include "records/Pack.h"
#include "progression/RewardGranter.h"
#include "progression/Tutorials.h"
#include "progression/UIController.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationSkinPanel.h"
#include "renovation/RoomLinks.h"

#include <fmt/format.h>

namespace game {

namespace {
void OpenLevelPanel() {
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
}

void Send(QelMessageType type) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(type));
}

int TodayOfYear() {
    const auto today = ToolHelper::ConvertFromUnixTime(ToolHelper::ConvertToUnixTimeNow());
    return DayOfYear(today.year, today.month, today.day);
}

void Instantiate(const std::string& name, engine::GameObject* parent = nullptr) {
    if (name.empty()) return;
    engine::Templates::Instantiate(name, parent);
}

// An unset handle is skipped, so callers need no check for buttons a template leaves out.
void SetActive(const engine::Handle<engine::GameObject>& go, bool active) {
    if (go) go.Get()->SetActive(active);
}

// keepX tells the two callers apart: the main screen puts each region at x 0, decoration mode
// leaves x as it was laid out.
void LayOutRegions(const std::vector<engine::Handle<engine::GameObject>>& regions, float y, bool keepX) {
    for (const auto& r : regions)
        if (r) {
            auto& t = r.Get()->transform;
            t.anchoredPosition = {keepX ? t.anchoredPosition.x : 0.0f, y};
        }
}

// Where the level's rewards fly from: the walking character, else the middle of the screen.
engine::Vec2 RewardStart() {
    if (auto* character = RoomLinks::character()) return character->WorldPosition();
    return {engine::ui::Screen::width() / 2.0f, engine::ui::Screen::height() / 2.0f};
}
}  // namespace

int DayOfYear(int year, int month, int day) {
    // 1 March 2024 is 60 days after 1 January (31 + 29), so the result is 61; 1 January gives 1.
    return static_cast<int>(engine::DaysFromCivil(year, month, day) - engine::DaysFromCivil(year, 1, 1)) + 1;
}

engine::Component& MainMenuState::Runner() {
    // The state is switched off while the skin chooser is open, which would stop its routines; the
    // machine on the canvas lives as long as the scene.
    if (auto* machine = engine::StateObjects::Of(gameObject())) return *machine;
    return *this;
}

void MainMenuState::AimItemFlights() {
    // Item rewards shown on this screen fly to the Play button: the queue they join lives on the board.
    if (auto* ui = UIController::Instance(); ui && PlayBtn) {
        ui->MainMenuItemTarget = PlayBtn;
        ui->goBtnPlay = PlayBtn;
    }
}

void MainMenuState::Start() {
    AimItemFlights();  // the screen's overlays exist by now
    // The event buttons' component comes with the live events; a build or test without them has none.
    if (!eventButtonsTemplate.empty() && engine::Templates::FindType("MainMenuEventButtons") &&
        engine::Templates::Exists(eventButtonsTemplate))
        engine::Templates::Instantiate(eventButtonsTemplate, &gameObject());
    SetActive(goVornAdsIcon, platform::Network::IsReachable() && DataController::Instance() &&
                                 DataController::Instance()->Level() > 6);
    CheckFreeGift();
    // Subscribed from Start to OnDestroy and not per enable, so a message that arrives while this
    // state is switched off, such as a banner change, is still handled.
    if (auto* bus = MessageManager::Instance())
        for (auto type : {QelMessageType::OnLoadingCompleted, QelMessageType::OnChangeFurnitureSkin,
                          QelMessageType::OnBannerStateChange, QelMessageType::OnFreeGiftClaim})
            subscriptions_.push_back(bus->Subscribe(type, this));
}

void MainMenuState::OnDestroy() {
    subscriptions_.clear();
    Service<IAds>::Get().HideBannerAds();
}

void MainMenuState::OnEnable() {
    auto* dc = DataController::Instance();
    SetActive(decorationBtn, dc && dc->IsDoneTask(content::kOrder0_2_1));
    // A player who left the first-run tutorial before the first order still needs the way to the board.
    SetActive(PlayBtn, dc && (dc->IsDoneTask(content::kOrder0_1_1) || dc->IsDoneTutorial(content::kTutFirstRun)));
    LayOutBottom(Service<IAds>::Get().IsBannerShowed());
    AimItemFlights();
    Send(QelMessageType::ShowTaskPopUp);
    // The live-event buttons' countdown belongs to the event buttons of the main screen.
}

void MainMenuState::OnDisable() {
    adPoll_ = 0;  // routines of a disabled component stop; the poll with them
    Send(QelMessageType::HideTaskPopUp);
}

void MainMenuState::LayOutBottom(bool banner) { LayOutRegions(bottomRegions, banner ? 200.0f : 50.0f, false); }

void MainMenuState::Handle(const Message& message) {
    switch (message.type) {
        // The routine can open the skin chooser halfway, which switches this state off, so it has
        // to run on the machine.
        case QelMessageType::OnLoadingCompleted: Runner().StartRoutine(OnLoadingCompletedRoutine()); break;
        case QelMessageType::OnBannerStateChange:
            if (const auto banner = payload::TryFrom<payload::BannerState>(message)) LayOutBottom(banner->shown);
            break;
        case QelMessageType::OnFreeGiftClaim: CheckFreeGift(); break;
        default: break;  // furniture skin changes are the furniture's business
    }
}

engine::Routine MainMenuState::OnLoadingCompletedRoutine() {
    Service<IAds>::Get().SetActiveBanner(true);
    Service<IAds>::Get().ShowBannerAds();
    auto* dc = DataController::Instance();
    if (dc && !dc->IsDoneTutorial(content::kTutFirstRun)) {
        FirebaseServiceController::LogEvent("tutorial_begin");
        Tutorials::TryOpen(content::kTutFirstRun, tutorial10000000Template, nullptr);
        SendFunnelStep(1, true);
        SendGuideStep("1_game_start");
    }
    bool levelled = false;
    // The flag lives in this routine's frame, which stays alive during the wait, so the callee may
    // write through the pointer until it ends.
    co_await CheckFinishAllTask(&levelled);
    // The first level-up is celebrated and shows the way back to the board.
    dc = DataController::Instance();
    if (levelled && dc && dc->Level() == 2 && !Tutorials::IsOpen()) Tutorials::OpenGuided(content::kTutFirstLevelUp);
    // The chain runs at the next frame on the main thread.
    engine::Handle<MainMenuState> self(this);
    // The screen may be destroyed before the posted call runs; the handle is then empty and the
    // chain is dropped.
    MainThreadQueue::Post([self, levelled] {
        if (auto* s = self.Get()) s->RunPopupChain(levelled);
    });
}

// Raises the level when the current record's tasks are all done, pays its rewards, unlocks its
// furniture and opens its story, then hands out the one-time gift item. The result is true when a
// level was gained or the gift given; early exits after a wait keep the value set so far.
engine::Routine MainMenuState::CheckFinishAllTask(bool* result) {
    *result = false;
    auto* dc = DataController::Instance();
    if (!dc) co_return;
    const PlayerLevelData* record = dc->GetPlayerLevelData(dc->Level());
    // No record for the level means no level-up; a record without a task list counts as done.
    bool allDone = record != nullptr;
    if (record && record->TaskRequire)
        for (const auto& id : *record->TaskRequire)
            if (!dc->IsDoneTask(id)) {
                allDone = false;
                break;
            }
    *result = allDone;
    if (allDone) {
        const PlayerLevelData done = *record;  // the table may be re-read while we wait
        // From here on level is the new one: the record in done, the tracking and the log lines
        // speak of level - 1.
        dc->SetLevel(dc->Level() + 1);
        const int level = dc->Level();
        if (level == 2) FirebaseServiceController::LogJoinRes(1);
        if (level == 22) FirebaseServiceController::LogCompleteRes(1), FirebaseServiceController::LogJoinRes(2);
        if (level == 90) FirebaseServiceController::LogCompleteRes(2), FirebaseServiceController::LogJoinRes(3);
        if (level == 168) FirebaseServiceController::LogCompleteRes(3);
        auto& adjust = Service<IAdjustTrackingController>::Get();
        adjust.TrackCompleteLevel(level - 1);
        // The cases use the new level, so 12 reports level 11 as complete while 7 reports level 7
        // as started.
        switch (level) {
            case 7: adjust.TrackStartLevel7(); break;
            case 8: adjust.TrackStartLevel8(); break;
            case 9: adjust.TrackStartLevel9(); break;
            case 12: adjust.TrackCompleteLevel11(); break;
            case 16: adjust.TrackCompleteLevel15(); break;
            case 19: adjust.TrackCompleteLevel18(); break;
            default: break;
        }
        if (level == 4) engine::Settings::Instance().SetInt("should_open_starter", 1);
        dc->ReCheckGameTask();
        const std::vector<KeyValue> rewards = done.Rewards.value_or(std::vector<KeyValue>{});
        // A value of 2 pays the whole list twice. It goes back to 1 below, so a doubling covers
        // one level-up.
        for (int i = 0; i < dc->x2Rewards; ++i) ClaimReward(rewards);
        dc->x2Rewards = 1;
        co_await engine::WaitRealtime(0.01);
        dc = DataController::Instance();
        if (!dc) co_return;
        auto& decorations = DecorationDataController::Ensure();
        // "1_103_2" unlocks piece 103 and puts on skin 2; "1_103" just unlocks it. An id that
        // cannot be read is logged, and the story and save steps still run.
        const auto parts = DecorationDataController::SplitFurnitureId(done.FunitureID);
        if (parts.size() >= 2 && parts[1]) {
            const int id = *parts[1];
            decorations.UnlockDecoration(id);
            if (parts.size() >= 3 && parts[2]) {
                decorations.SetDecorationSkin(id, *parts[2], false);
                const DecorationState* state = decorations.GetDecorationState(id);
                if (state && state->skins.size() >= 3) {
                    if (auto* bus = MessageManager::Instance())
                        bus->SendMessage(payload::SelectSkin{id}.ToMessage());
                    // The message is expected to switch the machine to the chooser; the short wait
                    // gives it time, and the flag is set after checking that the chooser really is
                    // current.
                    co_await engine::WaitRealtime(0.01);
                    if (auto* machine = engine::StateObjects::Of(gameObject());
                        machine && machine->IsCurrent("DecorationSkinState"))
                        if (auto* state = machine->gameObject().Find("DecorationSkinState"))
                            if (auto* chooser = state->GetComponent<DecorationSkinPanel>()) chooser->callBackWhenClose = true;
                }
            }
        } else {
            engine::Log().error("level {} names no furniture: \"{}\"", level - 1, done.FunitureID);
        }
        dc = DataController::Instance();
        if (!dc) co_return;
        // The finished level tells its story once: the one its record names, else the first
        // restaurant's story at the furniture that always had it.
        std::string story = Tutorials::StoryOf(done.StoryID);
        if (story.empty() && !done.StoryID.empty()) engine::Log().error("level {} names no usable story: \"{}\"", level - 1, done.StoryID);
        if (story.empty() && done.FunitureID == content::kStory2Furniture) story = content::kStory2;
        if (!story.empty())
            Tutorials::OpenGuided(story, story == content::kStory2 && !story2Template.empty() ? story2Template : std::string());
        // Saving comes after rewards, piece and skin are in place, so they go into the same save,
        // and the change message follows it.
        dc->SaveData(false);
        Send(QelMessageType::OnDataChange);
        if (done.FunitureID == content::kLevelPanelFurniture) OpenLevelPanel();
    }
    co_await engine::WaitRealtime(0.01);
    dc = DataController::Instance();
    if (!dc) co_return;
    // This stands outside the level-up branch, so a player who is already at the gift level gets
    // it too. The gift's id in the done-tutorial list is what keeps it from being given twice.
    if (!dc->IsDoneTutorial(kGiftItem) && dc->Level() == kGiftItemLevel) {
        IngameItemData gift;
        gift.ID = kGiftItem;
        gift.ITEM_STATUS = ITEM_STATUS::NONE;
        auto& queue = dc->GetGameData().ListItemInQueue;
        queue.insert(queue.begin(), gift);
        dc->AddDoneTutorial(kGiftItem);
        Pack reward;
        reward.Items.emplace_back(kGiftItem, "1");
        RewardPanelController::Spawn(RewardPanelController::kTemplate, reward);
        *result = true;
    }
}

void MainMenuState::ClaimReward(const std::vector<KeyValue>& rewards) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Credited first, by the level-up's grant rule; the flights only show what was credited.
    const GrantReport report = RewardGranter(*dc).Grant(GrantFeature::LevelUp, rewards);
    const engine::Vec2 from = RewardStart();
    // One grant can hold several units, each shown by its own flight; the amounts were already
    // credited, so a missing top bar costs just the effect.
    for (const GrantedUnit& unit : report.units) {
        auto* bar = TopBarController::Find();
        switch (unit.kind) {
            case GrantedUnit::Kind::Gem: if (bar) bar->SpawnEarnRubyEffect(from, unit.amount); break;
            case GrantedUnit::Kind::Coin: if (bar) bar->SpawnEarnGoldEffect(from, unit.amount); break;
            case GrantedUnit::Kind::Energy: if (bar) bar->SpawnEarnEnergyEffect(from, unit.amount); break;
            case GrantedUnit::Kind::Queued: {
                // The item's picture flies to the queue button and shrinks on the way.
                auto* canvas = engine::StateObjects::Of(gameObject());
                // Parented to the canvas and not to this state, so the picture still shows when
                // the state is switched off.
                auto* prop = engine::GameObject::Create("ItemProp", canvas ? &canvas->gameObject() : nullptr);
                prop->transform.sizeDelta = {160, 160};
                auto* image = prop->AddComponent<engine::ui::Image>();
                image->sprite = "icon_" + unit.key;
                image->raycastTarget = false;
                engine::ui::SetWorldPosition(*prop, from);
                // Without a target the picture shrinks where it is; the removal after 1 s matches
                // the length of both tweens.
                if (itemInQueuePosition)
                    engine::Tweens::Move(prop, engine::ui::WorldPosition(*itemInQueuePosition.Get()), 1.0)
                        ->SetEase(engine::Ease::InOutQuint);
                engine::Tweens::Scale(prop, 0.5f, 1.0)->SetEase(engine::Ease::OutQuint);
                engine::Engine::Get().Destroy(prop, 1.0);
                break;
            }
            case GrantedUnit::Kind::UnlimitedEnergy:
            case GrantedUnit::Kind::InventorySlot:
                break;  // the level-up queues these as board items
        }
    }
}

// Takes one branch per call, in a fixed order: a level-up, the daily shop, the ShowStarter branch,
// then the starter panel or event popups. Each earlier branch returns, so the later ones do not
// open on top of it.
void MainMenuState::RunPopupChain(bool levelled) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& ads = Service<IAds>::Get();
    auto& offers = Service<IOffers>::Get();
    auto& live = Service<ILiveopsController>::Get();
    Service<IDailyMissionsController>::Get().CheckNotification();
    const int level = dc->Level();
    if (levelled) {
        if (level == 6 || level == 7 || level == 11) {
            live.CheckEvent();
            live.ShowEventPopups(0);
            // The event buttons refresh themselves from the live-event state.
        }
        // CheckFreeGift hides the button below level 6, so it has to run again once that level is
        // reached.
        if (level == 6) CheckFreeGift();
        return;
    }
    // Below level 6, or while an ended leaderboard can be shown, none of the popups below open.
    if (live.CanShowEndLeaderboard() || level < 6) return;
    auto& settings = engine::Settings::Instance();
    if (dc->FirstCheckOpen) {
        // Cleared before the test, so a failed test also uses up the one try.
        dc->FirstCheckOpen = false;
        const double last = DataController::SafeDouble(settings.GetString(kFirstCheckOpenShop, "0"), kFirstCheckOpenShop);
        // The default of -1 matches no day of the year, so a player with no stored day passes the
        // first half; the second half also asks for kShopReopenSeconds since the last opening made
        // here.
        if (settings.GetInt(kDailyEnergyChest, -1) != TodayOfYear() && GlobalTimer::Now() - last >= kShopReopenSeconds) {
            settings.SetString(kFirstCheckOpenShop, fmt::format("{}", GlobalTimer::Now()));
            if (auto* bar = TopBarController::Find()) bar->OnClickOpenShop("ItemsShop");
            settings.Save();
            return;
        }
    }
    if (ads.ShowStarter()) {
        const double last = DataController::SafeDouble(settings.GetString(kStarterPackAfterBFM, "0"), kStarterPackAfterBFM);
        // Even when the gap has not run out this branch returns, with the event end popups in
        // place of the offer.
        if (GlobalTimer::Now() - last >= kStarterGapSeconds) {
            settings.SetString(kStarterPackAfterBFM, fmt::format("{}", GlobalTimer::Now()));
            settings.Save();
            engine::Handle<MainMenuState> self(this);
            ShowStarterPackAfterInterAds([self] {
                if (auto* s = self.Get()) s->CallBackShowRelax();
            });
        } else {
            live.ShowEventEndPopups();
        }
        return;
    }
    if (offers.HasStarterPackHub() && offers.IsPackActive())
        offers.CheckOpenPanelStater();
    else
        live.ShowEventPopups(0);
}

void MainMenuState::CheckFreeGift() {
    // This method runs at start, after a claim and on reaching level 6; stopping the old poll
    // first leaves at most one running.
    if (adPoll_) StopRoutine(adPoll_);
    adPoll_ = 0;
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() < 6) {
        SetActive(goBtnFreeGift, false);
        return;
    }
    auto& data = dc->GetGameData();
    // A negative type means none is chosen yet; the stored gift progress belongs to an earlier
    // type, so it is cleared with the new choice.
    if (data.FreeType < 0) {
        data.FreeType = dc->GetFreeGiftType();
        data.ListFreeGift.clear();
    }
    const FreeGifts* gifts = nullptr;
    for (const auto& g : dc->FreeGiftConfig.FreeGifts)
        if (g.Type == data.FreeType) {
            gifts = &g;
            break;
        }
    if (gifts)
        for (size_t i = 0; i < gifts->Items.size(); ++i) {
            const FreeGift& config = gifts->Items[i];
            const FreeGiftData& state = dc->GetFreeGiftData(static_cast<int>(i));
            // With a configured quota of 3, a state at 2 is open; at 3 it is open just while the
            // progress equals the configured progress; above 3 it is closed.
            const bool open = state.Quota < config.Quota || (state.Quota == config.Quota && state.Progress == config.Progress);
            if (open) {
                SetActive(goBtnFreeGift, true);
                // One open gift is enough to show the button. The poll is started just for an
                // enabled component, as disabling ends it.
                if (IsActiveAndEnabled()) adPoll_ = StartRoutine(AdPoll());
                return;
            }
        }
    // Reached when no gift list has the chosen type or when its gifts are all used up.
    SetActive(goBtnFreeGift, false);
}

engine::Routine MainMenuState::AdPoll() {
    while (true) {
        const bool ready = Service<IAds>::Get().IsRewardVideoAdsReady();
        SetActive(goNotifFreeGift, ready);
        // The poll ends at the first ready ad with the mark left on; until then it looks every 2 s
        // and keeps the mark off.
        if (ready) co_return;
        co_await engine::WaitSeconds(2.0);
    }
}

void MainMenuState::CheckShowStory_OpenRes2() {
    auto* dc = DataController::Instance();
    if (!dc || dc->IsDoneTutorial(content::kStoryOpenRes2)) return;
    Tutorials::OpenGuided(content::kStoryOpenRes2, storyOpenRes2Template);
}

void MainMenuState::ShowRateUsPanel() {
    // Under the state's grandparent, forced: the rating panel itself skips the "rating" gate.
    engine::GameObject* parent = gameObject().parent() ? gameObject().parent()->parent() : nullptr;
    Instantiate(rateUsTemplate, parent);
}

void MainMenuState::ShowLoginPanel() {
    if (!Service<IAccount>::Get().IsLoggedIn()) Instantiate(loginPanelTemplate);
}

void MainMenuState::CheckTaskNotification() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    int count = 0;
    auto& settings = engine::Settings::Instance();
    for (const auto& task : dc->ListGameCurrentTasks) {
        if (!task || !dc->IsCompleteTask(task->TaskID)) continue;
        ++count;
        const std::string key = task->TaskID + "CheckTask";
        // The key is a marker: its presence, not its value, shows that this task was already
        // reported, so repeated calls track it once.
        if (!settings.HasKey(key)) {
            settings.SetString(key, "");
            Service<IAPIController>::Get().TrackTask("ta_" + task->TaskID, TaskQuestStatus::CanBeDone);
        }
    }
    SetActive(taskNotification, count > 0);
    if (totalTask) totalTask.Get()->text = std::to_string(count);
}

// Started on the machine, so that switching this state off during the 0.1 s wait does not lose the
// scene change.
void MainMenuState::LoadMergeScene() { Runner().StartRoutine(LoadMergeLater()); }

engine::Routine MainMenuState::LoadMergeLater() {
    co_await engine::WaitRealtime(0.1);
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Merge", true, true);
}

bool MainMenuState::ShowStarterPackAfterInterAds(const std::function<void()>&) { return false; }

void MainMenuState::CallBackShowRelax() {
    auto& offers = Service<IOffers>::Get();
    if (offers.HasStarterPackHub() && offers.IsPackActive()) offers.OpenStarterPack();
}

void MainMenuState::OnClickStartBtn() {
    Service<ILiveopsController>::Get().CheckEvent();
    auto* dc = DataController::Instance();
    if (!dc) return;
    // A milestone reward that can be claimed comes first: the tap opens the level panel, and the
    // board loads on a tap with nothing to claim.
    if (auto milestone = dc->GetCurrentMilestonesData(); milestone && milestone->CanClaim(dc->Level())) {
        OpenLevelPanel();
        return;
    }
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Merge", true, true);
}

// A button's panel, or one log line while that panel is not built.
static void OpenPanel(const std::string& name, const std::string& what) {
    if (name.empty() || !engine::Templates::Exists(name)) PanelNotAvailable(what);
    else engine::Templates::Instantiate(name);
}

void MainMenuState::OnClickTaskBtn() { OpenPanel(taskPanelTemplate, "the order list panel"); }
void MainMenuState::OnClickSettingBtn() { OpenPanel(settingPanelTemplate, "the settings panel"); }
void MainMenuState::OnClickFreeGift() { OpenPanel(freGiftpanel, "the free gift panel"); }

void MainMenuState::OnClickDecorationBtn() {
    auto& ads = Service<IAds>::Get();
    ads.AddDecorCount();
    // The callback may come after the ad, when the scene could be gone, so it holds a handle to
    // the machine and not this state.
    engine::Handle<engine::StateObjects> machine(engine::StateObjects::Of(gameObject()));
    auto enter = [machine] {
        if (auto* m = machine.Get()) m->ChangeState("MenuDecorationState");
    };
    if (ads.IsInterstitialReady()) {
        // The state change waits for the lead-in's callback and the ad countdown is started after
        // it; the return keeps enter from running twice.
        ads.ShowInterstitialLeadIn([enter] {
            enter();
            Service<IAds>::Get().CountDownAfterAdsFull();
        });
        return;
    }
    enter();
}

// ---- Decoration mode ----

void MenuDecorationState::LayOut(bool banner) { LayOutRegions(bottomRegions, banner ? 265.0f : 165.0f, true); }

void MenuDecorationState::OnEnable() {
    LayOut(Service<IAds>::Get().IsBannerShowed());
    // Subscribed just while enabled; a banner change missed in between is made up for by the
    // layout above at the next enable.
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnBannerStateChange, this);
    Send(QelMessageType::OnDecorationStateEnable);
}

void MenuDecorationState::OnDisable() {
    subscription_.Reset();
    Send(QelMessageType::OnDecorationStateDisable);
}

void MenuDecorationState::Handle(const Message& message) {
    if (message.type != QelMessageType::OnBannerStateChange) return;
    if (const auto banner = payload::TryFrom<payload::BannerState>(message)) LayOut(banner->shown);
}

void MenuDecorationState::OnClickMenuBtn() {
    if (auto* machine = engine::StateObjects::Of(gameObject())) machine->ChangeState("MainMenuState");
    Service<IDailyMissionsController>::Get().CheckNotification();
}

// ---- The task count label ----

void DecorationBtn::OnEnable() {
    auto* dc = DataController::Instance();
    if (!dc || !label) return;
    const PlayerLevelData* level = dc->GetPlayerLevelData(dc->Level());
    if (!level) return;
    int done = 0, total = 0;
    // With five tasks of which two are done the label reads "2/5"; a level without a task list
    // reads "0/0".
    if (level->TaskRequire)
        for (const auto& id : *level->TaskRequire) {
            ++total;
            if (dc->IsDoneTask(id)) ++done;
        }
    label.Get()->text = std::to_string(done) + "/" + std::to_string(total);
}

void DecorationBtn::OnClick() {
    // The sound is optional: with no name set a tap stays silent.
    if (clickSound.empty()) return;
    if (auto* audio = AudioController::Instance()) audio->PlaySfx(engine::AudioClip::FromData(clickSound));
}

}  // namespace game
