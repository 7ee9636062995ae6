// What a live event leaves behind when it ends: its own items turn into coins of the same level.
#include "foundation/DataController.h"
#include "records/ContentIds.h"
#include "records/ItemId.h"

#include <algorithm>

namespace game {

namespace {
// Every event item sits on the same chain step, with one level per coin level.
constexpr int kEventItemType = 4;
constexpr int kEventItemLevels = 5;

std::vector<DataController::ItemConversion> ToCoins(std::initializer_list<int> families) {
    std::vector<DataController::ItemConversion> table;
    for (int family : families)
        for (int level = 1; level <= kEventItemLevels; ++level)
            table.push_back({itemid::Make(family, kEventItemType, level),
                             itemid::Make(content::kCoinFamily, kEventItemType, level)});
    return table;
}

const std::string* Converted(const std::vector<DataController::ItemConversion>& table, const std::string& id) {
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& c) { return c.from == id; });
    return it == table.end() ? nullptr : &it->to;
}

// A fresh record: new identity, status NONE, no charges, drops or time stamps.
IngameItemData Fresh(const std::string& id, Point point) { return IngameItemData(id, point); }

void ConvertList(std::vector<IngameItemData>& list, const std::vector<DataController::ItemConversion>& table,
                 auto&& make) {
    for (auto& item : list)
        if (const std::string* to = Converted(table, item.ID)) item = make(*to, item);
}
}  // namespace

const std::vector<DataController::ItemConversion>& DataController::RankingEventConversions() {
    static const auto table = ToCoins({content::kTrophyTokenFamily});
    return table;
}

const std::vector<DataController::ItemConversion>& DataController::CollectEventConversions() {
    static const auto table = ToCoins({content::kCollectTokenFamily1, content::kCollectTokenFamily2,
                                       content::kCollectTokenFamily3, content::kCollectTokenFamily4});
    return table;
}

void DataController::ConvertEventItems(GameData& data, const std::vector<ItemConversion>& table, bool isResetBoard) {
    if (isResetBoard) {
        auto keepCell = [](const std::string& to, const IngameItemData& old) { return Fresh(to, old.Point); };
        ConvertList(data.IIDOnBoard, table, keepCell);
        ConvertList(data.IIDOnBoard1, table, keepCell);
    }
    auto toInventory = [](const std::string& to, const IngameItemData&) { return Fresh(to, Point::Inventory()); };
    ConvertList(data.IIDInInventory, table, toInventory);
    ConvertList(data.IIDInInventory1, table, toInventory);
    // A queued item has no cell; its drop lists are empty rather than absent, as a new queue entry's are.
    ConvertList(data.ListItemInQueue, table, [](const std::string& to, const IngameItemData&) {
        IngameItemData queued;
        queued.ID = to;
        return queued;
    });
}

void DataController::OnEndEventRanking(bool isResetBoard) {
    ConvertEventItems(GetGameData(), RankingEventConversions(), isResetBoard);
}

void DataController::OnEndEventCollect(bool isResetBoard) {
    ConvertEventItems(GetGameData(), CollectEventConversions(), isResetBoard);
}

}  // namespace game
