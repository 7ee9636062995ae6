#pragma once
// The main screen's states on the room's interface machine "MainCanvas": the main menu, where a
// finished level is raised on arrival, decoration mode, and the label counting the level's tasks.
#include "engine/GameObject.h"
#include "records/ContentIds.h"
#include "engine/ui/Graphic.h"
#include "records/KeyValue.h"
#include "foundation/MessageManager.h"

#include <string>
#include <vector>

namespace game {

class MainMenuState : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* kFirstCheckOpenShop = "FirstCheckOpenShop";
    static constexpr const char* kStarterPackAfterBFM = "StarterPackAfterBFM";
    static constexpr const char* kDailyEnergyChest = "Ad_EnergyChest_1";
    static constexpr double kShopReopenSeconds = 21600;
    static constexpr double kStarterGapSeconds = 60;
    static constexpr int kGiftItemLevel = 92;
    static constexpr const char* kGiftItem = content::kSwitchToBoard1;

    // Templates (by name) and objects set in the scene data.
    std::string freGiftpanel, taskPanelTemplate, settingPanelTemplate, tutorial10000000Template;
    std::string story2Template, storyOpenRes2Template, rateUsTemplate, loginPanelTemplate;
    // The weekly events' buttons: a template the live events provide (absent without them).
    std::string eventButtonsTemplate;
    engine::Handle<engine::GameObject> goBtnFreeGift, goNotifFreeGift, decorationBtn, PlayBtn;
    engine::Handle<engine::GameObject> taskNotification, goVornAdsIcon, itemInQueuePosition;
    engine::Handle<engine::ui::Text> totalTask;
    std::vector<engine::Handle<engine::GameObject>> bottomRegions;

    // The level-up check: raises the level when every task of it is done. The result says whether
    // the level was raised or the level-92 gift was granted.
    engine::Routine CheckFinishAllTask(bool* result);
    void ClaimReward(const std::vector<KeyValue>& rewards);
    void RunPopupChain(bool levelled);
    void CheckFreeGift();
    void CheckShowStory_OpenRes2();
    void ShowRateUsPanel();
    void ShowLoginPanel();
    void CheckTaskNotification();
    void LoadMergeScene();
    bool ShowStarterPackAfterInterAds(const std::function<void()>& callback);
    void CallBackShowRelax();

    void OnClickStartBtn();
    void OnClickTaskBtn();
    void OnClickSettingBtn();
    void OnClickDecorationBtn();
    void OnClickFreeGift();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    void AimItemFlights();
    void LayOutBottom(bool banner);
    engine::Routine OnLoadingCompletedRoutine();
    engine::Routine AdPoll();
    engine::Routine LoadMergeLater();
    engine::Component& Runner();  // the scene-long component that runs work surviving state changes
    std::vector<MessageSubscription> subscriptions_;
    engine::RoutineId adPoll_ = 0;
};

class MenuDecorationState : public engine::Component, public IMessageHandle {
public:
    std::vector<engine::Handle<engine::GameObject>> bottomRegions;
    void OnEnable() override;
    void OnDisable() override;
    void Handle(const Message& message) override;
    void OnClickMenuBtn();
    void OnClickCaptureBtn() {}

private:
    void LayOut(bool banner);
    MessageSubscription subscription_;
};

// The main screen's label "done/total" over the current level's tasks.
class DecorationBtn : public engine::Component {
public:
    engine::Handle<engine::ui::Text> label;
    std::string clickSound = "sfx_button_click";
    void OnEnable() override;
    void OnClick();
};

// The day of the year (1..366) of a date.
int DayOfYear(int year, int month, int day);

void RegisterMainMenuComponents();

}  // namespace game
