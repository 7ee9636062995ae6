#pragma once
// What the info bar's buttons do to the player record: sell and undo, open a chest, finish a clock
// with gems or a video, open a bubble, and the lucky bubble's reward. The board in front of the
// player is reached through BoardEdit, so the same rules run on the scene's board (views and all) and
// on a bare record list.
#include "board/InfoBarRules.h"
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

// One board as the bar's actions change it.
class BoardEdit {
public:
    virtual ~BoardEdit() = default;
    virtual std::vector<IngameItemData>& List() = 0;
    // The record (and its view) leaves the board.
    virtual void Remove(const std::string& instanceId) = 0;
    // The record comes onto the board at its point.
    virtual void Place(const IngameItemData& record) = 0;
    // The record changed in place: its view is set up again.
    virtual void Changed(const std::string& /*instanceId*/) {}
    IngameItemData* Find(const std::string& instanceId);
};

// BoardEdit over the current board's list of the player record, without views.
class RecordBoardEdit : public BoardEdit {
public:
    explicit RecordBoardEdit(DataController& dc) : dc_(dc) {}
    std::vector<IngameItemData>& List() override;
    void Remove(const std::string& instanceId) override;
    void Place(const IngameItemData& record) override;

private:
    DataController& dc_;
};

namespace infobar {
inline constexpr int kMissionOpenBubble = 7;
inline constexpr const char* kFirstLuckyKey = "first_lucky_gift";
}  // namespace infobar

// ---- Sell and undo ----
struct Sale {
    IngameItemData record;  // as it was on the board
    int coins = 0;
};
// The record leaves the board and its coins are credited; one save carries both, so a kill at any
// moment leaves either the item or the coins. None for an unknown record or a kind without a price.
std::optional<Sale> SellItem(DataController& dc, BoardEdit& board, const std::string& instanceId);
// The remove button's action for an item that has no price: the record leaves the board for no
// coins, saved, and can be undone as a sale can. None for an unknown record or a priced kind.
std::optional<Sale> RemoveItem(DataController& dc, BoardEdit& board, const std::string& instanceId);

enum class UndoPlace { Refused, Cell, Queue };
struct UndoResult {
    UndoPlace place = UndoPlace::Refused;
    IngameItemData record;  // with the point it came back to
};
// Takes the coins back (refused when the player holds fewer than the sale gave) and returns the same
// record to its cell, else to a random empty cell, else to the waiting queue. One save.
UndoResult UndoSale(DataController& dc, BoardEdit& board, const Sale& sale);

// ---- Chests and clocks ----
// A locked chest starts unlocking now and becomes the one unlocking chest.
bool OpenChest(DataController& dc, IngameItemData& record, const ItemDataBase& idb, double now);

enum class PayResult { NotEnoughGems, Done, Nothing };
// Finishes the record's running clock for `cost` gems (0 for the free tutorial price).
PayResult SpeedUpWithGems(DataController& dc, IngameItemData& record, const ItemDataBase& idb, int cost, double now);
// A watched recharge video: the clock goes back one whole period. Returns the clock animation's
// fraction (at least 1 when a stack is now due); none when the record has no empty clock.
std::optional<double> RechargeByVideo(DataController& dc, IngameItemData& record, const ItemDataBase& idb,
                                      double now);

// ---- Bubbles ----
struct BubbleOpened {
    PayResult result = PayResult::Nothing;
    bool luckyGiftFollows = false;  // the lucky bubble: its reward comes next
    bool timeSkipBubble = false;    // a "209_4_1" came out of its bubble
};
// Pays `unlockCost` gems (at least 0) and frees the bubble; the lucky bubble only hands over to its
// reward. Counts one bubble opening except for the lucky bubble, which counts with its reward.
BubbleOpened OpenBubbleWithGems(DataController& dc, IngameItemData& record, int unlockCost);
// A watched bubble video: the placement's completion, the bubble freed and counted.
BubbleOpened OpenBubbleByVideo(DataController& dc, IngameItemData& record);

// ---- The lucky bubble ----
struct LuckyReward {
    std::string key;  // "Gem", "Coin", "Energy" or "209_4_1"
    int amount = 0;
};
// The row of the reward table for a draw r in 0..99 (100 for the device's first lucky bubble, which
// falls through to the last row: the time skip).
LuckyReward PickLuckyReward(int r, bool byVideo);
// Draws (BoardRandom) and credits the reward, saves, and counts the opening; the ad completion and
// view log only when it was opened by video.
LuckyReward GrantLuckyGift(DataController& dc, bool byVideo);

}  // namespace game
