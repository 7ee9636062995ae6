/*
 * Plays the content pack as a simulated player on a game clock and turns the outcome into a text
 * report. Play() seeds the random generator, builds a Player from the configuration texts and runs
 * it; each Step() does the first action that is possible, or moves the clock to the next refill or
 * chest opening. Orders, boards, balances and the clock live in the Player, and its Result gathers
 * counters and one mark per level. Report() needs those marks in the order of time, as Run()
 * leaves them.
 */
#include "Soak.h"

#include "board/DropRules.h"
#include "board/MergeRules.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "foundation/EnergyRules.h"
#include "records/Collectible.h"
#include "records/DecorationState.h"
#include "records/GameTask.h"
#include "records/IngameItemData.h"
#include "records/InitItemIDs.h"
#include "records/ItemAmountTables.h"
#include "records/ItemDataBase.h"
#include "records/ItemId.h"
#include "records/JsonCodec.h"
#include "records/PlayerLevelData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace soak {
namespace {

using game::IngameItemData;
using game::ItemDataBase;
using game::KeyValue;

// Seconds of game time one action takes a player.
constexpr double kTapSeconds = 2, kMergeSeconds = 2, kClaimSeconds = 3, kLevelUpSeconds = 15, kBuySeconds = 5,
                 kSellSeconds = 3;
// Cells are numbered row by row: Place() turns a cell number back into a Point by dividing by
// MaxY, the quotient being the first coordinate and the remainder the second.
constexpr int kCells = game::Point::MaxX * game::Point::MaxY;
// No level for this long: the player is stuck, whatever the strategy tries.
constexpr double kStuckHours = 150;

// A missing text throws instead of giving an empty table; Play() catches it and reports the pack
// as unreadable.
template <class T>
T Read(const game::ContentSource& source, const std::string& name) {
    const auto text = source(name);
    if (!text) throw std::runtime_error("\"" + name + "\" is missing");
    return game::FromJsonText<T>(*text, name);
}

// Text that does not parse counts as 0. As a reward that grants nothing, and as an order's amount
// it asks for nothing.
int Int(const std::string& text) {
    try {
        return game::keyvalue::ParseInt(text, "Value");
    } catch (const std::exception&) {
        return 0;
    }
}

// One of the two boards. Openings are kept by instance and not by cell, so a chest made by a
// merge, which gets a new instance number, has its own opening time.
struct Board {
    std::vector<std::optional<IngameItemData>> cells = std::vector<std::optional<IngameItemData>>(kCells);
    std::map<std::string, double> unlockAt;  // chests: instance -> when they open
};

// The simulated player. Actions advance the clock through Spend(); waits advance it directly in
// Step(). Records are found by id in tables filled once by the constructor, so pointers and
// references to them stay valid for the whole run.
class Player {
public:
    Player(const game::ContentSource& source, const Options& options) : options_(options) {
        // Items come first because the start boards below look their records up. When two rows
        // share an ID the later one replaces the earlier.
        for (auto& r : Read<std::vector<ItemDataBase>>(source, "Item_Data")) items_[r.ID] = r;
        for (auto& t : Read<std::vector<game::GameTask>>(source, "task_data")) tasks_[t.TaskID] = t;
        levels_ = Read<std::vector<game::PlayerLevelData>>(source, "Level_Data");
        milestones_ = Read<std::vector<game::MilestonesData>>(source, "Milestones_Data");
        for (const auto& d : Read<game::DecorationCollection>(source, "decoration_data").decorationsCollection)
            prices_[d.id] = d.skinPrices;
        firstDrops_ = Read<std::vector<game::InitItemIDs>>(source, "First_Drops_Data");
        for (const auto& c : Read<game::Collectibles>(source, "collectible_data").collectibles) {
            // Start balances are set directly and not through Earn(), so the coins earned in the
            // report begin at zero.
            if (c.id == game::Collectible::kGold) gold_ = c.amount;
            if (c.id == game::Collectible::kGem) gems_ = c.amount;
            if (c.id == game::Collectible::kEnergy) energy_ = c.amount;
        }
        int b = 0;
        // The first text fills board 0 and the second board 1, the same numbers that an order's
        // BoardConfig uses.
        for (const char* name : {"First_Board_Data", "First_Board_Data1"}) {
            for (auto it : Read<std::vector<IngameItemData>>(source, name)) {
                const ItemDataBase* r = Find(it.ID);
                // Start items with an unknown id or a point off the grid are left out, which also
                // keeps the cell index below in range.
                if (!r || it.Point.ToArrayIndex() < 0 || it.Point.ToArrayIndex() >= kCells) continue;
                it.InstanceID = std::to_string(++instances_);
                // Any stored time is dropped because the game clock starts at 0. With the stamp at
                // 0, Arrived() fills a generator whose charge count is 0 as well.
                it.DropItemTimeStamp = 0;
                boards_[b].cells[static_cast<size_t>(it.Point.ToArrayIndex())] = it;
                Arrived(boards_[b], *boards_[b].cells[static_cast<size_t>(it.Point.ToArrayIndex())], *r);
            }
            ++b;
        }
        // Level 1 gets a mark at hour 0, since LevelUp() only marks the levels after it; the first
        // band in Report() needs this one.
        result_.marks.push_back({1, 0, 0});
    }

    // The limits are tested before a step, not inside it, so a long wait in the last step can
    // carry the final hours past the limit.
    Result Run() {
        double lastLevelAt = 0;
        while (now_ < options_.hours * 3600 && level_ < options_.stopLevel) {
            const int before = level_;
            Step();
            if (result_.deadEnd) break;
            if (level_ != before) lastLevelAt = now_;
            // Waiting counts here too, for the span is measured on the game clock. It is taken
            // from the end of the last step that raised the level.
            if (now_ - lastLevelAt > kStuckHours * 3600) {
                DeadEnd(fmt::format("no level-up for {:.0f} hours at level {}", kStuckHours, level_));
                break;
            }
        }
        result_.level = level_;
        result_.hours = now_ / 3600;
        return result_;
    }

private:
    const ItemDataBase* Find(const std::string& id) const {
        const auto it = items_.find(id);
        return it == items_.end() ? nullptr : &it->second;
    }

    void DeadEnd(std::string why) {
        result_.deadEnd = true;
        result_.deadEndWhy = std::move(why);
    }

    // Time spent here counts as playing. Waits must not go through it, or the shares of playing
    // and waiting in the report would overlap.
    void Spend(double seconds) {
        now_ += seconds;
        result_.activeHours += seconds / 3600;
    }

    // A new item on a board: its charges start full, chests start their unlock.
    void Arrived(Board& board, IngameItemData& it, const ItemDataBase& r) {
        // Expects the item to be in its cell already, as the charges and stamp are written through
        // the reference. A chest arriving at second 100 with a StackRecharge of 3600 opens at
        // 3700.
        if (it.InstanceID.empty()) it.InstanceID = std::to_string(++instances_);
        if (r.ItemType == 6) board.unlockAt[it.InstanceID] = now_ + r.StackRecharge;
        if (r.ItemType == 2 || r.ItemType == 9) {
            // Both values must be 0 for a fill, so an item that comes with charges of its own
            // keeps its count.
            if (it.CurrentItemCandrop == 0 && it.DropItemTimeStamp == 0) it.CurrentItemCandrop = r.MaxItemCanDrop();
            it.DropItemTimeStamp = now_;
        } else if ((r.ItemType == 3 || r.ItemType == 5 || r.ItemType == 6 || r.ItemType == 7) && it.CurrentItemCandrop == 0) {
            it.CurrentItemCandrop = r.NumberDropPerStack;
        }
    }

    // Gives the lowest free cell number, or -1 when the board is full.
    int EmptyCell(const Board& board) const {
        for (int i = 0; i < kCells; ++i)
            if (!board.cells[static_cast<size_t>(i)]) return i;
        return -1;
    }

    // False means only that the board is full. An unknown id gives true, so that Tidy() takes it
    // off the queue instead of trying it again for ever.
    bool Place(int b, const std::string& id, game::ITEM_STATUS status = game::ITEM_STATUS::NONE) {
        const ItemDataBase* r = Find(id);
        if (!r) return true;  // nothing to place
        const int cell = EmptyCell(boards_[b]);
        if (cell < 0) return false;
        IngameItemData it(id, game::Point{cell / game::Point::MaxY, cell % game::Point::MaxY});
        it.ITEM_STATUS = status;
        // Arrived() below gets the copy in the cell and not the local one; otherwise the charges
        // it sets would be lost.
        auto& slot = boards_[b].cells[static_cast<size_t>(cell)];
        slot = it;
        Arrived(boards_[b], *slot, *r);
        return true;
    }

    // Every BoardConfig other than 1 leads to board 0, including the -1 of items that may lie on
    // either board; Tidy() then tries the other one.
    int HomeBoard(const ItemDataBase& r) const { return r.BoardConfig == 1 ? 1 : 0; }

    // Coins, gems and energy are credited; other items wait in the queue for a cell.
    void Grant(const std::string& key, int units) {
        // Rewards named by a plain key are credited by the unit. An item of the coin, gem or
        // energy family is worth its table amount per unit: amount 20 with 3 units gives 60. The
        // product is widened first so that it cannot overflow an int. Other items, and those
        // without an amount, join the queue once per unit.
        if (units <= 0) return;
        if (key == "Coin") return Earn(units);
        if (key == "Gem") return void(gems_ += units);
        if (key == "Energy") return void(energy_ += units);
        const ItemDataBase* r = Find(key);
        if (!r) return;
        const auto amount = amounts_.Amount(r->ItemTypeID, r->ItemLevel);
        if (r->ItemTypeID == game::content::kCoinFamily && amount) return Earn(static_cast<long long>(*amount) * units);
        if (r->ItemTypeID == game::content::kGemFamily && amount) return void(gems_ += static_cast<long long>(*amount) * units);
        if (r->ItemTypeID == game::content::kEnergyFamily && amount) return void(energy_ += static_cast<long long>(*amount) * units);
        for (int i = 0; i < units; ++i) queue_.push_back(key);
    }

    // Income of every kind passes here, sales included, so the total earned never falls; BuySkin()
    // lowers the balance alone.
    void Earn(long long coins) {
        gold_ += coins;
        result_.coinsEarned += coins;
    }

    void Regenerate() {
        // The balance is wider than the int that Compute() takes. Above that range the step is
        // skipped, since the cast would change the value.
        if (energy_ > std::numeric_limits<int>::max()) return;
        const auto r = game::EnergyRegeneration::Compute(static_cast<int>(energy_), energyStamp_, now_);
        energy_ = r.energy;
        energyStamp_ = r.stamp;
    }

    bool UnlimitedEnergy() const { return now_ < unlimitedUntil_; }

    // The orders that count now: the level's, not done, their gates open.
    std::vector<const game::GameTask*> CurrentOrders() const {
        // The pointers lead into the order table, which no action changes, so they stay good after
        // an order is marked done. Ids without a record are passed over.
        std::vector<const game::GameTask*> out;
        const game::PlayerLevelData* l = LevelData();
        if (!l || !l->TaskRequire) return out;
        for (const auto& id : *l->TaskRequire) {
            const auto t = tasks_.find(id);
            if (t == tasks_.end() || done_.count(id)) continue;
            if (t->second.IsLevelGated()) {
                // All requirements must hold. Key 1 names an order that must be done, key 2 a
                // level that must be reached: at level 4 a value of 5 keeps the gate shut. Other
                // keys do not close it.
                bool open = true;
                for (const auto& u : t->second.UnlockRequirements) {
                    if (u.Key == "1" && !done_.count(u.Value)) open = false;
                    if (u.Key == "2" && level_ < Int(u.Value)) open = false;
                }
                if (!open) continue;
            }
            out.push_back(&t->second);
        }
        return out;
    }

    // Null once the level is past the table. Then there are no orders and no level-up.
    const game::PlayerLevelData* LevelData() const {
        for (const auto& l : levels_)
            if (l.Level == level_) return &l;
        return nullptr;
    }

    // Only items with status NONE count towards orders, can be handed in, sold, used up or dragged
    // in a merge.
    static bool Plain(const IngameItemData& it) { return it.ITEM_STATUS == game::ITEM_STATUS::NONE; }

    int Count(int b, const std::string& id) const {
        int n = 0;
        for (const auto& c : boards_[b].cells)
            if (c && c->ID == id && Plain(*c)) ++n;
        return n;
    }

    // Needs of the current orders per board and id.
    std::map<std::string, int> Needs(int b) const {
        // Amounts of several orders add up: one asking for 2 and another for 1 of the same id need
        // 3. An order with BoardConfig -1 is counted on both boards, as either may serve it.
        std::map<std::string, int> out;
        for (const auto* t : CurrentOrders())
            if (t->BoardConfig == -1 || t->BoardConfig == b)
                for (const auto& c : t->CompleteCondition) out[c.Key] += Int(c.Value);
        return out;
    }

    // Takes the first n plain matches in cell order. It does not tell when there were fewer, so
    // Claim() checks the counts beforehand.
    void Remove(int b, const std::string& id, int n) {
        for (auto& c : boards_[b].cells)
            if (n > 0 && c && c->ID == id && Plain(*c)) {
                c.reset();
                --n;
            }
    }

    // Hands in one order per call and then returns, because a finished order can open the gates of
    // others and the list must be built anew.
    bool Claim() {
        for (const auto* t : CurrentOrders()) {
            int board = -1;
            for (int b = 0; b < 2 && board < 0; ++b) {
                if (t->BoardConfig != -1 && t->BoardConfig != b) continue;
                // All conditions must be met on the same board; items are not pooled across the
                // two. An order without conditions passes at once.
                const bool all = std::all_of(t->CompleteCondition.begin(), t->CompleteCondition.end(),
                                             [&](const KeyValue& c) { return Count(b, c.Key) >= Int(c.Value); });
                if (all) board = b;
            }
            if (board < 0) continue;
            for (const auto& c : t->CompleteCondition) Remove(board, c.Key, Int(c.Value));
            // The board claim grants nothing for level-gated orders.
            if (!t->IsLevelGated())
                for (const auto& r : t->Rewards) Grant(r.Key, Int(r.Value));
            done_.insert(t->TaskID);
            ++result_.claims;
            Spend(kClaimSeconds);
            return true;
        }
        return false;
    }

    bool LevelUp() {
        const game::PlayerLevelData* l = LevelData();
        if (!l || !CurrentOrders().empty()) return false;
        // An empty list of current orders is not enough, since orders behind a closed gate are
        // missing from it. Required orders that are not done hold the level back, except for ids
        // that have no record.
        if (l->TaskRequire && std::any_of(l->TaskRequire->begin(), l->TaskRequire->end(),
                                          [&](const std::string& id) { return !done_.count(id) && tasks_.count(id); }))
            return false;
        if (l->Rewards)
            for (const auto& r : *l->Rewards) Grant(r.Key, Int(r.Value));
        // The number after the first underscore is the piece: a text such as x_12 gives 12.
        // Without an underscore, or with a piece that has no prices, nothing is unlocked.
        const auto parts = engine::text::Split(l->FunitureID, '_');
        if (parts.size() >= 2) {
            const int id = Int(parts[1]);
            const auto p = prices_.find(id);
            if (p != prices_.end()) {
                // Unlocked: the free skins are owned, the others wait to be bought.
                std::vector<bool> owned(p->second.size());
                for (size_t i = 0; i < owned.size(); ++i) owned[i] = p->second[i] == 0;
                owned_[id] = owned;
            }
        }
        ++level_;
        // Marked after the rewards, so their coins belong to the level just finished, and before
        // the time is spent, so those seconds fall into the new level.
        result_.marks.push_back({level_, now_ / 3600, result_.coinsEarned});
        Spend(kLevelUpSeconds);
        return true;
    }

    // Milestones are taken strictly in turn, the one whose ID equals day_ being the only
    // candidate. Each required level must lie below the current one: a requirement of 5 is met
    // from level 6.
    bool ClaimMilestone() {
        for (const auto& m : milestones_) {
            if (m.ID != day_) continue;
            if (!std::all_of(m.LevelRequire.begin(), m.LevelRequire.end(), [&](int v) { return v < level_; })) return false;
            for (const auto& r : m.Rewards) Grant(r.Key, Int(r.Value));
            ++day_;
            ++result_.milestones;
            Spend(kClaimSeconds);
            return true;
        }
        return false;
    }

    // The cheapest skin not owned yet, bought when the coins are there.
    bool BuySkin() {
        // Stays 0 when every skin of the unlocked pieces is owned. On equal prices the first one
        // found is kept, because the comparison is strict.
        int bestId = 0;
        size_t bestSkin = 0;
        int bestPrice = std::numeric_limits<int>::max();
        for (const auto& [id, owned] : owned_)
            for (size_t s = 0; s < owned.size(); ++s)
                if (!owned[s] && prices_[id][s] < bestPrice) {
                    bestPrice = prices_[id][s];
                    bestId = id;
                    bestSkin = s;
                }
        if (bestId == 0 || gold_ < bestPrice) return false;
        gold_ -= bestPrice;
        owned_[bestId][bestSkin] = true;
        result_.coinsSpent += bestPrice;
        ++result_.skinsBought;
        // A negative value stands for no purchase so far, which Report() prints as never.
        if (result_.firstSkinHours < 0) result_.firstSkinHours = now_ / 3600;
        Spend(kBuySeconds);
        return true;
    }

    // Waiting items go to a free cell of their board; consumables on the boards are used at once.
    bool Tidy() {
        bool changed = false;
        // An item that finds no cell keeps its place in the queue while the later ones are still
        // tried, as they may belong to the other board.
        for (auto it = queue_.begin(); it != queue_.end();) {
            const ItemDataBase* r = Find(*it);
            const int home = r ? HomeBoard(*r) : 0;
            const bool placed = Place(home, *it) || (r && r->BoardConfig == -1 && Place(1 - home, *it));
            if (!placed) {
                ++it;
                continue;
            }
            it = queue_.erase(it);
            changed = true;
        }
        for (auto& board : boards_)
            for (auto& c : board.cells) {
                if (!c || !Plain(*c)) continue;
                const ItemDataBase* r = Find(c->ID);
                if (!r || r->ItemType != 4) continue;
                // A missing amount counts as 0, yet the item is still used up. Unlimited energy is
                // added to whichever is later, its present end or now: with an end at 500, the
                // time at 800 and an amount of 600 it lasts until 1400; with an end at 1000, until
                // 1600.
                const auto amount = amounts_.Amount(r->ItemTypeID, r->ItemLevel).value_or(0);
                if (r->ItemTypeID == game::content::kCoinFamily) Earn(amount);
                else if (r->ItemTypeID == game::content::kGemFamily) gems_ += amount;
                else if (r->ItemTypeID == game::content::kEnergyFamily) energy_ += amount;
                else if (r->ItemTypeID == game::content::kUnlimitedEnergyFamily) unlimitedUntil_ = std::max(unlimitedUntil_, now_) + amount;
                // Time skips, slots and tokens: used up (the soak does not model what they speed up).
                c.reset();
                changed = true;
            }
        // Tidying costs no game time. Any change ends the step, so cells freed here are offered to
        // the queue in the next one.
        return changed;
    }

    // One merge of two equal items, unless it takes an item the orders still need.
    bool Merge() {
        for (int b = 0; b < 2; ++b) {
            auto& cells = boards_[b].cells;
            const auto needs = Needs(b);
            for (size_t i = 0; i < cells.size(); ++i) {
                if (!cells[i] || !cells[i]->CanMerge()) continue;
                const ItemDataBase* r = Find(cells[i]->ID);
                // The merged item's record is checked here, which is why it can be dereferenced
                // without a test further down.
                if (!r || r->IsChainEnd() || !Find(r->MergeID)) continue;
                const auto need = needs.find(r->ID);
                // A merge takes two away, and what is left must still cover the need. With 3 held
                // and 1 needed the merge goes ahead; with 2 held it does not.
                if (need != needs.end() && Count(b, r->ID) - 2 < need->second) continue;
                for (size_t j = i + 1; j < cells.size(); ++j) {
                    if (!cells[j] || cells[j]->ID != cells[i]->ID || !cells[j]->CanMerge()) continue;
                    // Drag the plain one onto the other (a cobwebbed one is freed by the merge).
                    size_t from = Plain(*cells[i]) ? i : j, onto = from == i ? j : i;
                    // Neither of the two is plain, so there is nothing that can be dragged.
                    if (!Plain(*cells[from])) continue;
                    if (!game::CanMergeInto(*cells[onto], *r, cells[from]->ID)) continue;
                    const ItemDataBase& next = *Find(r->MergeID);
                    IngameItemData result(next.ID, cells[onto]->Point);
                    result.InstanceID = std::to_string(++instances_);
                    // Reads the charges of both old items, so it has to run before their cells are
                    // cleared or overwritten.
                    game::CarryCharges(result, next, *cells[from], *r, *cells[onto], now_);
                    cells[from].reset();
                    cells[onto] = result;
                    if (next.ItemType == 6) boards_[b].unlockAt[result.InstanceID] = now_ + next.StackRecharge;
                    // A stamp of 0 would make the recharge count from the start of the game. It is
                    // set on the local item, so the cell has to be written again afterwards.
                    if ((next.ItemType == 2 || next.ItemType == 9) && result.DropItemTimeStamp == 0) result.DropItemTimeStamp = now_;
                    cells[onto] = result;
                    ++result_.merges;
                    Spend(kMergeSeconds);
                    return true;
                }
            }
        }
        return false;
    }

    // The families a source drops.
    std::set<int> DropFamilies(const ItemDataBase& r) const {
        // Families are compared rather than ids because a source usually drops low levels of a
        // chain, and the level an order wants is reached by merging.
        std::set<int> out;
        for (const auto& d : r.DropItem)
            if (const ItemDataBase* x = Find(d.Key)) out.insert(x->ItemTypeID);
        return out;
    }

    bool Recharged(IngameItemData& it, const ItemDataBase& r) {
        // Only types 2 and 9 refill with time; for the other types the charges they hold are all
        // they get.
        if (r.ItemType == 2 || r.ItemType == 9) game::SetCurrentItemCandrop(it, r, now_);
        return it.CurrentItemCandrop > 0;
    }

    // The next tap: a free source (an opened chest, a free dropper) first; else, with energy, the
    // highest generator whose drops an order of its board still lacks.
    bool Tap(bool& wantedEnergy, bool& wantedCharges) {
        for (int b = 0; b < 2; ++b) {
            Board& board = boards_[b];
            // The drop needs a cell. The result of Place() is not looked at later, so this test is
            // what guarantees room.
            if (EmptyCell(board) < 0) continue;
            const auto needs = Needs(b);
            std::set<int> wanted;
            for (const auto& [id, n] : needs)
                if (Count(b, id) < n)
                    if (const ItemDataBase* x = Find(id)) wanted.insert(x->ItemTypeID);
            int best = -1, bestLevel = -1;
            bool free = false;
            for (int i = 0; i < kCells; ++i) {
                auto& c = board.cells[static_cast<size_t>(i)];
                if (!c || !c->CanTap() || c->ITEM_STATUS == game::ITEM_STATUS::COBWEBBED) continue;
                const ItemDataBase* r = Find(c->ID);
                if (!r || r->DropItem.empty()) continue;
                const bool isFree = r->ItemType == 6 || r->ItemType == 7;
                // A chest without an entry reads as 0 and so counts as open.
                if (r->ItemType == 6 && board.unlockAt[c->InstanceID] > now_) continue;
                if (r->ItemType == 5) continue;  // its drops come cobwebbed: clutter
                const auto families = DropFamilies(*r);
                const bool useful = std::any_of(families.begin(), families.end(), [&](int f) { return wanted.count(f) > 0; });
                if (!isFree && !useful) continue;
                // The flag tells Step() that a useful generator exists and merely lacks charges,
                // so waiting makes sense.
                if (!Recharged(*c, *r)) {
                    if (!isFree) wantedCharges = true;
                    continue;
                }
                if (isFree) {
                    best = i;
                    free = true;
                    break;
                }
                // Among generators with charges the highest level wins, and on equal levels the
                // lowest cell.
                if (r->ItemLevel > bestLevel) {
                    best = i;
                    bestLevel = r->ItemLevel;
                }
            }
            if (best < 0) continue;
            if (!free && !UnlimitedEnergy()) {
                Regenerate();
                if (energy_ <= 0) {
                    // Not the end of the search: the other board may still have a free source that
                    // needs no energy.
                    wantedEnergy = true;
                    continue;
                }
                --energy_;
                ++result_.energySpent;
            }
            IngameItemData& src = *board.cells[static_cast<size_t>(best)];
            const ItemDataBase& r = *Find(src.ID);
            src.CurrentItemCandrop -= 1;
            src.Stack = src.CurrentItemCandrop > 0 ? 1 : 0;
            // The key joins family and type, so family 3 of type 2 asks for 3_2. Only when no
            // first drop comes back is the item's own drop drawn.
            std::string drop = game::GetInitItemID(firstDrops_, std::to_string(r.ItemTypeID) + "_" + std::to_string(r.ItemType));
            if (drop.empty()) drop = game::GetItemCanDropID(src, r);
            const std::string instance = src.InstanceID;
            if (src.CurrentItemCandrop <= 0 && (r.ItemType == 5 || r.ItemType == 6 || r.ItemType == 7)) {
                // Spent: it vanishes, or turns into its last item.
                const game::Point at = src.Point;
                // The source's point is copied beforehand because src refers into this cell and
                // must not be used after the reset. The record r lives in the item table and stays
                // valid.
                board.cells[static_cast<size_t>(best)].reset();
                if (!r.DropItemLastID.empty() && r.DropItemLastID != game::itemid::kVanish && Find(r.DropItemLastID)) {
                    IngameItemData last(r.DropItemLastID, at);
                    board.cells[static_cast<size_t>(best)] = last;
                    Arrived(board, *board.cells[static_cast<size_t>(best)], *Find(r.DropItemLastID));
                }
            }
            Place(b, drop);
            ++result_.taps;
            Spend(kTapSeconds);
            return true;
        }
        return false;
    }

    // A full board with nothing to merge: the least worth plain product no order needs is sold.
    bool Sell() {
        for (int b = 0; b < 2; ++b) {
            // A board with a free cell is left alone, since selling serves only to make room.
            if (EmptyCell(boards_[b]) >= 0) continue;
            const auto needs = Needs(b);
            int best = -1, bestWorth = std::numeric_limits<int>::max();
            for (int i = 0; i < kCells; ++i) {
                const auto& c = boards_[b].cells[static_cast<size_t>(i)];
                if (!c || !Plain(*c)) continue;
                const ItemDataBase* r = Find(c->ID);
                if (!r || r->ItemType != 1 || !r->DropItem.empty() || r->SubType != 0) continue;
                // Items are kept while the count does not exceed the need: with 2 needed, a third
                // one may go.
                if (needs.count(r->ID) && Count(b, r->ID) <= needs.at(r->ID)) continue;
                // Level weighs first and price second: level 2 at price 40 gives 240 and goes
                // before level 3 at price 5 with 305. A price difference above 100 can outweigh a
                // level.
                const int worth = r->ItemLevel * 100 + r->SellPrice;
                if (worth < bestWorth) {
                    bestWorth = worth;
                    best = i;
                }
            }
            if (best < 0) continue;
            Earn(Find(boards_[b].cells[static_cast<size_t>(best)]->ID)->SellPrice);
            boards_[b].cells[static_cast<size_t>(best)].reset();
            ++result_.sold;
            Spend(kSellSeconds);
            return true;
        }
        return false;
    }

    // When the next point of energy or charge comes.
    double NextEvent() const {
        double next = std::numeric_limits<double>::infinity();
        // At least one second ahead, so that a refill already due cannot leave the clock standing
        // still. Infinity remains when nothing is going to refill or open.
        if (energy_ < game::EnergyRegeneration::kCap) next = std::max(now_ + 1, energyStamp_ + game::EnergyRegeneration::kPeriod);
        for (const auto& board : boards_) {
            for (const auto& c : board.cells) {
                if (!c) continue;
                const ItemDataBase* r = Find(c->ID);
                if (r && (r->ItemType == 2 || r->ItemType == 9) && r->StackRecharge > 0 && c->CurrentItemCandrop < r->MaxItemCanDrop())
                    next = std::min(next, std::max(now_ + 1, c->DropItemTimeStamp + r->StackRecharge));
            }
            for (const auto& [instance, at] : board.unlockAt)
                if (at > now_) next = std::min(next, at);
        }
        return next;
    }

    void Step() {
        Regenerate();
        // Generators and ovens refill by whole periods, as the board's clock does for them.
        for (auto& board : boards_)
            for (auto& c : board.cells)
                if (c)
                    if (const ItemDataBase* r = Find(c->ID); r && (r->ItemType == 2 || r->ItemType == 9))
                        game::SetCurrentItemCandrop(*c, *r, now_);
        // The order is the strategy. Whatever succeeds ends the step, so the next choice sees the
        // new state. Rewards come before merges and merges before taps, which keeps cells free;
        // selling is the last resort before waiting.
        if (Tidy()) return;
        if (Claim()) return;
        if (LevelUp()) return;
        if (ClaimMilestone()) return;
        if (BuySkin()) return;
        if (Merge()) return;
        bool wantedEnergy = false, wantedCharges = false;
        if (Tap(wantedEnergy, wantedCharges)) return;
        if (Sell()) return;
        const double next = NextEvent();
        if (!std::isfinite(next)) {
            DeadEnd(fmt::format("level {}: nothing to tap, merge or wait for, orders open: {}", level_, CurrentOrders().size()));
            return;
        }
        const double wait = next - now_;
        // When both energy and charges are short, the whole wait is booked as energy. A wait with
        // neither flag set is booked as charges.
        if (wantedEnergy) result_.energyWaitHours += wait / 3600;
        else result_.chargeWaitHours += wait / 3600;
        now_ = next;
        // Counts waits during which no useful source lacked energy or charges, so time alone will
        // hardly help. Actions in between do not reset the count, only a wait for energy or
        // charges does.
        if (!wantedEnergy && !wantedCharges && ++idleWaits_ > 100000) {
            DeadEnd(fmt::format("level {}: the orders ask for what no source on their board drops", level_));
        }
        if (wantedEnergy || wantedCharges) idleWaits_ = 0;
    }

    Options options_;
    std::map<std::string, ItemDataBase> items_;
    std::map<std::string, game::GameTask> tasks_;
    std::vector<game::PlayerLevelData> levels_;
    std::vector<game::MilestonesData> milestones_;
    std::map<int, std::vector<int>> prices_;
    // Holds unlocked pieces only, with the same skin indexes as the prices, so BuySkin() can use
    // one index for both.
    std::map<int, std::vector<bool>> owned_;
    std::vector<game::InitItemIDs> firstDrops_;
    game::ItemAmountTables amounts_;
    Board boards_[2];
    std::vector<std::string> queue_;
    std::set<std::string> done_;
    long long gold_ = 0, gems_ = 0, energy_ = 0;
    // All in seconds since the start of the run.
    double energyStamp_ = 0, unlimitedUntil_ = 0, now_ = 0;
    int level_ = 1, day_ = 1, instances_ = 0, idleWaits_ = 0;
    Result result_;
};

}  // namespace

Result Play(const game::ContentSource& source, const Options& options) {
    // The generator is one shared instance, so it is seeded before the Player exists, and runs
    // must follow one another, not overlap.
    engine::Random::Instance().Seed(options.seed);
    try {
        // An exception from reading or from playing ends up in the handler below; what the run had
        // counted until then is dropped.
        return Player(source, options).Run();
    } catch (const std::exception& e) {
        Result r;
        r.deadEnd = true;
        r.deadEndWhy = std::string("the pack cannot be read: ") + e.what();
        return r;
    }
}

std::string Report(const Result& r, const Options& o) {
    std::string out = fmt::format("soak: seed {}, level {} reached after {:.1f} h of game time (limit {:.0f} h)\n", o.seed,
                                  r.level, r.hours, o.hours);
    // Levels and coins at the end of each game hour, doubling the step so a long run stays short.
    for (double h = 1; h <= std::max(1.0, r.hours); h *= 2) {
        // The marks are in the order of time, so the last one not later than h is the level held
        // at that hour. A run of 10 hours gives rows for 1, 2, 4 and 8.
        LevelMark at{1, 0, 0};
        for (const auto& m : r.marks)
            if (m.hours <= h) at = m;
        out += fmt::format("  after {:>4.0f} h: level {:>3}, {:>7} coins earned\n", h, at.level, at.coins);
    }
    // Keeps the divisions below defined when the run took no time at all.
    const double hours = std::max(r.hours, 1e-9);
    out += fmt::format("coins: {} earned ({:.0f} per hour), {} spent on {} skins, first skin after {}\n", r.coinsEarned,
                       static_cast<double>(r.coinsEarned) / hours, r.coinsSpent, r.skinsBought,
                       r.firstSkinHours < 0 ? std::string("never") : fmt::format("{:.2f} h", r.firstSkinHours));
    // Play starts at level 1, so one is taken off: level 11 after 5 hours is 2.00 levels per hour.
    out += fmt::format("levels per hour: {:.2f}; taps {}, merges {}, orders {}, milestones {}, items sold {}, energy spent {}\n",
                       static_cast<double>(r.level - 1) / hours, r.taps, r.merges, r.claims, r.milestones, r.sold,
                       r.energySpent);
    out += fmt::format("time: {:.0f}% playing, {:.0f}% waiting for energy, {:.0f}% waiting for generator charges\n",
                       100 * r.activeHours / hours, 100 * r.energyWaitHours / hours, 100 * r.chargeWaitHours / hours);
    // Where the hours went, per band of levels.
    const int bands[] = {1, 11, 22, 31, 61, 91, 131, 169};
    for (size_t i = 0; i + 1 < std::size(bands); ++i) {
        // A band is printed only when both its first level and the first level of the next band
        // were reached. Level 11 at hour 3 and level 22 at hour 10.5 give 7.5 h for levels 11-21.
        double from = -1, to = -1;
        for (const auto& m : r.marks) {
            if (m.level == bands[i]) from = m.hours;
            if (m.level == bands[i + 1]) to = m.hours;
        }
        if (from >= 0 && to >= 0)
            out += fmt::format("  levels {:>3}-{:>3}: {:.1f} h\n", bands[i], bands[i + 1] - 1, to - from);
    }
    out += r.deadEnd ? "dead end: " + r.deadEndWhy + "\n" : "dead ends: none\n";
    return out;
}

}  // namespace soak
