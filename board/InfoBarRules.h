#pragma once
// What the info bar under the board shows for the selected item: texts, which buttons are up and
// their prices. A pure function of the record, its database record and the player's state, so every
// case is a row of a table; the bar component only copies the result onto its widgets.
#include "records/IngameItemData.h"
#include "records/ContentIds.h"
#include "records/ItemDataBase.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

namespace infobar {
inline constexpr const char* kAdRecharge = "Ad_ItemRecharge";
inline constexpr const char* kAdBubble = "Ad_Bubble";
inline constexpr const char* kAdLuckyBubble = "Ad_Luckygift_Bubble";
inline constexpr const char* kTutorialBubble = content::kTutDoubleBubble;
inline constexpr const char* kTutorialRecharge = content::kTutRecharge;
inline constexpr const char* kFreeRechargeItem = content::kBreadOven4;
inline constexpr const char* kNoSpeedUpItem = content::kBrickOven;
inline constexpr int kLuckyBubblePrice = 10;
inline constexpr double kBubbleSeconds = 60;
}  // namespace infobar

// ---- Prices (integer gems, truncated toward zero, at least 1) ----
int BubbleUnlockCost(const ItemDataBase& idb);
// Remaining seconds of a period of `duration` seconds that started at `stamp`.
double RemainingSeconds(double now, double stamp, int duration);
// max(1, trunc(remaining * speedUpCost / duration)).
int SpeedUpPrice(double remaining, int speedUpCost, int duration);
// The speed-up price of the record's running clock: an unlocking chest or oven and an empty timed
// generator use the tap clock, an empty auto-dropper its own; none when nothing can be sped up.
std::optional<int> SpeedUpCostOf(const IngameItemData& r, const ItemDataBase& idb, double now);

// Which clock a speed-up would finish.
enum class SpeedUpKind { None, UnlockingChest, UnlockingOven, EmptyGenerator, EmptyAutoDropper };
SpeedUpKind SpeedUpKindOf(const IngameItemData& r, const ItemDataBase& idb);

// Sell state: 0 sellable; 2 the chain is below its threshold; 3 past it; 4 the item is the highest
// level reached (and the threshold is not 1). A family without a chain row counts as threshold 1.
int SellState(const ItemDataBase& idb, int highestLevel, std::optional<int> levelThreshold);

struct InfoBarInput {
    const IngameItemData* record = nullptr;  // none: the introduction shows
    const ItemDataBase* idb = nullptr;
    double now = 0;
    int playerLevel = 1;
    int gems = 0;
    int highestLevel = 0;                  // of the record's family
    std::optional<int> levelThreshold;     // the family's "Info_Max_Level" row, when it has one
    bool tutorialBubbleDone = false;
    bool tutorialRechargeDone = false;
    bool anotherChestUnlocking = false;    // the record's `CurrentUnlockChest` is not empty
    // The bar's own test: the placement has views left in its quota and a video is ready.
    std::function<bool(const std::string&)> canShowAds;
    std::function<bool(const std::string&)> hasCooldown;
    // Localised text of a key, with the caller's fallback.
    std::function<std::string(const std::string& key, const std::string& fallback)> text;
};

struct InfoBarButtons {
    bool infoDetail = false;      // the chain panel
    bool sell = false, sell2 = false, undo = false;
    bool speedUp = false;         // speed up or recharge with gems
    bool unlock = false;          // a bubble with gems
    bool openChest = false;
    bool rechargeAds = false;     // recharge with a video
    bool unlockBubbleAds = false; // a bubble with a video
    bool remove = false;
    bool luckyGem = false, luckyAds = false;
    bool useType4 = false;
    bool operator==(const InfoBarButtons&) const = default;
};

struct InfoBarContents {
    bool introduction = false, itemBlock = false, soldBlock = false, nameShown = false;
    std::string name, description;
    InfoBarButtons buttons;
    std::string sellPrice;          // on both sell buttons
    std::string speedUpCost, speedUpTitle, rechargeTime;
    std::string unlockCost, unlockCountdown, bubbleAdsCountdown;
    std::string openTime;
    std::string luckyCountdown, luckyCost;
    int Cost = 0;        // gems of the speed-up button
    int UnlockCost = 0;  // gems of the bubble buttons
    bool isDoingTut = false;
    int sellState = -1;  // -1 when the record's status gives none
    bool markRechargeTutorialDone = false;  // the free "4_2_4" price was shown: mark and show the tutorial
    std::vector<std::string> adsShown;      // placements whose "ads_show" is logged by this build
};

// The bar for one record (algorithm of the bar's rebuild).
InfoBarContents ComputeInfoBar(const InfoBarInput& in);
// The per-second refresh of a shown bar: prices, countdowns and the lucky buttons.
void TickInfoBar(const InfoBarInput& in, InfoBarContents& bar);

// The "sold" state after a sale: every button off, the sold block and the undo button up.
void ShowSold(InfoBarContents& bar, bool undoAllowed);

}  // namespace game
