/*
 * Decides what an item drops and how many drops it has stored up. The two drop pickers keep a
 * countdown per entry in the item's record: a counter at zero forces its entry, otherwise a
 * weighted roll picks, and the counters then move on. The two charge setters turn whole elapsed
 * periods into charges and advance the time stamp by just those periods, so a part period still
 * counts next time. All of them change the record they are given, and the time stamps and recharge
 * periods must share one unit.
 */
#include "board/DropRules.h"

#include "board/BoardRandom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {

// std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand. "
// +12" gives 12 and "-3" gives -3; text without a number, or one too large for int, gives 0, which
// the pickers read as a counter that is due.
int CounterValue(const KeyValue& kv) {
    int v = 0;
    const char* b = kv.Value.data();
    const char* e = b + kv.Value.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc()) return 0;
    (void)p;
    return v;
}

namespace {

// The start value of the last start entry with that key (what a picked counter returns to).
int StartOfKey(const std::vector<KeyValue>& starts, const std::string& key) {
    int v = 0;
    for (const auto& s : starts)
        if (s.Key == key) v = CounterValue(s);
    return v;
}

void EnsureCounters(std::optional<std::vector<KeyValue>>& counters, const std::vector<KeyValue>& starts) {
    // A missing or differently sized list starts over from the item data. This keeps the counters
    // as long as the start list, which GetItemCanDropID relies on when it uses one index for both.
    if (!counters || counters->size() != starts.size()) counters = starts;
}

// Every counter of the pick goes back to its start; every other one goes down by one.
void CountDown(std::vector<KeyValue>& counters, const std::vector<KeyValue>& starts, const std::string* pick) {
    // With A at 2, B at 1 and B picked with a start of 5, the counters become A = 1 and B = 5. A
    // null pick lowers them all.
    for (auto& c : counters) {
        if (pick && c.Key == *pick) c.Value = std::to_string(StartOfKey(starts, *pick));
        else c.Value = std::to_string(CounterValue(c) - 1);
    }
}

// The first entry whose running total of weights reaches the roll; -1 when none does.
int Roll(const std::vector<KeyValue>& weights) {
    // Weights of 30 and 50 give running totals of 30 and 80: a roll of 30 picks the first entry,
    // 45 the second, and 90 neither.
    const int r = BoardRandom::Range(1, 100);
    int total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        total += CounterValue(weights[i]);
        if (total >= r) return static_cast<int>(i);
    }
    return -1;
}

// Whole periods elapsed; 0 when negative, infinite or undefined.
long long WholePeriods(double now, double stamp, double period) {
    // Written as a negation so that a NaN period is turned down along with zero and negative ones.
    if (!(period > 0)) return 0;
    const double n = std::trunc((now - stamp) / period);
    if (!std::isfinite(n) || n < 0) return 0;
    // Capped before the cast, because converting a double too large for the target type is
    // undefined.
    if (n > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<long long>(n);
}

}  // namespace

std::string GetItemCanDropID(IngameItemData& item, const ItemDataBase& idb) {
    EnsureCounters(item.DropItemPoint, idb.DropItemPoint);
    auto& counters = *item.DropItemPoint;
    std::optional<std::string> pick;
    // The loop runs on after a hit, so the last due counter wins. If starts 5 and 8 with different
    // keys are both at 0, the second is picked and CountDown leaves them at 4 and 8.
    for (size_t i = 0; i < counters.size(); ++i) {
        if (CounterValue(counters[i]) != 0) continue;
        counters[i].Value = std::to_string(CounterValue(idb.DropItemPoint[i]));
        pick = counters[i].Key;
    }
    if (!pick) {
        const int at = Roll(idb.DropItem);
        if (at >= 0) {
            pick = idb.DropItem[static_cast<size_t>(at)].Key;
            // Drops and counters are matched by position, and there may be more drops than
            // counters.
            if (static_cast<size_t>(at) < counters.size())
                counters[static_cast<size_t>(at)].Value =
                    std::to_string(CounterValue(idb.DropItemPoint[static_cast<size_t>(at)]));
        }
    }
    CountDown(counters, idb.DropItemPoint, pick ? &*pick : nullptr);
    if (pick) return *pick;
    // With no counter due and no weight reached, the first entry drops; the result is empty only
    // when the item has no drops at all.
    return idb.DropItem.empty() ? std::string() : idb.DropItem.front().Key;
}

std::string GetItemSubTypeCanDropID(IngameItemData& item, const ItemDataBase& idb) {
    EnsureCounters(item.SubTypeDropPoint, idb.SubTypeDropPoint);
    auto& counters = *item.SubTypeDropPoint;
    std::optional<std::string> pick;
    for (const auto& c : counters)
        if (CounterValue(c) == 0) pick = c.Key;
    if (!pick) {
        const int at = Roll(idb.SubTypeDrop);
        if (at >= 0) pick = idb.SubTypeDrop[static_cast<size_t>(at)].Key;
    }
    CountDown(counters, idb.SubTypeDropPoint, pick ? &*pick : nullptr);
    // Unlike the main drop there is no fallback entry: an empty string means nothing was picked.
    return pick.value_or(std::string());
}

void SetCurrentItemCandrop(IngameItemData& item, const ItemDataBase& idb, double now) {
    const double period = idb.StackRecharge == 0 ? 1.0 : static_cast<double>(idb.StackRecharge);
    const long long n = WholePeriods(now, item.DropItemTimeStamp, period);
    // Gains are capped but the stamp below moves by all n periods, so time beyond a full store is
    // not saved up. With 5 drops per stack, at most 2 stacks, 3 charges and n = 4, the sum is 3 +
    // 10 = 13, cut to 10.
    const long long stacks = std::min<long long>(n, idb.MaxStack);
    long long charges = std::max<long long>(0, item.CurrentItemCandrop + stacks * idb.NumberDropPerStack);
    charges = std::min<long long>(charges, static_cast<long long>(idb.NumberDropPerStack) * idb.MaxStack);
    item.CurrentItemCandrop = static_cast<int>(charges);
    item.DropItemTimeStamp += static_cast<double>(n) * period;
    item.Stack = item.CurrentItemCandrop != 0 ? 1 : 0;
}

void SetCurrentSubTypeItemCandrop(IngameItemData& item, const ItemDataBase& idb, double now) {
    // A recharge of 0 yields no periods here, while SetCurrentItemCandrop treats it as a period of
    // 1.
    const long long n = WholePeriods(now, item.SubTypeDropTimeStamp, idb.SubTypeRecharge);
    const long long cap = static_cast<long long>(idb.DropPerStackSubType) * idb.MaxStackSubType;
    item.CurrentSubTypeItemCandrop =
        static_cast<int>(std::min<long long>(item.CurrentSubTypeItemCandrop + n * idb.DropPerStackSubType, cap));
    item.StackSubType = static_cast<int>(n);
    item.SubTypeDropTimeStamp += static_cast<double>(idb.SubTypeRecharge) * static_cast<double>(n);
}

void ShiftClocksAfterInventory(IngameItemData& item, double now) {
    // Moving the stamps by the stored time keeps the clocks still while the item is in the
    // inventory. A stamp of 100, stored at 130 and taken out at 200, becomes 170, so 30 units have
    // elapsed both before and after. Stamps of 0 are left as they are.
    const double stored = now - item.InInventoryTimeStamp;
    if (item.DropItemTimeStamp != 0) item.DropItemTimeStamp += stored;
    if (item.SubTypeDropTimeStamp != 0) item.SubTypeDropTimeStamp += stored;
}

// Uses up the caller's list: each call removes the id it returns, so repeated calls hand out
// DropIDs in order. The first entry with the root decides, and once it is empty a later entry with
// the same root is not tried.
std::string GetInitItemID(std::vector<InitItemIDs>& list, const std::string& rootId) {
    for (auto& entry : list) {
        if (entry.ItemIDRoots != rootId) continue;
        if (entry.DropIDs.empty()) return "";
        // Copied out before the erase, which destroys the front element.
        std::string id = entry.DropIDs.front();
        entry.DropIDs.erase(entry.DropIDs.begin());
        return id;
    }
    return "";
}

}  // namespace game
