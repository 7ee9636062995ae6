/*
 * Turns one board record, its database row and the player's state into the contents of the info
 * bar: texts, raised buttons and prices. ComputeInfoBar starts from an empty result, branches on
 * the item's status, hands the plain case to BuildNone, and applies the level gates for selling
 * and speeding up last. Several helpers write into the same InfoBarContents, so order matters:
 * SpeedUpAlone and RechargeAdsAlone wipe buttons raised before them. TickInfoBar later refreshes
 * an existing result, and no item state is kept between calls.
 */
#include "board/InfoBarRules.h"

#include "foundation/ToolHelper.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace infobar;

// Integer division drops the remainder and the floor keeps the price at 1 or more: a Cost of 260
// gives 10, a Cost of 20 gives 0 and so 1.
int BubbleUnlockCost(const ItemDataBase& idb) { return std::max(1, idb.Cost / 25); }

// Not clamped, so it goes negative once the period is over: a stamp of 100 and a duration of 60
// leave 30 at time 130 and -10 at time 170.
double RemainingSeconds(double now, double stamp, int duration) { return duration - (now - stamp); }

int SpeedUpPrice(double remaining, int speedUpCost, int duration) {
    // A finished clock or a zero duration costs the minimum of 1, which also keeps the division
    // below from dividing by zero. The negated test catches NaN too, which a plain remaining <= 0
    // would let through.
    if (duration <= 0 || !(remaining > 0)) return 1;
    const double raw = std::trunc(remaining * speedUpCost / duration);
    // The cap comes before the cast, because converting a double outside the int range is
    // undefined. For example, 90 seconds left of 120 at a cost of 10 give 7.5, cut to 7.
    return std::max(1, static_cast<int>(std::min(raw, 1e9)));
}

SpeedUpKind SpeedUpKindOf(const IngameItemData& r, const ItemDataBase& idb) {
    if (r.ITEM_STATUS != ITEM_STATUS::NONE) return SpeedUpKind::None;
    if (idb.ItemType == 6 && r.UnlockStart == 1) return SpeedUpKind::UnlockingChest;
    if (idb.ItemType == 9 && r.UnlockStart == 1) return SpeedUpKind::UnlockingOven;
    // The tests run in order, so an item that is both an empty generator and an empty auto-dropper
    // counts as EmptyGenerator, and its tap clock is the one priced.
    if (idb.ItemType == 2 && r.CurrentItemCandrop <= 0) return SpeedUpKind::EmptyGenerator;
    if (idb.SubType == 1 && r.CurrentSubTypeItemCandrop <= 0) return SpeedUpKind::EmptyAutoDropper;
    return SpeedUpKind::None;
}

std::optional<int> SpeedUpCostOf(const IngameItemData& r, const ItemDataBase& idb, double now) {
    switch (SpeedUpKindOf(r, idb)) {
        case SpeedUpKind::UnlockingChest:
        case SpeedUpKind::UnlockingOven:
        case SpeedUpKind::EmptyGenerator:
            return SpeedUpPrice(RemainingSeconds(now, r.DropItemTimeStamp, idb.StackRecharge), idb.SpeedUpCost,
                                idb.StackRecharge);
        case SpeedUpKind::EmptyAutoDropper:
            return SpeedUpPrice(RemainingSeconds(now, r.SubTypeDropTimeStamp, idb.SubTypeRecharge), idb.SpeedUpCost,
                                idb.SubTypeRecharge);
        case SpeedUpKind::None: break;
    }
    return std::nullopt;
}

// A non-zero price overrides 2 and 3 but not 4. With a threshold of 5 and no price, a highest
// level of 3 gives 2; a highest level of 6 gives 4 for the level 6 item and 3 for a level 4 one.
// With a price, the 2 and the 3 become 0.
int SellState(const ItemDataBase& idb, int highestLevel, std::optional<int> levelThreshold) {
    const int t = levelThreshold.value_or(1);
    int s = 0;
    if (highestLevel < t) s = 2;
    else s = (highestLevel == idb.ItemLevel && t != 1) ? 4 : 3;
    return (idb.SellPrice != 0 && s != 4) ? 0 : s;
}

namespace {

std::string Text(const InfoBarInput& in, const std::string& key, const std::string& fallback) {
    return in.text ? in.text(key, fallback) : fallback;
}

// The fallback texts of the bar's keys.
std::string Key(const InfoBarInput& in, const char* key) {
    static const std::vector<std::pair<std::string, std::string>> fallbacks = {
        {"txt_info_cowebb", "Caught in a cobweb."},
        {"txt_info_cowebb_can_merge", "Merge a matching item into it to free it."},
        {"txt_info_bubble", "Open the bubble before it bursts."},
        {"txt_info_can_drop", "Tap it to get items."},
        {"txt_info_recharge", "Recharging."},
        {"txt_info_open_1_chest", "Another chest is opening: only one opens at a time."},
        {"txt_info_can_merge", "Merge two to make the next level."},
        {"txt_info_cannot_merge", "This is the top of its chain."},
        {"txt_Recharge", "Recharge"},
        {"txt_Speed_Up", "Speed up"},
        {"txt_info_level", "Level:"},
        {"txt_info_chest_opens_in", "Once started, it opens in {0}."},
    };
    std::string fb;
    for (const auto& [k, v] : fallbacks)
        if (k == key) fb = v;
    return Text(in, key, fb);
}

// The description is built from pieces that each end in a space, some of them empty: one space
// between words, none at either end.
std::string TidySpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A space is dropped at the start or after another space. Only the space character is
        // collapsed; line breaks in a localised text pass through.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool CanShowAds(const InfoBarInput& in, const std::string& placement) {
    return in.canShowAds && in.canShowAds(placement);
}
bool HasCooldown(const InfoBarInput& in, const std::string& placement) {
    return in.hasCooldown && in.hasCooldown(placement);
}

// Every button but infoDetail goes down, including sell and useType4 set earlier in the same
// build. Raise a button after this call, or it is lost.
void HideActionButtons(InfoBarButtons& b) {
    const bool info = b.infoDetail;
    b = InfoBarButtons{};
    b.infoDetail = info;
}

// The speed-up (or the recharge video) button shown alone among the action buttons.
void SpeedUpAlone(InfoBarContents& bar, const InfoBarInput& in) {
    HideActionButtons(bar.buttons);
    bar.buttons.speedUp = true;
    const double remaining = RemainingSeconds(in.now, in.record->DropItemTimeStamp, in.idb->StackRecharge);
    if (remaining > 0) bar.rechargeTime = ToolHelper::GetTextTime(remaining, false);
    if (in.record->ID == kNoSpeedUpItem) bar.buttons.speedUp = false;
}
void RechargeAdsAlone(InfoBarContents& bar) {
    HideActionButtons(bar.buttons);
    bar.buttons.rechargeAds = true;
}

void SetUpBtnNoAds(InfoBarContents& bar, const InfoBarInput& in, const std::string& placement) {
    if (placement == kAdRecharge) {
        bar.buttons.rechargeAds = false;
        SpeedUpAlone(bar, in);
    } else if (placement == kAdBubble) {
        bar.buttons.unlockBubbleAds = false;
        bar.buttons.unlock = true;
    }
}

void SetupBtnAds(InfoBarContents& bar, const InfoBarInput& in, const std::string& placement) {
    // The tutorial test comes first: until the recharge tutorial is done, no video is offered for
    // either placement.
    if (!in.tutorialRechargeDone) {
        SpeedUpAlone(bar, in);
        return;
    }
    if (!CanShowAds(in, placement) || HasCooldown(in, placement)) {
        SetUpBtnNoAds(bar, in, placement);
        return;
    }
    if (placement == kAdRecharge) {
        // The video goes to players who cannot pay: at level 4 with 5 gems, a Cost of 8 raises
        // rechargeAds and a Cost of 5 goes to SpeedUpAlone. bar.Cost must therefore be set before
        // the call.
        if (in.playerLevel > 3 && in.gems < bar.Cost) RechargeAdsAlone(bar);
        else SpeedUpAlone(bar, in);
    } else if (placement == kAdBubble) {
        if (in.playerLevel > 3) bar.buttons.unlockBubbleAds = true;
        else SpeedUpAlone(bar, in);
    }
    bar.adsShown.push_back(placement);
}

std::string BubbleCountdown(const InfoBarInput& in) {
    return ToolHelper::GetTextTime(kBubbleSeconds - (in.now - in.record->BubbleTimeStamp), true);
}

// Selling is settled first, since a running clock takes the sell button away again. The clock
// branches need ITEM_STATUS to be NONE, or SpeedUpCostOf has no price to give.
void BuildNone(InfoBarContents& bar, const InfoBarInput& in, std::string& d) {
    const IngameItemData& r = *in.record;
    const ItemDataBase& idb = *in.idb;
    auto& b = bar.buttons;
    b.useType4 = idb.ItemType == 4;
    bar.sellState = SellState(idb, in.highestLevel, in.levelThreshold);
    if (bar.sellState == 0 && idb.ItemType != 10) {
        b.sell = true;
        // Built in two steps: g++ 12 warns falsely (-Wrestrict) on a literal plus a string here.
        bar.sellPrice = std::to_string(idb.SellPrice);
        bar.sellPrice.insert(0, 1, '+');
    }
    const bool charged = r.CurrentItemCandrop > 0;
    const int t = idb.ItemType;
    if ((t == 2 || t == 3 || t == 5 || t == 6 || t == 7) && charged) d += Key(in, "txt_info_can_drop") + " ";
    if (t == 2 && !charged) d += Key(in, "txt_info_recharge") + " ";

    const auto unlocking = [&] {
        bar.Cost = *SpeedUpCostOf(r, idb, in.now);
        bar.speedUpCost = std::to_string(bar.Cost);
        bar.speedUpTitle =
            ToolHelper::GetTextTime(RemainingSeconds(in.now, r.DropItemTimeStamp, idb.StackRecharge), true);
        SpeedUpAlone(bar, in);
    };
    if (t == 6) {
        if (r.UnlockStart == 1) unlocking();
        else if (r.UnlockStart == 0) {
            // Assigned rather than appended: the notice replaces the item's own description, and
            // only the chain line below is added to it.
            if (in.anotherChestUnlocking) d = Key(in, "txt_info_open_1_chest") + " ";
            else {
                b.openChest = true;
                bar.openTime = std::to_string(idb.StackRecharge / 60) + "m";
                // The player learns how long the chest takes before starting it.
                std::string opens = Key(in, "txt_info_chest_opens_in");
                if (const auto at = opens.find("{0}"); at != std::string::npos)
                    opens.replace(at, 3, bar.openTime);
                d += opens + " ";
            }
        }
    }
    if (t == 9 && r.UnlockStart == 1) unlocking();
    if (t == 2 && !charged) {
        b.sell = false;
        bar.Cost = *SpeedUpCostOf(r, idb, in.now);
        bar.speedUpCost = std::to_string(bar.Cost);
        bar.speedUpTitle = Key(in, "txt_Recharge");
        SetupBtnAds(bar, in, kAdRecharge);
    }
    if (idb.SubType == 1 && r.CurrentSubTypeItemCandrop <= 0) {
        b.sell = false;
        // Priced straight from the auto-drop clock, since SpeedUpCostOf would answer with the tap
        // clock for an item that is also an empty generator. In that case the values here replace
        // those set above.
        bar.Cost = SpeedUpPrice(RemainingSeconds(in.now, r.SubTypeDropTimeStamp, idb.SubTypeRecharge),
                                idb.SpeedUpCost, idb.SubTypeRecharge);
        bar.speedUpCost = std::to_string(bar.Cost);
        bar.speedUpTitle = Key(in, "txt_Speed_Up");
        SetupBtnAds(bar, in, kAdRecharge);
    }
    if (!idb.IsChainEnd()) d += Key(in, "txt_info_can_merge") + " ";
    else d += Key(in, "txt_info_cannot_merge");
}

}  // namespace

InfoBarContents ComputeInfoBar(const InfoBarInput& in) {
    InfoBarContents bar;
    auto& b = bar.buttons;
    const IngameItemData* r = in.record;
    b.infoDetail = r && r->ITEM_STATUS != ITEM_STATUS::COBWEBBED;
    if (!r || !in.idb) {
        b.infoDetail = false;
        bar.itemBlock = true;
        bar.introduction = true;
        return bar;
    }
    const ItemDataBase& idb = *in.idb;
    bar.nameShown = true;
    bar.itemBlock = true;
    const int u = in.highestLevel;
    bar.name = Text(in, "name_" + r->ID, r->ID);
    // The level reads once the family has more than one, even before a second is discovered.
    if (u > 1 || idb.ItemLevel > 1 || !idb.IsChainEnd())
        bar.name += " <color=#BC9072>(" + Key(in, "txt_info_level") + " " + std::to_string(idb.ItemLevel) + ")</color>";
    std::string d = Text(in, "des_" + r->ID, "") + " ";

    if (r->ITEM_STATUS == ITEM_STATUS::COBWEBBED) {
        d += Key(in, "txt_info_cowebb") + " " + Key(in, "txt_info_cowebb_can_merge") + " ";
    } else if (r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE && r->ID == itemid::kLuckyBubble) {
        b.infoDetail = false;
        b.luckyAds = CanShowAds(in, kAdLuckyBubble);
        if (b.luckyAds) bar.adsShown.push_back(kAdLuckyBubble);
        bar.luckyCountdown = BubbleCountdown(in);
        b.luckyGem = true;
        bar.UnlockCost = kLuckyBubblePrice;
        bar.luckyCost = std::to_string(kLuckyBubblePrice);
    } else if (r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
        b.unlock = true;
        bar.UnlockCost = BubbleUnlockCost(idb);
        if (in.tutorialBubbleDone) {
            bar.unlockCost = std::to_string(bar.UnlockCost);
        } else {
            bar.UnlockCost = 0;
            bar.unlockCost = "Free";
            bar.isDoingTut = true;
        }
        d += Key(in, "txt_info_bubble") + " ";
        bar.unlockCountdown = BubbleCountdown(in);
        bar.bubbleAdsCountdown = bar.unlockCountdown;
        if (in.tutorialBubbleDone) {
            // Only cheap bubbles get a video offer: a Cost of 224 unlocks for 8 and qualifies, 225
            // gives 9 and does not. SetupBtnAds may wipe the unlock button on the way, so the next
            // line raises it again.
            if (bar.UnlockCost <= 8) SetupBtnAds(bar, in, kAdBubble);
            b.unlock = true;
        }
    } else {
        BuildNone(bar, in, d);
    }
    bar.description = TidySpaces(d);

    // Sell placement: only above level 4; items that are no source use the second button.
    if (b.sell) {
        if (in.playerLevel <= 4) b.sell = false;
        else if (idb.ItemType != 2 && idb.ItemType != 3 && idb.ItemType != 5) {
            b.sell = false;
            b.sell2 = true;
        }
    }
    // A sellState of 3 is left only when the item has no sell price, and cobwebs and bubbles keep
    // -1. This runs ahead of the gate below, so an item whose speed-up button is about to be
    // withdrawn does not get a remove button instead.
    if (!b.sell && !b.sell2 && in.playerLevel > 4 && bar.sellState == 3 && r->ITEM_STATUS == ITEM_STATUS::NONE) {
        const int t = idb.ItemType;
        if (t != 4 && t != 6 && t != 7 && t != 9 && t != 10 && !b.speedUp && !b.rechargeAds) b.remove = true;
    }
    // Speed-up gating by level and the recharge tutorial.
    if (b.speedUp) {
        // Levels up to 3 get no speed-up. Above that, with the tutorial still open, one item gets
        // it at price 0 and the rest lose it. The caller must act on markRechargeTutorialDone, as
        // nothing is saved here.
        if (in.playerLevel <= 3) b.speedUp = false;
        else if (!in.tutorialRechargeDone) {
            if (r->ID == kFreeRechargeItem) {
                bar.Cost = 0;
                bar.speedUpCost = "Free";
                bar.markRechargeTutorialDone = true;
                bar.isDoingTut = true;
            } else {
                b.speedUp = false;
            }
        }
    }
    return bar;
}

void TickInfoBar(const InfoBarInput& in, InfoBarContents& bar) {
    if (!in.record || !in.idb) return;
    const IngameItemData& r = *in.record;
    const ItemDataBase& idb = *in.idb;
    if (bar.buttons.speedUp) {
        const double remaining = RemainingSeconds(in.now, r.DropItemTimeStamp, idb.StackRecharge);
        if (remaining > 0) bar.rechargeTime = ToolHelper::GetTextTime(remaining, false);
    }
    const SpeedUpKind kind = SpeedUpKindOf(r, idb);
    if (kind == SpeedUpKind::UnlockingChest || kind == SpeedUpKind::UnlockingOven) {
        bar.Cost = *SpeedUpCostOf(r, idb, in.now);
        bar.speedUpCost = std::to_string(bar.Cost);
        bar.speedUpTitle =
            ToolHelper::GetTextTime(RemainingSeconds(in.now, r.DropItemTimeStamp, idb.StackRecharge), true);
    }
    if (idb.ItemType == 2 && r.CurrentItemCandrop <= 0 && r.ITEM_STATUS == ITEM_STATUS::NONE) {
        // During the tutorial the price stays at Free instead of being replaced by the computed
        // one.
        if (bar.isDoingTut) return;
        bar.Cost = *SpeedUpCostOf(r, idb, in.now);
        bar.speedUpCost = std::to_string(bar.Cost);
    }
    if (r.ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
        const std::string text = BubbleCountdown(in);
        if (r.ID == itemid::kLuckyBubble) {
            bar.buttons.unlock = false;
            bar.luckyCountdown = text;
            // Asked again on each tick, as the quota and a ready video can change while the bubble
            // is shown. adsShown is not extended here.
            bar.buttons.luckyAds = CanShowAds(in, kAdLuckyBubble);
            bar.buttons.luckyGem = true;
        } else {
            bar.bubbleAdsCountdown = text;
            bar.unlockCountdown = text;
        }
    }
}

// Changes flags only: name, description and prices keep their old values. With undoAllowed false,
// the sold block still shows, without its button.
void ShowSold(InfoBarContents& bar, bool undoAllowed) {
    bar.buttons = InfoBarButtons{};
    bar.buttons.undo = undoAllowed;
    bar.soldBlock = true;
    bar.introduction = false;
    bar.itemBlock = false;
    bar.nameShown = false;
}

}  // namespace game
