/*
 * Checks the game's content texts one by one and against each other, and gathers the findings in
 * one report. CheckContent is the main entry: it loads and checks the item database, which runs
 * the order validator inside it, and then PackChecker reads the other texts through the same
 * source function. PackChecker's steps share lookup tables that earlier steps fill, so their order
 * matters. A text that fails to load becomes an error line and the run goes on without it.
 * RemoteTextFault repeats the run with one text swapped, and the functions at the end compare
 * content with pictures and language texts.
 */
#include "foundation/ContentValidator.h"

#include "records/DoubleBubbleConfig.h"
#include "records/IngameItemData.h"
#include "records/ItemId.h"
#include "records/InitItemIDs.h"
#include "records/ItemAmountTables.h"
#include "records/ItemType8Config.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/Text.h"
#include "records/Collectible.h"
#include "records/JsonCodec.h"
#include "records/TestIdCollection.h"
#include "records/LiveopsConfig.h"
#include "records/DailyMissionsData.h"
#include "records/FreeGift.h"
#include "records/PlayerLevelData.h"
#include "records/DecorationState.h"
#include "records/Pack.h"
#include "records/PlayerClassifyData.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace game {

// ---------------------------------------------------------------------------------------------
// Report and sources
// ---------------------------------------------------------------------------------------------

void ValidationReport::Info(std::string text) {
    // Logging comes before the move in all three methods, because the text is emptied into the
    // line list right after.
    if (log_) engine::Log().info("{}", text);
    lines_.push_back({ValidationLine::Kind::Info, std::move(text)});
}

void ValidationReport::Warning(std::string text) {
    if (log_) engine::Log().warn("{}", text);
    lines_.push_back({ValidationLine::Kind::Warning, std::move(text)});
}

void ValidationReport::Error(std::string text) {
    if (log_) engine::Log().error("{}", text);
    lines_.push_back({ValidationLine::Kind::Error, std::move(text)});
    // The counter is raised here alone among the three kinds, so an error pushed into the list by
    // another route would be missing from it.
    ++errors_;
}

// Matches on a part of the text and on error lines only; a warning with the same words does not
// count.
bool ValidationReport::HasError(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const ValidationLine& l) {
        return l.kind == ValidationLine::Kind::Error && l.text.find(fragment) != std::string::npos;
    });
}

// One line of output per entry in the order they were added. Info lines get no prefix, so a line
// without "error: " or "warning: " is plain information.
std::string ValidationReport::Text() const {
    std::string out;
    for (const auto& l : lines_) {
        if (l.kind == ValidationLine::Kind::Error) out += "error: ";
        if (l.kind == ValidationLine::Kind::Warning) out += "warning: ";
        out += l.text;
        out += '\n';
    }
    return out;
}

ContentSource BuiltInContent() {
    return [](const std::string& name) { return engine::Assets::LoadText(name); };
}

// The folder is captured by value, so the returned function stays usable after the caller's string
// is gone.
ContentSource FolderContent(const std::string& folder) {
    return [folder](const std::string& name) -> std::optional<std::string> {
        // An empty name or one containing ".." is answered like a text that does not exist, and
        // the loader then reports it as missing.
        if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
        return engine::Files::ReadAll(std::filesystem::path(folder) / name);
    };
}

namespace {

// Turns a named text into a record and makes a failure visible: an absent text and one that does
// not parse each add one error, and both give an empty optional. Callers therefore just skip their
// checks on an empty result and need not report it again.
template <class T>
std::optional<T> Load(const ContentSource& source, const std::string& name, ValidationReport& report) {
    const auto text = source(name);
    if (!text) {
        report.Error("\"" + name + "\" is missing");
        return std::nullopt;
    }
    try {
        return FromJsonText<T>(*text, name);
    } catch (const std::exception& e) {
        // The parser was given the text's name, so the exception message is passed on without
        // adding it here.
        report.Error(e.what());
        return std::nullopt;
    }
}

// Parses without reporting anything. The order validator also loads the same texts through Load,
// which does report, so an error here would appear twice.
std::optional<Json> LoadJson(const ContentSource& source, const std::string& name) {
    const auto text = source(name);
    if (!text) return std::nullopt;
    try {
        return ParseJsonText(*text, name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

using engine::text::Split;

std::optional<int> ToInt(const std::string& text) {
    try {
        return keyvalue::ParseInt(text, "Value");
    } catch (const KeyValueFormatError&) {
        return std::nullopt;
    }
}

// These three keys stand for balances rather than items, so they are not looked up in the item
// database.
bool IsCurrencyKey(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

// Puts exactly one separating space in when the note lacks it: "MergeID " and "Reward" both end up
// one space away from the rest, and an empty note adds nothing.
std::string Joined(const std::string& note, const std::string& rest) {
    if (note.empty() || note.back() == ' ') return note + rest;
    return note + " " + rest;
}

// The member of a raw record is absent or null.
bool Absent(const Json& record, const char* member) {
    const auto it = record.find(member);
    return it == record.end() || it->is_null();
}

// Both pointers name the validator constructed last and are null when that one is gone. They own
// nothing.
CheckValidItemdatabase* gItemValidator = nullptr;
CheckValidTask* gTaskValidator = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Item-database validator
// ---------------------------------------------------------------------------------------------

CheckValidItemdatabase::CheckValidItemdatabase() { gItemValidator = this; }
// The comparison matters when two validators overlap: destroying the older one must not clear the
// pointer of the newer. Destroying the newer one leaves null and does not bring the older one
// back.
CheckValidItemdatabase::~CheckValidItemdatabase() {
    if (gItemValidator == this) gItemValidator = nullptr;
}
CheckValidItemdatabase* CheckValidItemdatabase::Instance() { return gItemValidator; }

// A linear search over the loaded records. With a list left empty by a failed load it answers
// false for each id, so lookups then report errors on top of the load error.
bool CheckValidItemdatabase::HasItem(const std::string& id) const {
    return std::any_of(ItemDataBases.begin(), ItemDataBases.end(), [&](const ItemDataBase& r) { return r.ID == id; });
}

// The one place where an unknown id becomes an error; PackChecker's Item goes through it too. The
// place is added in brackets when given, as in "MergeID Invalid ItemID X (item Y)".
void CheckValidItemdatabase::CheckItemID(const std::string& id, const std::string& note, const std::string& where,
                                         ValidationReport& report) const {
    if (HasItem(id)) return;
    report.Error(Joined(note, "Invalid ItemID " + id) + (where.empty() ? "" : " (" + where + ")"));
}

// Fills ItemDataBases first, because HasItem and through it the order validator at the end search
// that list. The records also stay in this object for PackChecker, which points into them.
void CheckValidItemdatabase::Check(const ContentSource& source, ValidationReport& report) {
    ItemDataBases = Load<std::vector<ItemDataBase>>(source, "Item_Data", report).value_or(std::vector<ItemDataBase>{});
    for (const auto& r : ItemDataBases) {
        const std::string where = "item " + r.ID;
        // The last item of a chain has nothing to merge into, so its MergeID is not looked up.
        if (!r.IsChainEnd()) CheckItemID(r.MergeID, "MergeID ", where, report);
        if (!r.DropItem.empty()) {
            long long total = 0;  // wide enough for any number of int weights' worth of sums
            bool numeric = true;
            for (const auto& e : r.DropItem) {
                CheckItemID(e.Key, "DropItem ", where, report);
                // Each drop must have an entry with the same key in DropItemPoint. This loop
                // compares keys regardless of position; PackChecker later compares the two lists
                // position by position.
                if (r.DropItemPoint.empty()) {
                    report.Error("Invalid NO DropItemPoint ItemID " + r.ID);
                } else if (std::none_of(r.DropItemPoint.begin(), r.DropItemPoint.end(),
                                        [&](const KeyValue& p) { return p.Key == e.Key; })) {
                    report.Error("Invalid " + r.ID + " DropItemPoint NOT CONTAIN ItemID " + e.Key);
                }
                // A value that is not a number adds 0 and clears the flag, so 60, 40 and "x" are
                // still reported although the sum is 100.
                const auto weight = ToInt(e.Value);
                if (!weight) numeric = false;
                total += weight.value_or(0);
            }
            // The values of DropItem are percent shares of one draw: 70 and 30 pass, 70 and 20
            // give 90 and are reported.
            if (!numeric || total != 100) report.Error("Invalid " + r.ID + " DropItemPoint Total");
        }
        // The opposite direction of the loop above: a key that stands only in DropItemPoint is
        // looked up here.
        for (const auto& p : r.DropItemPoint) CheckItemID(p.Key, "DropItemPoint ", where, report);
        // The second drop list gets the same lookups as the first. Its sum is not tested here but
        // in PackChecker's CheckItems.
        for (const auto& e : r.SubTypeDrop) {
            CheckItemID(e.Key, "SubTypeDrop ", where, report);
            if (r.SubTypeDropPoint.empty()) {
                report.Error("Invalid NO DropItemPoint ItemID " + r.ID);
            } else if (std::none_of(r.SubTypeDropPoint.begin(), r.SubTypeDropPoint.end(),
                                    [&](const KeyValue& p) { return p.Key == e.Key; })) {
                report.Error("Invalid " + r.ID + " SubTypeDropPoint NOT CONTAIN ItemID " + e.Key);
            }
        }
        for (const auto& p : r.SubTypeDropPoint) CheckItemID(p.Key, "SubTypeDropPoint ", where, report);
        // kVanish is a marker in place of an id and names no item, so it is left out of the
        // lookup, as an empty value is.
        if (!r.DropItemLastID.empty() && r.DropItemLastID != itemid::kVanish)
            CheckItemID(r.DropItemLastID, "DropItemLastID ", where, report);
    }
    report.Info("Passs Check ItemDataBase");
    // A local object, so CheckValidTask::Instance() points to it for the length of this check and
    // is null afterwards.
    CheckValidTask tasks;
    tasks.CheckData(source, *this, report);
}

// ---------------------------------------------------------------------------------------------
// Order validator
// ---------------------------------------------------------------------------------------------

CheckValidTask::CheckValidTask() { gTaskValidator = this; }
// Same rule as for the item validator: only the current instance may clear the pointer.
CheckValidTask::~CheckValidTask() {
    if (gTaskValidator == this) gTaskValidator = nullptr;
}
CheckValidTask* CheckValidTask::Instance() { return gTaskValidator; }

// Checks main orders first and daily ones second. Both passes walk the parsed records and the raw
// JSON side by side by index, the records for the ids and the raw values for whether a list was
// written at all.
void CheckValidTask::CheckData(const ContentSource& source, const CheckValidItemdatabase& items,
                               ValidationReport& report) {
    // The raw texts tell an absent list from an empty one; the records cannot.
    const Json rawTasks = LoadJson(source, "task_data").value_or(Json::array());
    auto parsed = Load<std::vector<GameTask>>(source, "task_data", report);
    if (parsed) ListGameTasks.insert(ListGameTasks.end(), parsed->begin(), parsed->end());
    // The test of parsed is in the loop condition, so a text that failed to load gives no rounds
    // and no dereference.
    for (size_t i = 0; parsed && i < parsed->size(); ++i) {
        const GameTask& t = (*parsed)[i];
        // The conditional yields a temporary, which the const reference keeps alive for the round.
        // When no raw record matches the index, the empty object makes both lists count as absent.
        const Json& raw = rawTasks.is_array() && i < rawTasks.size() ? rawTasks[i] : Json::object();
        const std::string where = "order " + t.TaskID;
        // A list that is absent or null is an error of its own, while an empty one passes here.
        // Whether an order may have no needs is decided in CheckOrdersAndLevels.
        if (Absent(raw, "CompleteCondition")) {
            report.Error("Error CompleteCondition NULL " + t.TaskID);
        } else {
            for (const auto& c : t.CompleteCondition)
                items.CheckItemID(c.Key, "CheckValidTask CompleteCondition ItemID", where, report);
        }
        if (Absent(raw, "Rewards")) {
            report.Error("Error Reward NULL " + t.TaskID);
        } else {
            // Currency keys get no exception here, so a main order paying "Coin" is reported as an
            // invalid item id.
            for (const auto& r : t.Rewards) items.CheckItemID(r.Key, "CheckValidTask Reward ItemID", where, report);
        }
    }
    report.Info("Pass CheckValidTask ");

    const Json rawDaily = LoadJson(source, "DailyTask").value_or(Json::array());
    // A failed load is reported and leaves an empty list, which makes the loop below do nothing.
    ListDailyGameTask = Load<std::vector<DailyGameTask>>(source, "DailyTask", report).value_or(std::vector<DailyGameTask>{});
    for (size_t i = 0; i < ListDailyGameTask.size(); ++i) {
        const GameTask& t = ListDailyGameTask[i].GameTask;
        // A daily record wraps its order in a "GameTask" member, so the raw side has to step in
        // one level too. A record without that member falls back to an empty object and both lists
        // are reported.
        const Json rawTask =
            rawDaily.is_array() && i < rawDaily.size() && rawDaily[i].is_object() && rawDaily[i].contains("GameTask")
                ? rawDaily[i]["GameTask"]
                : Json::object();
        const std::string where = "daily order " + t.TaskID;
        if (Absent(rawTask, "CompleteCondition")) {
            report.Error("Error DailyTask CompleteCondition NULL " + t.TaskID);
        } else {
            for (const auto& c : t.CompleteCondition)
                items.CheckItemID(c.Key, "CheckValidTask DailyTask CompleteCondition ItemID", where, report);
        }
        if (Absent(rawTask, "Rewards")) {
            report.Error("Error DailyTask Reward NULL " + t.TaskID);
        } else {
            // Daily orders may pay in "Coin", which is no item; other keys must be item ids.
            for (const auto& r : t.Rewards)
                if (r.Key != "Coin") items.CheckItemID(r.Key, "CheckValidTask DailyTask Reward ItemID", where, report);
        }
    }
    report.Info("Pass CheckValidTask DailyTask");
}

// ---------------------------------------------------------------------------------------------
// Cross-checks of the whole pack
// ---------------------------------------------------------------------------------------------

namespace {


// Items the screens and tutorials name that the code reaches without a constant of its own (merge
// results of tutorial steps, the top token levels, the shop's daily supply); the ids the code
// hard-wires are checked through content::kAll.
const char* const kNamedItems[] = {"1_1_1", "1_1_2", "205_7_1", "2001_4_5", "2002_4_5", "2003_4_5", "2004_4_5",
                                   "5001_4_5", "210_4_6"};

// Ad placements the game's code names.
const char* const kNamedPlacements[] = {"Ad_EnergyItem", "remove_interstitial", "Ad_ShopBox", "Ad_ShopRefresh",
                                        "Ad_Relax", "Ad_Luckygift_Map", "Ad_FreeGift", "freeGift", "Ad_Gem",
                                        "Ad_ItemRecharge", "Ad_Bubble", "Ad_Luckygift_Bubble", "MilestoneX2",
                                        "LevelUpx2", "Ad_EnergyChest", "Ad_EnergyChest_2_22"};

// Used for order ids as well, since they have the same form of three numbers joined by "_".
std::optional<itemid::Parts> ParseItemId(const std::string& id) { return itemid::Parse(id); }

// Runs the cross-checks over one loaded pack. It keeps references to the source, the item
// validator and the report and owns none of them, so they must outlive it. The maps and sets are
// filled during Run and are meant for a single run.
class PackChecker {
public:
    PackChecker(const ContentSource& source, const CheckValidItemdatabase& items, ValidationReport& report,
                std::span<const content::NamedId> named)
        : source_(source), items_(items), report_(report), named_(named) {
        // Points into the validator's vector, so that vector must not change while the checker is
        // in use. If an id occurs twice, the later record wins here, and CheckItems reports the
        // duplicate.
        for (const auto& r : items.ItemDataBases) byId_[r.ID] = &r;
    }

    // The order is a dependency chain. CheckItems fills families_ for the chain, bubble and
    // named-id checks; CheckOrdersAndLevels fills furniture_, orders_ and levels_ for the named-id
    // and daily checks; CheckLevelReach fills bands_ for CheckShopBands. A step moved ahead of the
    // one it relies on would find empty tables, and several checks take an empty table as a failed
    // load and stay silent.
    void Run() {
        CheckItems();
        CheckChains();
        CheckRecipes();
        CheckBubbles();
        CheckBoards();
        CheckOrdersAndLevels();
        CheckNamedIds();
        CheckDaily();
        CheckMilestonesAndDiscovery();
        CheckGiftsAndShop();
        CheckClasses();
        CheckLiveops();
        CheckSmallTexts();
        CheckReachable();
        CheckLevelReach();
        CheckShopBands();
        CheckMembers();
    }

private:
    // Loads with errors going to the report, for the step in which a text is first examined. Steps
    // that look at the same text again use LoadQuiet, so one broken text does not give the same
    // line many times.
    template <class T>
    std::optional<T> Read(const std::string& name) {
        return Load<T>(source_, name, report_);
    }

    void Item(const std::string& id, const std::string& note, const std::string& where) {
        items_.CheckItemID(id, note, where, report_);
    }

    // A reward or count entry: the key names an item (or, where allowed, a currency) and the value
    // is a positive whole number.
    void Reward(const KeyValue& kv, bool currencyAllowed, const std::string& where) {
        // The kind of key decides both the lookup and the upper bound. A currency where none is
        // allowed is reported and still has its count and bound checked, so one entry can give
        // several errors.
        const bool currency = IsCurrencyKey(kv.Key);
        if (currency) {
            if (!currencyAllowed) report_.Error(where + ": reward \"" + kv.Key + "\" must be an item id here");
        } else {
            Item(kv.Key, "Reward", where);
        }
        // Count handles values that are not numbers, zero and negative ones; the lines below only
        // look at the upper end, and a value equal to the bound passes.
        Count(kv, where);
        // A slip of the pen (an extra zero, a price typed as a count) would hand out a fortune.
        const auto n = ToInt(kv.Value);
        const int bound = currency ? kMaxCurrencyReward : kMaxRewardUnits;
        if (n && *n > bound)
            report_.Error(where + ": reward " + kv.Value + " of " + kv.Key + " is above the bound of " + std::to_string(bound));
    }

    // "0", "-3" and "abc" all fail: the first two are numbers that are not positive, the last does
    // not convert.
    void Count(const KeyValue& kv, const std::string& where) {
        const auto n = ToInt(kv.Value);
        if (!n || *n <= 0) report_.Error(where + ": count \"" + kv.Value + "\" of " + kv.Key + " is not a positive number");
    }

    // Checks what a single item record says about itself, then its link to the next level. Lookups
    // of drop ids were already made by the item validator and are not repeated here.
    void CheckItems() {
        std::set<std::string> seen;
        std::set<int> families;
        for (const auto& r : items_.ItemDataBases) {
            const std::string where = "item " + r.ID;
            // insert reports through its second value whether the id was new, so the second and
            // later records with one id are named.
            if (!seen.insert(r.ID).second) report_.Error(where + ": defined twice");
            families.insert(r.ItemTypeID);
            // The three numbers are stored twice, once in the id and once as members. Other code
            // may use either form, so they have to agree.
            const auto id = ParseItemId(r.ID);
            if (!id) {
                report_.Error(where + ": an item id is three numbers joined by \"_\"");
            } else if (id->ItemTypeID != r.ItemTypeID || id->ItemType != r.ItemType || id->ItemLevel != r.ItemLevel) {
                report_.Error(where + ": ItemTypeID, ItemType and ItemLevel differ from the id");
            }
            if (r.ItemType < 1 || r.ItemType > 10) report_.Error(where + ": ItemType must be 1 to 10");
            if (r.ItemLevel < 1) report_.Error(where + ": ItemLevel starts at 1");
            if (r.BoardConfig < -1 || r.BoardConfig > 1) report_.Error(where + ": BoardConfig must be -1, 0 or 1");
            // A record that says it can drop needs both something to drop and at least one charge;
            // the two are reported separately.
            if (r.CanDropItem() && r.DropItem.empty()) report_.Error(where + ": a dropper without DropItem");
            if (r.CanDropItem() && r.MaxItemCanDrop() <= 0) report_.Error(where + ": a dropper without charges");
            if (r.DropItem.size() != r.DropItemPoint.size())
                report_.Error(where + ": DropItem and DropItemPoint differ in length");
            // Bounded by the shorter list because a difference in length, reported above, does not
            // stop this comparison. Drops A, B with points B, A give two errors, one per position.
            for (size_t i = 0; i < r.DropItem.size() && i < r.DropItemPoint.size(); ++i)
                if (r.DropItem[i].Key != r.DropItemPoint[i].Key)
                    report_.Error(where + ": DropItemPoint is not in the order of DropItem");
            if (!r.SubTypeDrop.empty()) {
                long long total = 0;
                // A value that is no number counts as -1000, which pushes the sum away from 100:
                // 60, 40 and "x" give -900 and are reported.
                for (const auto& e : r.SubTypeDrop) total += ToInt(e.Value).value_or(-1000);
                if (total != 100) report_.Error("Invalid " + r.ID + " SubTypeDrop Total");
                if (r.MaxSubTypeCanDrop() <= 0 || r.SubTypeRecharge <= 0)
                    report_.Error(where + ": an auto-dropper without stacks, charges or recharge time");
            }
            if (r.SubType == 1 && r.SubTypeDrop.empty()) report_.Error(where + ": SubType 1 without SubTypeDrop");
            if ((r.ItemType == 6 || r.ItemType == 9) && r.StackRecharge <= 0)
                report_.Error(where + ": a chest or oven needs its unlock time in StackRecharge");
            // A consumable beyond its family's amount table would be worth nothing, or index past it.
            if (const auto* table = amounts_.ForFamily(r.ItemTypeID); table && !amounts_.Amount(r.ItemTypeID, r.ItemLevel))
                report_.Error(where + ": level beyond the amount table of its family (" +
                              std::to_string(table->size()) + " levels)");
            // Only a warning: the amount exists and is 0, so the item works but gives nothing.
            if (r.ItemType == 4 && amounts_.ForFamily(r.ItemTypeID) && amounts_.Amount(r.ItemTypeID, r.ItemLevel) == 0)
                report_.Warning(where + ": worth 0 by its family's amount table");
            // A MergeID that names no item was reported by the item validator, so a failed find is
            // passed over. Otherwise the target must be of the same family and exactly one level
            // up: level 3 must lead to 4, not 5. The sum is made in long long so that the highest
            // int level cannot overflow.
            if (!r.IsChainEnd()) {
                const auto next = byId_.find(r.MergeID);
                if (next != byId_.end() &&
                    (next->second->ItemTypeID != r.ItemTypeID || next->second->ItemLevel != static_cast<long long>(r.ItemLevel) + 1))
                    report_.Error(where + ": MergeID " + r.MergeID + " is not the next level of the same family");
            }
        }
        // No place is given, so the message ends after the id without brackets.
        for (const char* id : kNamedItems) Item(id, "Named by the game:", "");
        // Kept for later steps, which use it to tell whether a family number has any item.
        families_ = families;
    }

    // Compares the chain table with the item database in both directions: ids in a row must exist
    // and belong to the row's family, and each family that has items must have a row.
    void CheckChains() {
        const auto rows = Read<std::vector<KeyValueMaxLevel>>("Info_Max_Level");
        if (!rows) return;
        std::set<int> covered;
        for (const auto& row : *rows) {
            const auto family = ToInt(row.Key);
            if (!family) {
                report_.Error("Info_Max_Level: row key \"" + row.Key + "\" is not a number");
                // Without a family number there is nothing to compare the ids with, so the rest of
                // the row is skipped.
                continue;
            }
            covered.insert(*family);
            const std::string where = "chain row " + row.Key;
            // Starts below the lowest valid level and then follows the row. Levels 1, 2, 2 report
            // the third id, because equal levels fail as well as falling ones.
            int lastLevel = 0;
            for (const auto& id : Split(row.Value, ',')) {
                Item(id, "Info_Max_Level Value", where);
                const auto it = byId_.find(id);
                // An unknown id was reported by the line above; it is skipped and leaves lastLevel
                // as it was.
                if (it == byId_.end()) continue;
                if (it->second->ItemTypeID != *family) report_.Error(where + ": " + id + " is of another family");
                if (it->second->ItemLevel <= lastLevel) report_.Error(where + ": ids are not lowest level first");
                lastLevel = it->second->ItemLevel;
            }
            // Source can hold entries that are not item ids. Those without a "_" are not looked
            // up.
            for (const auto& s : Split(row.Source, ','))
                if (s.find('_') != std::string::npos) Item(s, "Info_Max_Level Source", where);
        }
        // Families come from the item records, so adding a new family without a row here is
        // reported.
        for (int f : families_)
            if (!covered.count(f)) report_.Error("Info_Max_Level: no row for family " + std::to_string(f));
    }

    // Checks the recipes of type 8 containers, first from the recipe side and then from the item
    // side, so that neither a recipe without its container nor a container without recipes goes
    // unnoticed.
    void CheckRecipes() {
        const auto recipes = Read<std::vector<ItemType8Config>>("Item_Type_8_Data");
        if (!recipes) return;
        for (const auto& c : *recipes) {
            const std::string where = "recipe " + c.ItemID;
            Item(c.ItemID, "Item_Type_8_Data ItemID", where);
            const auto it = byId_.find(c.ItemID);
            if (it != byId_.end() && it->second->ItemType != 8) report_.Error(where + ": not an item of type 8");
            // The slot list is optional, and an absent one is accepted.
            if (c.Slot1)
                for (const auto& s : *c.Slot1) Item(s, "Item_Type_8_Data Slot1", where);
            for (const auto& r : c.Receipts) {
                Item(r.Target, "Item_Type_8_Data Target", where);
                // An empty source list has to be caught here, because the reach checks treat "all
                // sources available" as true for it and would count the target as makeable.
                if (r.Source.empty() || r.Source.size() > 3) report_.Error(where + ": a receipt takes 1 to 3 sources");
                for (const auto& s : r.Source) Item(s, "Item_Type_8_Data Source", where);
            }
        }
        // The reverse direction: a type 8 item with no recipe entry is reported even though
        // nothing in the recipe text mentions it.
        for (const auto& r : items_.ItemDataBases)
            if (r.ItemType == 8 &&
                std::none_of(recipes->begin(), recipes->end(), [&](const ItemType8Config& c) { return c.ItemID == r.ID; }))
                report_.Error("item " + r.ID + ": a recipe container without an Item_Type_8_Data entry");
    }

    // Checks the sizes and ids of the bubble settings. BasePercent, PerLevel and Max have minimum
    // lengths, so longer lists pass, while ItemPackMilestone must have exactly five values.
    void CheckBubbles() {
        const auto cfg = Read<DoubleBubbleConfig>("Double_Bubble_Config");
        if (!cfg) return;
        if (cfg->BasePercent.size() < 4) report_.Error("Double_Bubble_Config: BasePercent needs 4 entries");
        if (cfg->PerLevel.size() < 2 || cfg->Max.size() < 2)
            report_.Error("Double_Bubble_Config: PerLevel and Max need 2 entries");
        // The sorted test accepts equal neighbours: 1, 3, 3, 7, 9 passes and 1, 5, 3, 7, 9 does
        // not.
        if (cfg->ItemPackMilestone.size() != 5 ||
            !std::is_sorted(cfg->ItemPackMilestone.begin(), cfg->ItemPackMilestone.end()))
            report_.Error("Double_Bubble_Config: ItemPackMilestone needs 5 ascending bounds");
        for (const auto& id : cfg->NoneDropBubble) Item(id, "Double_Bubble_Config NoneDropBubble", "");
        for (const auto& kv : cfg->LinkedItemTypeID) {
            // Key and value are both family numbers, so the same test is made for each side. It
            // relies on families_ from CheckItems.
            for (const auto& side : {kv.Key, kv.Value}) {
                const auto f = ToInt(side);
                if (!f || !families_.count(*f))
                    report_.Error("Double_Bubble_Config: LinkedItemTypeID names no family \"" + side + "\"");
            }
        }
    }

    // Checks one start layout for the board with the given number. The text is fetched a second
    // time as plain text because one rule concerns what is written in the file, which the parsed
    // records would no longer show.
    void CheckBoard(const std::string& name, int board) {
        const auto text = source_(name);
        const auto list = Read<std::vector<IngameItemData>>(name);
        if (!list) return;
        if (list->empty()) report_.Error(name + ": a start layout must not be empty");
        // A plain search for the word in the text; where it stands does not matter.
        if (text && text->find("InstanceID") != std::string::npos)
            report_.Error(name + ": leave InstanceID out, every new player gets fresh ones");
        std::set<int> cells;
        for (const auto& it : *list) {
            const std::string where = name + " " + it.Point.ToString();
            Item(it.ID, name, where);
            // Skips the remaining tests for this entry, since a point outside the board has no
            // cell of its own and its array index could equal that of a real cell.
            if (it.Point.X < 0 || it.Point.X >= Point::MaxX || it.Point.Y < 0 || it.Point.Y >= Point::MaxY) {
                report_.Error(where + ": outside the board");
                continue;
            }
            if (!cells.insert(it.Point.ToArrayIndex()).second) report_.Error(where + ": two items on one cell");
            // The status is an enumeration read from a number, so it is turned back into an int to
            // test the range.
            const int s = static_cast<int>(it.ITEM_STATUS);
            if (s < 0 || s > 4) report_.Error(where + ": ITEM_STATUS must be 0 to 4");
            const auto rec = byId_.find(it.ID);
            // An item with BoardConfig -1 may lie on either board; 0 and 1 must match the board
            // this layout is for.
            if (rec != byId_.end() && rec->second->BoardConfig != -1 && rec->second->BoardConfig != board)
                report_.Error(where + ": " + it.ID + " belongs to board " + std::to_string(rec->second->BoardConfig));
        }
    }

    // The second argument is the number items use in BoardConfig, so the two layouts must keep 0
    // and 1.
    void CheckBoards() {
        CheckBoard("First_Board_Data", 0);
        CheckBoard("First_Board_Data1", 1);
        const auto drops = Read<std::vector<InitItemIDs>>("First_Drops_Data");
        if (!drops) return;
        for (const auto& d : *drops) {
            const std::string where = "first drops " + d.ItemIDRoots;
            // Roots are not stored in the item records. They are derived from each id, and one
            // match is enough for the entry to be valid.
            const bool rootExists = std::any_of(items_.ItemDataBases.begin(), items_.ItemDataBases.end(), [&](const ItemDataBase& r) {
                return itemid::Root(r.ID) == d.ItemIDRoots;
            });
            if (!rootExists) report_.Error(where + ": no item has this chain root");
            for (const auto& id : d.DropIDs) Item(id, "First_Drops_Data", where);
        }
    }

    // "r_id" or "r_id_skin" naming furniture of decoration_data in restaurant r.
    void Furniture(const std::string& text, bool skinRequired, const std::string& where) {
        // Takes text such as "2_205_1" apart: restaurant 2, furniture 205, skin 1. The skin part
        // may be left out unless the caller requires it. furniture_ must be filled before this is
        // called, or each name would be reported as unknown.
        const auto parts = Split(text, '_');
        if (parts.size() != 2 && parts.size() != 3) {
            report_.Error(where + ": FunitureID \"" + text + "\" is not restaurant_furniture[_skin]");
            return;
        }
        if (skinRequired && parts.size() != 3) report_.Error(where + ": FunitureID \"" + text + "\" names no skin");
        const auto r = ToInt(parts[0]), id = ToInt(parts[1]);
        if (!r || !id) {
            report_.Error(where + ": FunitureID \"" + text + "\" is not numeric");
            return;
        }
        // From here on the furniture is known, and the later tests can use its number of prices.
        const auto deco = furniture_.find(*id);
        if (deco == furniture_.end()) {
            report_.Error(where + ": FunitureID \"" + text + "\" names unknown furniture " + parts[1]);
            return;
        }
        // The hundreds of a furniture id are its restaurant: 205 / 100 is 2, so "2_205" fits and
        // "3_205" is reported.
        if (*id / 100 != *r) report_.Error(where + ": furniture " + parts[1] + " is not in restaurant " + parts[0]);
        if (parts.size() == 3) {
            const auto skin = ToInt(parts[2]);
            // The stored size counts price entries including index 0, which is not accepted as a
            // named skin. With four prices the valid skins are 1, 2 and 3.
            if (!skin || *skin < 1 || *skin >= static_cast<int>(deco->second))
                report_.Error(where + ": FunitureID \"" + text + "\" names a skin the furniture does not have");
        }
    }

    // Reads decorations, orders and levels together because each refers to the others. Decorations
    // come first, since the furniture names in orders and levels are checked against them. The
    // tables stay in the object for CheckNamedIds and CheckDaily.
    void CheckOrdersAndLevels() {
        const auto decorations = Read<DecorationCollection>("decoration_data");
        if (decorations) {
            for (const auto& d : decorations->decorationsCollection) {
                // Tested before the assignment below, which would otherwise create the entry and
                // hide that it was there already.
                if (furniture_.count(d.id)) report_.Error("decoration_data: furniture " + std::to_string(d.id) + " twice");
                furniture_[d.id] = d.skinPrices.size();
                const std::string where = "decoration_data: furniture " + std::to_string(d.id);
                // Entry 0 does not count as a skin, so a list with one price offers nothing to
                // choose.
                if (d.skinPrices.size() < 2) report_.Error(where + " has no skin");
                for (size_t i = 0; i < d.skinPrices.size(); ++i)
                    if (d.skinPrices[i] < 0 || d.skinPrices[i] > kMaxSkinPrice)
                        report_.Error(where + ": skin " + std::to_string(i) + " costs " + std::to_string(d.skinPrices[i]) +
                                      ", outside 0.." + std::to_string(kMaxSkinPrice));
                // Lists that are too short were reported above, so this looks only at those with a
                // skin. One price above 0 is enough.
                if (d.skinPrices.size() >= 2 &&
                    std::none_of(d.skinPrices.begin(), d.skinPrices.end(), [](int p) { return p > 0; }))
                    report_.Error(where + ": no skin has a price, there is nothing to buy");
            }
            std::set<int> restaurants;
            // The restaurant is taken from the id in the same way as in Furniture, by dividing by
            // 100.
            for (const auto& [id, n] : furniture_) restaurants.insert(id / 100);
            for (int r = 1; r <= 3; ++r)
                if (!restaurants.count(r)) report_.Error("decoration_data: no furniture in restaurant " + std::to_string(r));
        }
        const auto tasks = Read<std::vector<GameTask>>("task_data");
        const auto levels = Read<std::vector<PlayerLevelData>>("Level_Data");
        // Holds pointers into the loaded order list, which lives to the end of this function. For
        // a duplicate id the first order stays in the map.
        std::map<std::string, const GameTask*> byTask;
        if (tasks) {
            for (const auto& t : *tasks) {
                const std::string where = "order " + t.TaskID;
                if (!byTask.emplace(t.TaskID, &t).second) report_.Error(where + ": defined twice");
                orders_.insert(t.TaskID);
                const auto id = ParseItemId(t.TaskID);
                if (!id) report_.Error(where + ": an order id is three numbers joined by \"_\"");
                // More than three needs is an error for any order, while having none is accepted
                // for orders that are gated by level.
                if (t.CompleteCondition.size() > 3) report_.Error(where + ": at most three needs");
                if (t.CompleteCondition.empty() && !t.IsLevelGated()) report_.Error(where + ": an order without needs");
                for (const auto& c : t.CompleteCondition) Count(c, where);
                for (const auto& r : t.Rewards) Reward(r, false, where);
                // Without loaded decorations each name would be unknown, so the check is left out;
                // the load error already tells the cause.
                if (!t.FunitureID.empty() && decorations) Furniture(t.FunitureID, true, where);
                if (t.BoardConfig < -1 || t.BoardConfig > 1) report_.Error(where + ": BoardConfig must be -1, 0 or 1");
                // An order bound to one board may not need an item bound to the other. -1 on
                // either side means no binding and passes.
                for (const auto& c : t.CompleteCondition) {
                    const auto it = byId_.find(c.Key);
                    if (it != byId_.end() && t.BoardConfig != -1 && it->second->BoardConfig != -1 &&
                        it->second->BoardConfig != t.BoardConfig)
                        report_.Error(where + ": needs " + c.Key + " of the other board");
                }
                for (const auto& u : t.UnlockRequirements) {
                    // byTask holds only the orders read so far, so an order required before it is
                    // defined is searched for in the full list as well.
                    if (u.Key == "1" && !byTask.count(u.Value) &&
                        std::none_of(tasks->begin(), tasks->end(), [&](const GameTask& o) { return o.TaskID == u.Value; }))
                        report_.Error(where + ": requires unknown order " + u.Value);
                    // Key "1" asks for an order id and key "2" for a level number; requirements
                    // with other keys are not tested here.
                    if (u.Key == "2" && !ToInt(u.Value)) report_.Error(where + ": required level \"" + u.Value + "\"");
                }
            }
        }
        if (!levels) return;
        std::set<std::string> required;
        std::map<int, int> furnitureLevel;  // a level-up resets its furniture's skins, bought ones too
        // Wide because it is set to a level plus one, which could pass the range of int.
        long long expected = 1;
        for (const auto& l : *levels) {
            const std::string where = "level " + std::to_string(l.Level);
            levels_.insert(l.Level);
            if (l.Level != expected) report_.Error(where + ": levels must run 1, 2, 3... (expected " + std::to_string(expected) + ")");
            // Taken from the level just read and not counted on, so one gap gives one error: 1, 2,
            // 4, 5 reports 4 and then accepts 5.
            expected = static_cast<long long>(l.Level) + 1;
            if (l.Level == 1 && (!l.TaskRequire || l.TaskRequire->empty())) report_.Error(where + ": level 1 needs orders");
            if (l.TaskRequire) {
                for (const auto& id : *l.TaskRequire) {
                    // An order belongs to one level at most. The set runs across all levels, so it
                    // also finds an id listed twice in one level.
                    if (!required.insert(id).second) report_.Error(where + ": order " + id + " required by two levels");
                    // Skipped when the orders did not load, since each id would look unknown then.
                    if (tasks && !byTask.count(id)) report_.Error(where + ": requires unknown order " + id);
                }
            }
            if (l.Rewards)
                for (const auto& r : *l.Rewards) Reward(r, false, where);
            if (l.FunitureID.empty()) {
                report_.Error(where + ": no FunitureID");
            } else if (decorations) {
                Furniture(l.FunitureID, false, where);
            }
            // Cuts the middle number out of the name. For "2_205_1" the first "_" is at 1 and the
            // next at 5, so 3 characters from position 2 give 205. With "2_205" there is no second
            // "_", and the very large length takes the rest of the text.
            if (const size_t a = l.FunitureID.find('_'); a != std::string::npos)
                if (const auto id = ToInt(l.FunitureID.substr(a + 1, l.FunitureID.find('_', a + 1) - a - 1))) {
                    // emplace keeps the first level that names the furniture, so the message for a
                    // later one can say which level has it.
                    const auto [it, first] = furnitureLevel.emplace(*id, l.Level);
                    if (!first)
                        report_.Error(where + ": furniture " + std::to_string(*id) + " is already unlocked by level " +
                                      std::to_string(it->second));
                }
        }
        if (levels->size() < 12) report_.Error("Level_Data: fewer than 12 levels");
        // Needs the full set of required ids, so it has to follow the loop over the levels. An
        // order left out is only worth a warning.
        if (tasks)
            for (const auto& t : *tasks)
                if (!required.count(t.TaskID)) report_.Warning("order " + t.TaskID + " is required by no level");
    }

    // Every content id the code hard-wires names content of this pack; a missing one is a feature
    // that silently never happens. Keys are the player's own flags and are not looked up.
    void CheckNamedIds() {
        // Walks the ids given by the caller and looks up each in the table for its kind. A table
        // that is empty is taken as a text that failed to load, which has its own error, and is
        // not searched.
        for (const content::NamedId& n : named_) {
            const std::string text(n.text);
            // Ids are given as text or as a number. An empty text means the number is the id, and
            // it is shown without quotes.
            const std::string where = "named by the game: " + std::string(n.name) + " " +
                                      (text.empty() ? std::to_string(n.number) : "\"" + text + "\"");
            switch (n.kind) {
                case content::Kind::Item:
                    if (!byId_.empty() && !byId_.count(text)) report_.Error(where + ": no item of Item_Data has this ID");
                    break;
                case content::Kind::ItemFamily:
                    if (!families_.empty() && !families_.count(n.number))
                        report_.Error(where + ": no item of Item_Data has this ItemTypeID");
                    break;
                case content::Kind::FurnitureSpot:
                case content::Kind::FurnitureSkin:
                    // The two furniture kinds differ in whether a skin must be named, which is
                    // passed on as the second argument.
                    if (!furniture_.empty()) Furniture(text, n.kind == content::Kind::FurnitureSkin, where);
                    break;
                case content::Kind::Furniture:
                    if (!furniture_.empty() && !furniture_.count(n.number))
                        report_.Error(where + ": no furniture of decoration_data has this id");
                    break;
                case content::Kind::Order:
                    if (!orders_.empty() && !orders_.count(text)) report_.Error(where + ": no order of task_data has this TaskID");
                    break;
                case content::Kind::Level:
                    // The level a rule waits for may lie beyond the levels shipped so far: the rule
                    // then never runs, which the makers should see but which breaks nothing.
                    if (!levels_.empty() && !levels_.count(n.number))
                        report_.Warning(where + ": Level_Data has no such level, the rule never runs");
                    break;
                // Listed so that the kind is handled on purpose; there is no content to look it up
                // in.
                case content::Kind::Key: break;
            }
        }
    }

    // Checks the daily records one by one while collecting, per group, the set numbers and opening
    // levels. The rules about whole groups follow after the loop, when both maps are complete.
    // ItemType is the group number here.
    void CheckDaily() {
        const auto daily = Read<std::vector<DailyGameTask>>("DailyTask");
        if (!daily) return;
        std::map<int, std::set<int>> sets, opens;
        std::set<std::string> ids;
        for (const auto& d : *daily) {
            const std::string where = "daily order " + d.GameTask.TaskID;
            if (!ids.insert(d.GameTask.TaskID).second) report_.Error(where + ": defined twice");
            // The strip finds its cards by order id: a daily card with a main order's id would hide one.
            if (orders_.count(d.GameTask.TaskID)) report_.Error(where + ": a main order of task_data has the same id");
            if (!ParseItemId(d.GameTask.TaskID)) report_.Error(where + ": an order id is three numbers joined by \"_\"");
            if (d.SetNo < 1 || d.SetNo > 12) report_.Error(where + ": SetNo must be 1 to 12");
            if (d.TimeLimit <= 0) report_.Error(where + ": TimeLimit must be positive");
            if (d.GameTask.CompleteCondition.empty() || d.GameTask.CompleteCondition.size() > 3)
                report_.Error(where + ": one to three needs");
            for (const auto& c : d.GameTask.CompleteCondition) Count(c, where);
            for (const auto& r : d.GameTask.Rewards) {
                // Coins are allowed in daily orders but Reward would refuse them, so they get the
                // count test alone, without the upper bound.
                if (r.Key == "Coin") {
                    Count(r, where);
                } else {
                    Reward(r, false, where);
                }
            }
            sets[d.ItemType].insert(d.SetNo);
            opens[d.ItemType].insert(d.LevelUnlock);
        }
        // Each group needs a set with number 1, whatever other sets it has.
        for (const auto& [group, s] : sets)
            if (!s.count(1)) report_.Error("DailyTask: group " + std::to_string(group) + " has no set 1");
        // A finished or timed-out order moves to any record of its group's next set, whatever that
        // record's LevelUnlock: a group whose records open at different levels hands the later ones
        // to players of the earliest.
        for (const auto& [group, levels] : opens)
            if (levels.size() > 1)
                report_.Error("DailyTask: group " + std::to_string(group) + " opens at levels " +
                              std::to_string(*levels.begin()) + " to " + std::to_string(*levels.rbegin()) +
                              "; a set change can reach every record of a group from its first level");
        if (sets.size() < 2) report_.Warning("DailyTask: fewer than two groups");
    }

    // Milestones are checked on their own. The two discovery texts belong together: the level of a
    // listed item decides which reward entry it needs.
    void CheckMilestonesAndDiscovery() {
        if (const auto ms = Read<std::vector<MilestonesData>>("Milestones_Data")) {
            long long expected = 1;
            for (const auto& m : *ms) {
                const std::string where = "milestone " + std::to_string(m.ID);
                if (m.ID != expected) report_.Error(where + ": milestones must run 1, 2, 3...");
                // Follows the id just read, as the level check does, so a single gap is reported
                // once.
                expected = static_cast<long long>(m.ID) + 1;
                for (const auto& r : m.Rewards) Reward(r, false, where);
            }
            if (ms->empty()) report_.Error("Milestones_Data: no milestone");
        }
        const auto list = Read<std::vector<std::string>>("DiscoveryList");
        const auto rewards = Read<std::vector<DiscoveryReward>>("DiscoveryRewards");
        std::set<int> rewardLevels;
        // The reward levels must be complete before the list is checked against them.
        if (rewards)
            for (const auto& r : *rewards) {
                rewardLevels.insert(r.Level);
                for (const auto& kv : r.Rewards) Reward(kv, true, "discovery reward " + std::to_string(r.Level));
            }
        if (list)
            for (const auto& id : *list) {
                Item(id, "DiscoveryList", "");
                const auto it = byId_.find(id);
                // Without loaded rewards the set is empty and each id would be reported, hence the
                // test of rewards. Unknown ids were reported by the line above.
                if (it != byId_.end() && rewards && !rewardLevels.count(it->second->ItemLevel))
                    report_.Error("DiscoveryList: no DiscoveryRewards entry for level " + std::to_string(it->second->ItemLevel) + " of " + id);
            }
    }

    // Shared by the store packs and the relax corner. Ids must be unique inside one text; the same
    // id in both texts is not compared.
    void CheckPacks(const std::string& name, const Packs& packs) {
        std::set<std::string> ids;
        for (const auto& p : packs.packs) {
            const std::string where = name + " pack " + p.PackID;
            if (!ids.insert(p.PackID).second) report_.Error(where + ": defined twice");
            if (p.Items.empty()) report_.Error(where + ": no items");
            for (const auto& kv : p.Items) Reward(kv, true, where);
        }
    }

    // Checks free gifts, shop items, store packs, the relax corner and the progress packs. The
    // store packs are kept until the end because the progress packs refer to them by id.
    void CheckGiftsAndShop() {
        if (const auto gifts = Read<FreeGiftConfig>("free_gift_data")) {
            // Thresholds cut a range into one more part than there are thresholds, and the parts
            // of both lists are added up. Two level and three purchase thresholds give 3 + 4 = 7
            // types, numbered 0 to 6, and each needs at least one gift entry.
            const size_t types = gifts->LevelThresholds.size() + 1 + gifts->IAPThresholds.size() + 1;
            for (size_t t = 0; t < types; ++t)
                if (std::none_of(gifts->FreeGifts.begin(), gifts->FreeGifts.end(),
                                 [&](const FreeGifts& g) { return g.Type == static_cast<int>(t); }))
                    report_.Error("free_gift_data: no gifts of type " + std::to_string(t));
            for (const auto& g : gifts->FreeGifts)
                for (const auto& i : g.Items) {
                    const std::string where = "free gift type " + std::to_string(g.Type);
                    Reward(i.Reward, true, where);
                    if (i.Progress <= 0 || i.Quota <= 0) report_.Error(where + ": Progress and Quota must be positive");
                }
        }
        if (const auto shop = Read<std::vector<ShopItemConfig>>("Shop_Item_Config")) {
            for (const auto& s : *shop) {
                const std::string where = "shop item " + s.ID;
                Item(s.ID, "Shop_Item_Config", where);
                if (s.Cost.empty()) report_.Error(where + ": no cost");
                for (const auto& c : s.Cost) {
                    if (c.Key != "Coin" && c.Key != "Gem") report_.Error(where + ": a cost is \"Coin\" or \"Gem\"");
                    Count(c, where);
                    // Shop costs share the upper bound of skin prices. A value that is no number
                    // was reported by Count and is skipped here.
                    if (const auto n = ToInt(c.Value); n && *n > kMaxSkinPrice)
                        report_.Error(where + ": cost " + c.Value + " is above the bound of " + std::to_string(kMaxSkinPrice));
                }
            }
        }
        const auto iap = Read<Packs>("IAP_Config");
        if (iap) {
            CheckPacks("IAP_Config", *iap);
            // The price rule stands outside CheckPacks because it applies to this text and not to
            // the relax corner.
            for (const auto& p : iap->packs)
                if (!(p.Price > 0 && p.Price <= kMaxStorePrice))
                    report_.Error("IAP_Config pack " + p.PackID + ": price must be above 0 and at most " +
                                  std::to_string(static_cast<int>(kMaxStorePrice)));
        }
        if (const auto relax = Read<Packs>("relax_corner")) {
            CheckPacks("relax_corner", *relax);
            if (relax->packs.size() < 20) report_.Warning("relax_corner: fewer than 20 steps, the daily ad quota of the corner");
        }
        // The key is the level from which a pack is offered and the value a pack id. If the store
        // packs did not load, only the level is checked.
        if (const auto progress = Read<std::vector<KeyValue>>("ProgressPackConfig")) {
            for (const auto& kv : *progress) {
                if (!ToInt(kv.Key)) report_.Error("ProgressPackConfig: start level \"" + kv.Key + "\" is not a number");
                if (iap && !iap->GetPackById(kv.Value)) report_.Error("ProgressPackConfig: " + kv.Value + " is not in IAP_Config");
            }
        }
    }

    // Checks that the settings have one entry per player class and that each class lists the ad
    // placements the code asks for.
    void CheckClasses() {
        const auto data = Read<PlayerClassifyData>("Player_Classify_Data");
        if (!data) return;
        const auto seven = static_cast<size_t>(PlayerClassifyData::kClassCount);
        if (data->adsSettingsCollection.size() != seven)
            report_.Error("Player_Classify_Data: adsSettingsCollection needs 7 entries, one per class");
        if (data->adsFullConditions.size() != seven)
            report_.Error("Player_Classify_Data: adsFullConditions needs 7 entries, one per class");
        // Exactly three values; the sorted test lets equal neighbours pass.
        if (data->moneyThreshold.size() != 3 || !std::is_sorted(data->moneyThreshold.begin(), data->moneyThreshold.end()))
            report_.Error("Player_Classify_Data: moneyThreshold needs 3 rising values");
        if (data->LevelThresholds.size() != 3 || !std::is_sorted(data->LevelThresholds.begin(), data->LevelThresholds.end()))
            report_.Error("Player_Classify_Data: LevelThresholds needs 3 rising values");
        // Goes over the entries that are there, not over the class count, so a list of the wrong
        // length is reported above and still checked without reading past its end.
        for (size_t c = 0; c < data->adsSettingsCollection.size(); ++c) {
            const auto& s = data->adsSettingsCollection[c].adsSettings;
            for (const char* name : kNamedPlacements)
                if (std::none_of(s.begin(), s.end(), [&](const AdsSetting& a) { return a.adsName == name; }))
                    report_.Error("Player_Classify_Data: class " + std::to_string(c) + " has no placement " + name);
        }
    }

    // Shared by two event texts. Points must be above 0 in both; the comparison with the step
    // before is made only when rising is set. Points 10, 30, 20 then report 20.
    void Thresholds(const std::string& name, const std::vector<RewardsThreshold>& steps, bool rising) {
        if (steps.empty()) report_.Error(name + ": no reward steps");
        int last = 0;
        for (const auto& s : steps) {
            if (s.Point <= 0 || (rising && s.Point <= last)) report_.Error(name + ": step points must be positive and rising");
            last = s.Point;
            for (const auto& kv : s.Rewards) Reward(kv, true, name + " step " + std::to_string(s.Point));
        }
    }

    void CheckLiveops() {
        // Only loads the text: a missing or broken one is reported, and the result is not needed.
        Read<LiveopsConfig>("Liveops/liveops_config");
        if (const auto collect = Read<EventCollectConfig>("Liveops/event_collect_config")) {
            // Both ends are allowed, so 0 and 100 pass.
            if (collect->SpawnPercent < 0 || collect->SpawnPercent > 100 || collect->MergePercent < 0 || collect->MergePercent > 100)
                report_.Error("event_collect_config: chances are percent, 0 to 100");
            Thresholds("event_collect_config", collect->RewardThresholds, false);
        }
        if (const auto ach = Read<EventAchievementConfig>("Liveops/event_achievement_config")) {
            std::set<int> ids;
            for (const auto& m : ach->Missions) ids.insert(m.ID);
            // The size and the set are both needed. Eight missions with one id used twice have a
            // set of seven, and nine missions with ids 1 to 8 match the set but not the size.
            if (ach->Missions.size() != 8 || ids != std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})
                report_.Error("event_achievement_config: eight missions with IDs 1 to 8");
            Thresholds("event_achievement_config", ach->RewardThresholds, true);
        }
    }

    // Holds the checks of texts that need no other content, so its place in Run does not matter.
    void CheckSmallTexts() {
        if (const auto start = Read<Collectibles>("collectible_data")) {
            for (int id : {Collectible::kGold, Collectible::kGem, Collectible::kEnergy, Collectible::kExperience})
                if (std::none_of(start->collectibles.begin(), start->collectibles.end(),
                                 [&](const Collectible& c) { return c.id == id; }))
                    report_.Error("collectible_data: no starting balance for " + std::to_string(id));
        }
        // A minimum, so more prices are accepted; the prices themselves are not examined.
        if (const auto slots = Read<std::vector<int>>("Buy_Slot"))
            if (slots->size() < 32) report_.Error("Buy_Slot: needs at least 32 prices, has " + std::to_string(slots->size()));
        if (const auto missions = Read<std::vector<DailyMissionsData>>("DailyMissions")) {
            std::set<int> ids;
            for (const auto& m : *missions) {
                ids.insert(m.ID);
                // Only the first reward is examined. The test for an empty list comes first
                // because front() needs an element.
                if (m.Rewards.empty() || !IsCurrencyKey(m.Rewards.front().Key))
                    report_.Error("DailyMissions " + std::to_string(m.ID) + ": the first reward is \"Gem\", \"Energy\" or \"Coin\"");
                else
                    Count(m.Rewards.front(), "DailyMissions " + std::to_string(m.ID));
                if (m.Count <= 0) report_.Error("DailyMissions " + std::to_string(m.ID) + ": Count must be positive");
            }
            // Ten missions with ten different ids, lowest 1 and highest 10, can only be 1 to 10.
            // The size is tested first, which keeps begin() and rbegin() from being read on an
            // empty set.
            if (missions->size() != 10 || ids.size() != 10 || *ids.begin() != 1 || *ids.rbegin() != 10)
                report_.Error("DailyMissions: ten missions with IDs 1 to 10");
        }
        // Loaded only so that a missing or broken text is reported.
        Read<TestIdCollection>("test_ids");
    }

    // Playability: every item an order needs can be made from the start boards by drops, merges
    // and recipes.
    void CheckReachable() {
        // Holds the ids known to be obtainable and starts with what lies on both boards. Counts
        // and levels play no part here; CheckLevelReach looks at those.
        std::set<std::string> reachable;
        for (const char* board : {"First_Board_Data", "First_Board_Data1"}) {
            const auto text = source_(board);
            // Without both start boards nearly everything would look out of reach, so the check is
            // dropped and leaves the report to the board check.
            if (!text) return;
            try {
                for (const auto& it : FromJsonText<std::vector<IngameItemData>>(*text, board)) reachable.insert(it.ID);
            } catch (const std::exception&) {
                return;  // reported by the board check
            }
        }
        std::vector<ItemType8Config> recipes;
        // Missing or broken recipes leave the list empty and the check goes on with drops and
        // merges; CheckRecipes reports the text.
        if (const auto text = source_("Item_Type_8_Data")) {
            try {
                recipes = FromJsonText<std::vector<ItemType8Config>>(*text, "Item_Type_8_Data");
            } catch (const std::exception&) {
            }
        }
        // Repeats until a pass adds nothing. One pass is not enough, since an item may be listed
        // before the one that produces it. The set only grows and the ids come from the finite
        // content, so the loop ends.
        for (bool grew = true; grew;) {
            const size_t before = reachable.size();
            for (const auto& r : items_.ItemDataBases) {
                if (!reachable.count(r.ID)) continue;
                if (!r.IsChainEnd()) reachable.insert(r.MergeID);
                for (const auto& d : r.DropItem) reachable.insert(d.Key);
                for (const auto& d : r.SubTypeDrop) reachable.insert(d.Key);
                // An item can leave another behind as its last drop, which counts as a source too,
                // unless the value is the vanish marker.
                if (!r.DropItemLastID.empty() && r.DropItemLastID != itemid::kVanish) reachable.insert(r.DropItemLastID);
            }
            for (const auto& c : recipes)
                for (const auto& rc : c.Receipts)
                    if (reachable.count(c.ItemID) &&
                        std::all_of(rc.Source.begin(), rc.Source.end(), [&](const std::string& s) { return reachable.count(s) > 0; }))
                        reachable.insert(rc.Target);
            grew = reachable.size() != before;
        }
        // Ids missing from the item database are passed over, since they already have their own
        // error.
        const auto needs = [&](const std::string& id, const std::string& where) {
            if (byId_.count(id) && !reachable.count(id)) report_.Error(where + ": needs " + id + ", which nothing on the boards makes");
        };
        if (const auto text = source_("task_data")) {
            try {
                for (const auto& t : FromJsonText<std::vector<GameTask>>(*text, "task_data"))
                    for (const auto& c : t.CompleteCondition) needs(c.Key, "order " + t.TaskID);
            } catch (const std::exception&) {
            }
        }
        if (const auto text = source_("DailyTask")) {
            try {
                for (const auto& d : FromJsonText<std::vector<DailyGameTask>>(*text, "DailyTask"))
                    for (const auto& c : d.GameTask.CompleteCondition) needs(c.Key, "daily order " + d.GameTask.TaskID);
            } catch (const std::exception&) {
            }
        }
    }

    // Reach, level by level: every need of a level's orders can be made on its board from what the
    // player has by then: the start boards, the items that earlier levels and their orders handed
    // out (they wait in the queue for a cell of their board), what those drop, merge into and cook.
    // Items that some source keeps dropping are endless; one-off pieces count, two make the next.
    struct Supply {
        // Indexed by BoardConfig value 0 or 1. An item that fits both boards is counted in both
        // maps.
        std::map<std::string, long long> pieces[2];  // one-off items per board
        // Ids in here need no count: once in the set, an item satisfies a need of any size.
        std::set<std::string> endless[2];
    };

    // An item with no record is accepted, so an unknown id is not taken for one of the wrong
    // board.
    static bool OnBoard(const ItemDataBase* r, int board) { return !r || r->BoardConfig == -1 || r->BoardConfig == board; }

    // Adds handed-out items to the supply of each board they fit on. Unknown ids are passed over,
    // having been reported elsewhere.
    void Grant(Supply& s, const std::string& id, long long units) {
        const auto it = byId_.find(id);
        if (it == byId_.end()) return;
        const int family = it->second->ItemTypeID;
        // Coins, gems and energy are credited, not placed.
        if (family == content::kCoinFamily || family == content::kGemFamily || family == content::kEnergyFamily) return;
        for (int b = 0; b < 2; ++b)
            if (OnBoard(it->second, b)) s.pieces[b][id] += units;
    }

    // What board b holds at least `n` of, or without end, once everything available is used.
    std::map<std::string, long long> Derive(const Supply& s, int b, const std::vector<ItemType8Config>& recipes,
                                            std::set<std::string>& endless) const {
        // Returns the one-off counts and widens endless in place. It repeats until endless stops
        // growing, because a new endless item can drop, merge or cook into further ones.
        std::map<std::string, long long> have;
        for (bool grew = true; grew;) {
            const size_t before = endless.size();
            // Started afresh in each round: keeping the merged counts of the round before would
            // add the same merges again.
            have = s.pieces[b];
            // Pairs of one-off pieces merge upwards, lowest level first within each family.
            std::vector<const ItemDataBase*> order;
            for (const auto& [id, n] : have)
                if (const auto it = byId_.find(id); it != byId_.end()) order.push_back(it->second);
            // Lower levels must come first so that a count is complete before it is halved. A
            // level 2 item has to receive the pairs of level 1 before its own pairs are counted.
            std::sort(order.begin(), order.end(), [](const ItemDataBase* a, const ItemDataBase* c) {
                return std::tie(a->ItemTypeID, a->ItemLevel) < std::tie(c->ItemTypeID, c->ItemLevel);
            });
            for (size_t i = 0; i < order.size(); ++i) {
                const ItemDataBase* r = order[i];
                const long long n = have[r->ID];
                // Fewer than two cannot merge, a chain end has no next level, and an endless item
                // is handled below without counting.
                if (n < 2 || r->IsChainEnd() || endless.count(r->ID)) continue;
                const auto next = byId_.find(r->MergeID);
                if (next == byId_.end()) continue;
                // A next level not held before gets its place in the order behind the current
                // entry, so that this same loop reaches it. One already held is in the order and
                // needs no second place, which also limits the loop to one visit per id.
                if (!have.count(r->MergeID)) {
                    order.insert(std::upper_bound(order.begin() + static_cast<long>(i) + 1, order.end(), next->second,
                                                  [](const ItemDataBase* a, const ItemDataBase* c) {
                                                      return std::tie(a->ItemTypeID, a->ItemLevel) <
                                                             std::tie(c->ItemTypeID, c->ItemLevel);
                                                  }),
                                 next->second);
                }
                // Five pieces of level 1 give 5 / 2 = 2 of level 2, and these give 1 of level 3.
                // The lower count is not reduced, so each count tells what could be had of that
                // item taken alone.
                have[r->MergeID] += n / 2;
            }
            // Looking up with have[id] creates an entry of 0 for an unknown id, so the returned
            // map can contain zeros and readers must test the count.
            const auto available = [&](const std::string& id) { return endless.count(id) > 0 || have[id] > 0; };
            // A copy of the ids at this point, so what the loop adds to endless is followed up in
            // the next round.
            std::vector<std::string> sources(endless.begin(), endless.end());
            for (const auto& [id, n] : have)
                if (n > 0) sources.push_back(id);
            for (const auto& id : sources) {
                const auto it = byId_.find(id);
                if (it == byId_.end()) continue;
                const ItemDataBase& r = *it->second;
                // Adds a drop as endless if it is a real id and fits this board. One that belongs
                // to the other board is left out here and found when that board is derived.
                const auto drop = [&](const std::string& d) {
                    if (!d.empty() && d != itemid::kVanish && OnBoard(byId_.count(d) ? byId_.at(d) : nullptr, b)) endless.insert(d);
                };
                // Having a single piece of a dropper is enough for its drops to count as endless.
                for (const auto& d : r.DropItem) drop(d.Key);
                for (const auto& d : r.SubTypeDrop) drop(d.Key);
                // Merging upwards without counting needs an endless supply; a one-off piece went
                // through the pair counting above.
                if (endless.count(id) && !r.IsChainEnd()) endless.insert(r.MergeID);
            }
            for (const auto& c : recipes)
                for (const auto& rc : c.Receipts)
                    if (available(c.ItemID) && std::all_of(rc.Source.begin(), rc.Source.end(), available))
                        endless.insert(rc.Target);
            // When nothing was added, have was computed with the final endless set, so both
            // results fit together.
            grew = endless.size() != before;
        }
        return have;
    }

    // Walks the levels in their listed order with a growing supply: derive what can be made, check
    // the level's orders and newly opened daily groups, record the band for the shop check, then
    // add the rewards. A need is judged by itself, and pieces used for an order are not taken off
    // the supply.
    void CheckLevelReach() {
        const auto tasks = LoadQuiet<std::vector<GameTask>>("task_data");
        const auto levels = LoadQuiet<std::vector<PlayerLevelData>>("Level_Data");
        if (!tasks || !levels) return;
        // Points into the loaded orders, which stay alive to the end of the function.
        std::map<std::string, const GameTask*> byTask;
        for (const auto& t : *tasks) byTask.emplace(t.TaskID, &t);
        const auto recipes = LoadQuiet<std::vector<ItemType8Config>>("Item_Type_8_Data").value_or(std::vector<ItemType8Config>{});
        Supply supply;
        int board = 0;
        // The position in this list is the board number, so the order of the two names matters. A
        // layout that does not load leaves its board empty.
        for (const char* name : {"First_Board_Data", "First_Board_Data1"}) {
            if (const auto start = LoadQuiet<std::vector<IngameItemData>>(name))
                for (const auto& it : *start) supply.pieces[board][it.ID] += 1;
            ++board;
        }
        // Daily orders are checked at the level their group opens: a set change may hand any record
        // of the group to a player who has just reached it.
        const auto daily = LoadQuiet<std::vector<DailyGameTask>>("DailyTask").value_or(std::vector<DailyGameTask>{});
        std::map<int, int> groupOpens;
        for (const auto& d : daily) {
            auto [it, fresh] = groupOpens.emplace(d.ItemType, d.LevelUnlock);
            // Keeps the lowest opening level among the records of a group.
            if (!fresh) it->second = std::min(it->second, d.LevelUnlock);
        }
        std::set<int> dailyChecked;
        int unreachable = 0;
        for (const auto& level : *levels) {
            if (!level.TaskRequire) continue;
            // Starts from what earlier levels found endless; Derive then adds to these two sets,
            // one per board.
            std::set<std::string> endless[2] = {supply.endless[0], supply.endless[1]};
            const std::map<std::string, long long> have[2] = {Derive(supply, 0, recipes, endless[0]),
                                                              Derive(supply, 1, recipes, endless[1])};
            const auto check = [&](const GameTask& t, const std::string& what) {
                for (const auto& c : t.CompleteCondition) {
                    // A count that is no number was reported by CheckOrdersAndLevels or CheckDaily
                    // and is treated as 1 here, so the item itself is still checked.
                    const long long n = ToInt(c.Value).value_or(1);
                    bool made = false;
                    for (int b = 0; b < 2; ++b) {
                        // An order with BoardConfig -1 can be met from either board, so one of the
                        // two is enough; the pieces of both are not added together.
                        if (t.BoardConfig != -1 && t.BoardConfig != b) continue;
                        const auto h = have[b].find(c.Key);
                        // Endless items meet any count. Otherwise 3 of an item need at least 3 on
                        // that board: holding 2 is reported.
                        if (endless[b].count(c.Key) || (h != have[b].end() && h->second >= n)) made = true;
                    }
                    // An id without an item record has its own error already and does not count as
                    // unreachable.
                    if (made || !byId_.count(c.Key)) continue;
                    ++unreachable;
                    const std::string on = t.BoardConfig == -1 ? "either board" : "board " + std::to_string(t.BoardConfig);
                    report_.Error(what + ": needs " + c.Value + " x " + c.Key + ", which nothing available by level " +
                                  std::to_string(level.Level) + " makes on " + on);
                }
            };
            for (const auto& id : *level.TaskRequire)
                if (const auto t = byTask.find(id); t != byTask.end())
                    check(*t->second, "level " + std::to_string(level.Level) + " order " + id);
            for (const auto& d : daily) {
                const int opens = groupOpens[d.ItemType];
                // A group is checked once, at the first listed level that has reached its opening
                // level. Later levels have at least as much supply and need no second look.
                if (opens > level.Level || dailyChecked.count(d.ItemType)) continue;
                check(d.GameTask, "daily order " + d.GameTask.TaskID + " (group " + std::to_string(d.ItemType) +
                                      ", from level " + std::to_string(level.Level) + ")");
            }
            // Marked only after all records were checked; marking inside the loop above would skip
            // the second and later records of a group.
            for (const auto& [group, opens] : groupOpens)
                if (opens <= level.Level) dailyChecked.insert(group);
            // The shop's bands are checked against what each level can make and what its orders ask.
            Band& band = bands_[level.Level];
            for (int b = 0; b < 2; ++b) {
                // A band's made set joins the endless items with the one-off ones whose count is
                // above 0, leaving out the zero entries Derive can create.
                band.made[b] = endless[b];
                for (const auto& [id, n] : have[b])
                    if (n > 0) band.made[b].insert(id);
            }
            for (const auto& id : *level.TaskRequire)
                if (const auto t = byTask.find(id); t != byTask.end())
                    for (const auto& c : t->second->CompleteCondition)
                        if (const auto it = byId_.find(c.Key); it != byId_.end()) {
                            // A new map entry starts at 0, so the first need sets it and later
                            // ones can only raise it.
                            int& top = band.asked[it->second->ItemTypeID];
                            top = std::max(top, it->second->ItemLevel);
                            if (t->second->BoardConfig == 0 || t->second->BoardConfig == 1) band.boards.insert(t->second->BoardConfig);
                        }
            // What this level and its orders hand out is there for the next levels.
            for (const auto& id : *level.TaskRequire)
                if (const auto t = byTask.find(id); t != byTask.end())
                    for (const auto& r : t->second->Rewards) Grant(supply, r.Key, ToInt(r.Value).value_or(0));
            // Rewards join the supply after the level's own checks, so a level cannot rely on what
            // it pays out itself. A value that is no number adds 0.
            if (level.Rewards)
                for (const auto& r : *level.Rewards) Grant(supply, r.Key, ToInt(r.Value).value_or(0));
            // Carries the endless items on, so the next level starts with them and has less to
            // derive again.
            supply.endless[0] = endless[0];
            supply.endless[1] = endless[1];
        }
        if (unreachable == 0)
            report_.Info("Pass reach: every order of " + std::to_string(levels->size()) + " levels and every daily order can be made");
    }

    // What the shop sells fits the levels it sells it at: an item with a place on the boards is one
    // the player can already make on its board when the band starts (the shop saves time, it never
    // opens the game ahead), and a product is of a family the band's orders ask for, no higher in
    // its chain than they have asked when the band first asks for it. Every level finds something
    // for each of the shelf's advert, coin and gem slots.
    struct Band {
        // Indexed by board, like Supply.
        std::set<std::string> made[2];
        // Families without a need at this level have no entry, and presence in the map is what
        // Sellable tests.
        std::map<int, int> asked;  // family -> highest chain level the level's orders ask
        std::set<int> boards;      // boards the level's orders are on
    };

    // Checks that an item offered from level from to level to fits those levels. The questions go
    // from rough to fine, and an item whose family is not asked for takes a shorter path. It
    // depends on the bands from CheckLevelReach.
    void Sellable(const std::string& id, int from, int to, const std::string& where) {
        const auto it = byId_.find(id);
        if (it == byId_.end() || bands_.empty()) return;  // unknown ids are reported where they are named
        const ItemDataBase& r = *it->second;
        const int last = bands_.rbegin()->first;
        // Brought into the known levels first: with bands for 1 to 30, an offer from 0 to 99
        // becomes 1 to 30. The end is limited by the new start, so the range cannot turn around.
        from = std::clamp(from, bands_.begin()->first, last);
        to = std::clamp(to, from, last);
        const std::string span = " (levels " + std::to_string(from) + (to == last ? " on" : "-" + std::to_string(to)) + ")";
        bool familyAsked = false, boardUsed = false;
        for (const auto& [level, band] : bands_) {
            // The family is searched for across all levels, but boards count only up to the end of
            // the offer, because a board opened later is of no use to its buyers.
            familyAsked |= band.asked.count(r.ItemTypeID) > 0;
            if (level <= to) boardUsed |= band.boards.count(r.BoardConfig) > 0;
        }
        if (!familyAsked) {
            // Generators and other board items: their board must be in play by the band's end.
            if ((r.BoardConfig == 0 || r.BoardConfig == 1) && !boardUsed)
                report_.Error(where + ": sells " + id + span + ", but no order by level " + std::to_string(to) +
                              " is on board " + std::to_string(r.BoardConfig));
            // The rules below compare with what orders ask of the family, and here there is
            // nothing to compare with.
            return;
        }
        // The first level of the band whose orders ask for the family.
        int firstAsk = 0;
        // 0 means not found yet, which works because levels start at 1. The loop stops at the
        // first hit, since the map is sorted by level.
        for (auto b = bands_.lower_bound(from); b != bands_.end() && b->first <= to && !firstAsk; ++b)
            if (b->second.asked.count(r.ItemTypeID)) firstAsk = b->first;
        // The family is asked for at some level, but not at one where the item is on sale.
        if (!firstAsk) {
            report_.Error(where + ": sells " + id + span + ", but no order of those levels asks for family " +
                          std::to_string(r.ItemTypeID));
            return;
        }
        int top = 0;  // the highest chain level of the family asked by then
        // Looks from the first level on, not from the start of the offer. If orders ask for chain
        // level 3 at level 2 and 5 at level 6, an offer from 4 has its first ask at 6 and a top of
        // 5, so an item of chain level 6 is reported.
        for (auto b = bands_.begin(); b != bands_.end() && b->first <= firstAsk; ++b)
            if (const auto a = b->second.asked.find(r.ItemTypeID); a != b->second.asked.end()) top = std::max(top, a->second);
        if (r.ItemLevel > top)
            report_.Error(where + ": sells " + id + span + ", above chain level " + std::to_string(top) +
                          ", the highest its family's orders ask by level " + std::to_string(firstAsk));
        // from was limited to the last band, so lower_bound finds an entry and the dereference is
        // valid. If that level has no band, the next one is used.
        const auto& made = bands_.lower_bound(from)->second.made;
        // Items that are not tied to one board are left out, as made is kept per board.
        if ((r.BoardConfig == 0 || r.BoardConfig == 1) && !made[r.BoardConfig].count(id))
            report_.Error(where + ": sells " + id + span + ", which nothing available by level " + std::to_string(from) +
                          " makes on board " + std::to_string(r.BoardConfig));
    }

    // Uses the quiet loader because CheckGiftsAndShop has already reported these texts. Without
    // bands there is nothing to compare with, and the cause has its own error.
    void CheckShopBands() {
        if (bands_.empty()) return;
        const int last = bands_.rbegin()->first;
        if (const auto shop = LoadQuiet<std::vector<ShopItemConfig>>("Shop_Item_Config")) {
            std::set<std::string> seen;
            for (const auto& s : *shop) {
                const std::string where = "shop item " + s.ID;
                // The shelf keeps only slot ids and finds their entry by id: a second entry is never sold.
                if (!seen.insert(s.ID).second) report_.Error(where + ": listed twice; the shelf sells only the first");
                // Type_ID repeats the item's family, so the two must agree. An unknown id has no
                // family to compare.
                if (const auto it = byId_.find(s.ID); it != byId_.end() && it->second->ItemTypeID != s.Type_ID)
                    report_.Error(where + ": Type_ID " + std::to_string(s.Type_ID) + " is not its family " +
                                  std::to_string(it->second->ItemTypeID));
                if (s.Limit <= 0 || s.Limit > kMaxRewardUnits)
                    report_.Error(where + ": Limit " + std::to_string(s.Limit) + " is outside 1.." + std::to_string(kMaxRewardUnits));
                if (s.LevelThreshold < 1) report_.Error(where + ": LevelThreshold " + std::to_string(s.LevelThreshold) + " is below 1");
                // LastLevel 0 means the offer has no end, so it is not compared with the start;
                // other values must not lie below it.
                if (s.LastLevel != 0 && s.LastLevel < s.LevelThreshold)
                    report_.Error(where + ": LastLevel " + std::to_string(s.LastLevel) + " is below its LevelThreshold " +
                                  std::to_string(s.LevelThreshold));
                // An open end is passed on as the last known level, which Sellable shows as "on"
                // in its message.
                Sellable(s.ID, s.LevelThreshold, s.LastLevel == 0 ? last : s.LastLevel, where);
            }
            // Above the last level the game is finished, and the shelf still opens.
            for (const char* kind : {"advert", "Coin", "Gem"}) {
                // Goes one level past the last band, to include players who have finished it.
                for (int level = 1; level <= last + 1; ++level) {
                    const bool any = std::any_of(shop->begin(), shop->end(), [&](const ShopItemConfig& s) {
                        if (!s.OnShelfAt(level) || !byId_.count(s.ID)) return false;
                        // An advert slot is filled by an entry marked for ads, the other two by
                        // one that has a cost in that currency.
                        return std::string(kind) == "advert" ? s.Ads == 1 : s.GetCost(kind).has_value();
                    });
                    if (any) continue;
                    report_.Error(std::string("Shop_Item_Config: nothing for the shelf's ") + kind + " slots at level " +
                                  std::to_string(level));
                    // One gap often lasts for many levels, so only the first one is reported for
                    // each kind of slot.
                    break;
                }
            }
        }
        const auto progress = LoadQuiet<std::vector<KeyValue>>("ProgressPackConfig");
        const auto iap = LoadQuiet<Packs>("IAP_Config");
        if (!progress || !iap) return;
        int previous = 0;
        for (size_t i = 0; i < progress->size(); ++i) {
            const auto from = ToInt((*progress)[i].Key);
            if (!from) continue;  // reported with the catalog
            // The packs come one after the other: a start level below the one before is reached
            // only after that one, outside its own band.
            if (*from < previous)
                report_.Error("ProgressPackConfig: " + (*progress)[i].Value + " starts at level " + std::to_string(*from) +
                              ", before the pack ahead of it (level " + std::to_string(previous) + ")");
            // Keeps the highest start so far and not simply the last, so after 5, 12, 8 a
            // following 10 is reported as well.
            previous = std::max(previous, *from);
            // A pack is on offer until the level before the next one starts: starts 5 and 12 give
            // 5 to 11. The last pack, or one followed by a start that is no number, runs to the
            // last level.
            const auto next = i + 1 < progress->size() ? ToInt((*progress)[i + 1].Key) : std::nullopt;
            const auto pack = iap->GetPackById((*progress)[i].Value);
            if (!pack) continue;
            for (const auto& kv : pack->Items)
                if (!IsCurrencyKey(kv.Key))
                    Sellable(kv.Key, *from, next ? *next - 1 : last, "progress pack " + (*progress)[i].Value);
        }
    }

    // Reads a text whose faults other checks report already.
    template <class T>
    std::optional<T> LoadQuiet(const std::string& name) const {
        // Follows the same steps as Load but leaves no trace in the report, so a caller must have
        // another check that names the fault.
        const auto text = source_(name);
        if (!text) return std::nullopt;
        try {
            return FromJsonText<T>(*text, name);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Readers ignore members they do not know, so a misspelt member would silently keep its default:
    // every member of the texts must be one the records read.
    template <class T>
    void Members(const std::string& name) {
        const auto text = source_(name);
        if (!text) return;
        try {
            // The text is read twice: once as raw JSON with everything that was written, and once
            // through the record and back, which leaves the members the record knows. Names found
            // only on the raw side are unknown. A record must therefore write out each member it
            // reads, or a correct text would be reported.
            const Json raw = ParseJsonText(*text, name);
            UnknownMembers(raw, ToJson(FromJsonText<T>(*text, name)), name);
        } catch (const std::exception&) {
            // reported where the text is loaded
        }
    }

    void UnknownMembers(const Json& raw, const Json& known, const std::string& path) {
        // Goes down both trees together and compares member names, not values. Where one side is
        // an object or array and the other is not, it stops without a message.
        if (raw.is_object() && known.is_object()) {
            for (const auto& [key, value] : raw.items()) {
                const auto it = known.find(key);
                if (it == known.end()) {
                    report_.Error(path + ": unknown member \"" + key + "\"");
                } else {
                    // The path grows with each step, so a message can name a place such as
                    // Item_Data[3].DropItem[0].
                    UnknownMembers(value, *it, path + "." + key);
                }
            }
        } else if (raw.is_array() && known.is_array()) {
            // Entries are compared by position, which relies on the record keeping the order of
            // the list.
            for (size_t i = 0; i < raw.size() && i < known.size(); ++i)
                UnknownMembers(raw[i], known[i], path + "[" + std::to_string(i) + "]");
        }
    }

    // Pairs each text with the record type it is read as. A new text has to be added here as well,
    // or misspelt members in it stay unnoticed.
    void CheckMembers() {
        Members<std::vector<ItemDataBase>>("Item_Data");
        Members<std::vector<KeyValueMaxLevel>>("Info_Max_Level");
        Members<std::vector<ItemType8Config>>("Item_Type_8_Data");
        Members<DoubleBubbleConfig>("Double_Bubble_Config");
        Members<std::vector<IngameItemData>>("First_Board_Data");
        Members<std::vector<IngameItemData>>("First_Board_Data1");
        Members<std::vector<InitItemIDs>>("First_Drops_Data");
        Members<std::vector<GameTask>>("task_data");
        Members<std::vector<PlayerLevelData>>("Level_Data");
        Members<std::vector<DailyGameTask>>("DailyTask");
        Members<std::vector<MilestonesData>>("Milestones_Data");
        Members<std::vector<DiscoveryReward>>("DiscoveryRewards");
        Members<FreeGiftConfig>("free_gift_data");
        Members<std::vector<ShopItemConfig>>("Shop_Item_Config");
        Members<PlayerClassifyData>("Player_Classify_Data");
        Members<TestIdCollection>("test_ids");
        Members<LiveopsConfig>("Liveops/liveops_config");
        Members<EventCollectConfig>("Liveops/event_collect_config");
        Members<EventAchievementConfig>("Liveops/event_achievement_config");
        Members<Collectibles>("collectible_data");
        Members<std::vector<DailyMissionsData>>("DailyMissions");
        Members<Packs>("relax_corner");
        Members<DecorationCollection>("decoration_data");
        Members<Packs>("IAP_Config");
        Members<std::vector<KeyValue>>("ProgressPackConfig");
    }

    const ContentSource& source_;
    const CheckValidItemdatabase& items_;
    ValidationReport& report_;
    // Does not own the records; they belong to the item validator.
    std::map<std::string, const ItemDataBase*> byId_;
    // Filled at the end of CheckItems and empty before that.
    std::set<int> families_;
    std::map<int, size_t> furniture_;  // id -> number of skins
    // Order ids of the main orders, without the daily ones.
    std::set<std::string> orders_;
    std::set<int> levels_;
    std::span<const content::NamedId> named_;
    ItemAmountTables amounts_;
    std::map<int, Band> bands_;  // by level, filled by the reach check
};

}  // namespace

// The item validator has to run first and outlive the checker, which points into its list. The
// checker is a temporary that is gone after its line, and the report is returned complete with
// info lines, warnings and errors.
ValidationReport CheckContent(const ContentSource& source, std::span<const content::NamedId> named, bool logLines) {
    ValidationReport report(logLines);
    CheckValidItemdatabase items;
    items.Check(source, report);
    PackChecker(source, items, report, named).Run();
    return report;
}

// Gives the first error that a replaced text would cause, or nothing if it can be used. The pack
// is checked as a whole, so a text that parses but does not fit the other content is refused too.
std::optional<std::string> RemoteTextFault(const std::string& builtInName, const std::string& remoteText) {
    // A remote text is measured against a sound pack (the shipped one passes the check): over a
    // pack that fails already there is nothing sound to keep, and texts are used as they parse.
    static std::mutex lock;
    static std::map<std::string, bool> soundByFolder;  // checked once per data folder
    {
        const std::lock_guard hold(lock);
        // try_emplace adds the folder only if it is new and tells so in fresh, so the built-in
        // pack is checked once per folder. The lock is held during that check, so a second caller
        // waits for the result and does not repeat the work.
        auto [at, fresh] = soundByFolder.try_emplace(engine::Files::DataPath().string(), false);
        if (fresh) at->second = CheckContent(BuiltInContent(), content::kAll, false).ok();
        if (!at->second) return std::nullopt;
    }
    const ContentSource base = BuiltInContent();
    // Captures by reference, which is enough because the function is used only while this call is
    // running.
    const ContentSource replaced = [&](const std::string& name) -> std::optional<std::string> {
        if (name == builtInName) return remoteText;
        return base(name);
    };
    // Runs after the lock is released, since it touches none of the shared map. Nothing is logged;
    // the caller gets the error text instead.
    const ValidationReport report = CheckContent(replaced, content::kAll, false);
    for (const auto& line : report.lines())
        if (line.kind == ValidationLine::Kind::Error) return line.text;
    return std::nullopt;
}

// Answers whether a picture file exists, and does not open it. The folder is copied into the
// function.
PictureSource ArtFolder(const std::string& folder) {
    return [folder](const std::string& name) {
        if (!engine::Sprites::IsValidName(name)) return false;  // never a path out of the folder
        // With an error code the file test does not throw on a file system failure but gives
        // false, so the picture counts as missing.
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::path(folder) / (name + ".svg"), ec);
    };
}

void CheckItemArt(const ContentSource& source, const PictureSource& pictures, ValidationReport& report) {
    const auto items = Load<std::vector<ItemDataBase>>(source, "Item_Data", report);
    if (!items) return;
    // The pictures of the balances are not in the item list and are added by hand.
    std::vector<std::string> names = {"gold", "Gem", "Energy", "Exp"};
    for (const auto& item : *items) names.push_back(item.ID);
    int missing = 0;
    for (const auto& name : names) {
        if (!engine::Sprites::IsValidName(name)) {
            // The name is cut to 64 characters to keep the message short.
            report.Error("Item_Data: id \"" + name.substr(0, 64) + "\" cannot name a picture");
            ++missing;
        } else if (!pictures(name)) {
            report.Error("art: no picture for " + name);
            ++missing;
        }
    }
    // The number includes the four fixed names, so 100 items give 104 pictures.
    if (missing == 0) report.Info("Pass art: " + std::to_string(names.size()) + " pictures");
}

// Reads the file once and answers from the set of keys. The set is held by a shared pointer, so
// copies of the returned function use the same keys and keep them alive.
TextSource LanguageFile(const std::string& path) {
    auto keys = std::make_shared<std::set<std::string>>();
    if (const auto text = engine::Files::ReadAll(path)) {
        try {
            const Json texts = Json::parse(*text);
            // A key counts only if its value is a string with at least one character, so an empty
            // translation is reported as missing.
            if (texts.is_object())
                for (const auto& [key, value] : texts.items())
                    if (value.is_string() && !value.get<std::string>().empty()) keys->insert(key);
        } catch (const std::exception&) {
            // no keys: every lookup fails and the check says which
        }
    }
    return [keys](const std::string& key) { return keys->count(key) > 0; };
}

// Collects the keys that the content implies and then looks them all up. Level 3 needs
// "name_level_3", milestone 2 needs "name_day_2". A text that fails to load is reported and adds
// no keys.
void CheckTexts(const ContentSource& source, const TextSource& texts, ValidationReport& report) {
    std::vector<std::string> keys;
    if (const auto items = Load<std::vector<ItemDataBase>>(source, "Item_Data", report))
        for (const auto& item : *items) keys.push_back("name_" + item.ID);
    if (const auto tasks = Load<std::vector<GameTask>>(source, "task_data", report))
        for (const auto& t : *tasks) keys.push_back(t.TaskID + "_title");
    if (const auto levels = Load<std::vector<PlayerLevelData>>(source, "Level_Data", report))
        for (const auto& l : *levels) keys.push_back("name_level_" + std::to_string(l.Level));
    if (const auto milestones = Load<std::vector<MilestonesData>>(source, "Milestones_Data", report))
        for (const auto& m : *milestones) keys.push_back("name_day_" + std::to_string(m.ID));
    int missing = 0;
    for (const auto& key : keys)
        if (!texts(key)) {
            report.Error("English: no text for " + key);
            ++missing;
        }
    if (missing == 0) report.Info("Pass texts: " + std::to_string(keys.size()) + " keys");
}

// Needs one picture per price entry, including index 0: furniture 205 with four prices needs 205_0
// to 205_3. The counter runs along with the inner loop and so also includes missing pictures.
void CheckFurnitureArt(const ContentSource& source, const PictureSource& pictures, ValidationReport& report) {
    const auto decorations = Load<DecorationCollection>(source, "decoration_data", report);
    if (!decorations) return;
    int missing = 0, count = 0;
    for (const auto& d : decorations->decorationsCollection)
        for (size_t skin = 0; skin < d.skinPrices.size(); ++skin, ++count) {
            const std::string name = std::to_string(d.id) + "_" + std::to_string(skin);
            if (!pictures(name)) {
                report.Error("art: no picture for furniture " + std::to_string(d.id) + " skin " + std::to_string(skin));
                ++missing;
            }
        }
    if (missing == 0) report.Info("Pass furniture art: " + std::to_string(count) + " pictures");
}

}  // namespace game
