#pragma once
// The energy panel: 100 energy for gems at a price that doubles with each such purchase of the day
// (10, 20, 40, 80, then 160), the very first one free with a tutorial, 20 energy for a rewarded
// video, one store energy pack and the small starter or progress pack. Closed without a purchase
// it may lead on to the relax corner, the active pack or the shop.
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <array>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

class BuyEnergyController : public engine::Component {
public:
    static constexpr const char* kTemplate = "EnergyPanel";
    static constexpr const char* kPlacement = "Ad_EnergyItem";
    static constexpr int kEnergyPerBuy = 100;
    static constexpr int kEnergyPerVideo = 20;
    static constexpr int kFirstPrice = 10;
    static constexpr int kLastPrice = 160;
    static constexpr int kDailyMission = 6;
    static constexpr int kFirstLeadOnLevel = 5;
    static constexpr double kCloseSeconds = 0.5;
    static constexpr const char* kFirstBuyEnergyFlag = "FirstBuyEnergy";  // the first opening was the free one

    engine::Handle<engine::GameObject> FreeBtn, GemBtn;
    engine::Handle<engine::ui::Text> txtGem, countDownText, freeQuotaLeft;
    engine::Handle<engine::GameObject> watchAdsBtn, waitBtn;
    std::string adsName = kPlacement;
    std::string rewardPanelTemplate = "RewardPanel";
    std::string FirstBuyEnergyTutorialTemplate = "FirstBuyEnergyTutorial";
    std::vector<engine::Handle<engine::GameObject>> energyPacks;  // each named by its product id
    engine::Handle<engine::GameObject> miniPack;
    int cost = kFirstPrice;
    bool actionAfterClose = false;
    bool isClickOpenShop = false;
    bool isTutorial = false;

    // The gem price of the day's next 100 energy; clamped, so any count gives at most 160.
    static int GemCost(int boughtToday);
    // "HH:MM:SS" of a number of seconds (hours not wrapped).
    static std::string CountdownText(int seconds);
    // Which of the store energy packs shows: the first of the first three not bought today, else the fourth.
    static int PackToShow(const std::array<bool, 3>& boughtToday);

    enum class LeadOn { None, RelaxCorner, ActivePack, Shop };
    struct CloseState {
        bool actionAfterClose = false;
        int level = 0;
        bool isTutorial = false;
        bool isClickOpenShop = false;
        bool packActive = false;       // a starter-pack hub exists and a starter or progress pack is active
        bool shopCoolingDown = false;  // DataController::isShopPopUpCoolDown()
    };
    // Where closing leads on.
    static LeadOn LeadOnAfterClose(const CloseState& s);

    // Opens a panel (its follow-up on close armed, as every opener asks); null without a template.
    static BuyEnergyController* Open();
    // The open panel (not one that is closing), or null.
    static BuyEnergyController* Find();

    void SetUpData();
    void OnBtnFree();
    void OnBtngemClick();
    void ClickWatchAd();
    void OnEarnReward();
    void OnUserClosedAds() {}
    void OnBuyIapComplete();
    void SetActionAfterClose() { actionAfterClose = true; }
    void SetNoActionAfterClose() { actionAfterClose = false; }
    void OnHide();
    bool IsClosing() const { return closing_; }

    void Start() override;

private:
    void GiveEnergy(bool paid);
    void ShowPacks();
    engine::Routine CountDown();
    engine::Routine AdReward();
    bool closing_ = false;
    bool rewarding_ = false;
};

// The first free energy's tutorial: a hand over the free button; the tap takes it.
class FirstBuyEnergyTutorial : public engine::Component {
public:
    void OnClickFree();
};

void RegisterBuyEnergyComponents();

}  // namespace game
