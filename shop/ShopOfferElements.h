#pragma once
// The shop's offers paid with the game's own currencies or with rewarded videos: daily supplies
// (free, for coins, for a video or 10 gems, and the piggy bank whose price climbs), advert offers
// of coins, gems or an item with an amount drawn in advance, boxes whose price rises with every
// box bought, and the fixed gems-for-coins pack.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "records/ContentIds.h"

#include <string>

namespace engine::ui {
class Image;
class Text;
class Button;
}  // namespace engine::ui

namespace game {

class ShopPanelController;

namespace offers {
inline constexpr const char* kPiggyItem = content::kPiggyBank;
inline constexpr int kPiggyStep = 100;
inline constexpr int kPiggyLastId = 10;
inline constexpr int kSupplyGemCost = 10;
inline constexpr int kBoxStep = 15;
inline constexpr const char* kRewardValueSuffix = "reward_value";
// Day of the year (1..366) of a time stamp (seconds since 2000-01-01, local wall clock).
int DayOfYear(double stamp);
int TodayDayOfYear();
// The piggy bank's price for a piggy step (a step below 1 counts as 1, above 10 as 10).
int PiggyPrice(int piggyID);
}  // namespace offers

// A daily supply: one item claimed once a local day, under its key (also its advert placement).
class DailyOfferElement : public engine::Component {
public:
    std::string adsName;
    std::string itemId;
    engine::Handle<engine::GameObject> claimBtn, disableBtn, gemBtn;
    engine::Handle<engine::ui::Text> countDownText;
    engine::Handle<engine::ui::Text> piggyCostTxt, piggyCostTxtDisable;
    std::string rewardPanelTemplate = "RewardPanel";
    bool isAdsReward = false;
    int coinCost = 0;  // the coin supply's price (the piggy bank has its own)
    std::string amountLeft = "{0} left";

    // Not claimed today: the integer under the key (default -1) is not today's day of the year.
    static bool IsOfferActive(const std::string& key);

    void SetUpData();
    // The claim itself, also the end of every paid claim. False when it was claimed today already.
    bool OnClickFreeBtn();
    void OnClickCoinBtn(int cost);
    void OnClickCoin() { OnClickCoinBtn(coinCost); }
    void ClickWatchAd();
    void OnBtnGemClick();
    void OnClickInfoBtn();

    void Start() override;

private:
    bool Grant(bool countMission);
    void ShowClaimable();
    engine::Routine DelayedClaim();
    bool pending_ = false;  // a paid claim waits for its grant: a second press pays nothing
};

// An advert offer of coins, gems or an item, with its amount drawn before the video.
class GemCoinShopElement : public engine::Component {
public:
    int rewardValueMin = 1, rewardValueMax = 2;  // the maximum is excluded
    std::string adsName;
    std::string itemId = "Coin";  // "Coin", "Gem" or an item id
    engine::Handle<engine::GameObject> watchAdsBtn, waitBtn, freeQuotaObject;
    engine::Handle<engine::ui::Image> iconWatchAdsBtn;
    engine::Handle<engine::ui::Text> countDownText, rewardValueText, freeQuotaLeft;
    std::string rewardPanelTemplate = "RewardPanel";

    static bool CanShowAds(const std::string& name);
    bool HasCooldown() const;
    void SetUpData();
    void RewardValueReset();
    // The amount the next video pays (drawn when none is stored or it left the range).
    int StoredValue();
    void ClickWatchAd();
    // The video's reward, 0.15 s after it.
    void OnReward();

    void Start() override;

private:
    engine::Routine CooldownCountdown();
    engine::Routine MidnightRoutine();
    bool countdownRunning_ = false;
};

// A box bought with coins; each box of the kind bought before raises the price by 15.
class BoxesShopElement : public engine::Component {
public:
    static constexpr const char* BOX_SHOP_TIMESTAMP = "box_shop_timestamp";
    engine::Handle<engine::ui::Text> costText;
    std::string boxId;
    std::string adsName = "Ad_ShopBox";
    std::string rewardPanelTemplate = "RewardPanel";
    int itemCost = 0;

    int Bought() const;
    int Price() const;
    void SetUpData();
    // False when coins were short (the shop turns to its coin tab).
    bool OnClickPurchaseBtn();
    void Start() override;
};

// A fixed exchange of gems for coins.
class CashPackController : public engine::Component {
public:
    int reward = 0;  // coins
    int cost = 0;    // gems
    engine::Handle<engine::GameObject> icon;
    // False when gems were short (the shop turns to its gem tab).
    bool OnBtnBuyClick();
};

// The board's hourglass offer: closes with "Disappear" and goes 0.5 s later.
class HourglassCanvas : public engine::Component {
public:
    void OnHide();
};

void RegisterShopOfferComponents();

}  // namespace game
