// Items on the boards, the inventory, the waiting queue, bubbles this run and the unlocking chest.
#include "foundation/DataController.h"
#include "records/ContentIds.h"

#include "engine/Random.h"
#include "foundation/services/BoardSeam.h"

#include <algorithm>
#include <climits>

namespace game {

namespace {
constexpr const char* kBoardSwitchId = content::kSwitchToBoard1;

template <class F>
void ForBothBoards(GameData& data, F&& f) {
    for (auto& item : data.IIDOnBoard) f(item);
    for (auto& item : data.IIDOnBoard1) f(item);
}

void EraseByIdentity(std::vector<IngameItemData>& list, const IngameItemData* item) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == item) {
            list.erase(it);
            return;
        }
}
}  // namespace

int DataController::CountItem(const std::string& id) const {
    int count = 0;
    ForBothBoards(*gameData, [&](const IngameItemData& item) {
        if (item.ID == id && item.ITEM_STATUS == ITEM_STATUS::NONE) ++count;
    });
    return count;
}

std::vector<IngameItemData*> DataController::GetAllItemsByItemID(const std::vector<std::string>& ids) {
    std::vector<IngameItemData*> out;
    ForBothBoards(*gameData, [&](IngameItemData& item) {
        if (std::find(ids.begin(), ids.end(), item.ID) != ids.end()) out.push_back(&item);
    });
    return out;
}

IngameItemData* DataController::GetRandomIngameItemData(const std::string& id) {
    std::vector<IngameItemData*> found;
    ForBothBoards(*gameData, [&](IngameItemData& item) {
        if (item.ID == id && item.ITEM_STATUS == ITEM_STATUS::NONE) found.push_back(&item);
    });
    if (found.empty()) return nullptr;
    return found[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(found.size())))];
}

void DataController::RemoveIngameItemData(const IngameItemData* item) {
    EraseByIdentity(gameData->IIDOnBoard, item);
    EraseByIdentity(gameData->IIDOnBoard1, item);
}

bool DataController::CanPutItemInInventory() const {
    return static_cast<int>(gameData->IIDInInventory.size()) < gameData->InventorySlot;
}

int DataController::GetItemValue(const IngameItemData& item) {
    const ItemDataBase* record = GetItemDataBase(item.ID);
    if (!record) return INT_MAX;  // unknown ids sort last instead of failing the sort
    return record->ItemTypeID * 1000 + record->ItemLevel;
}

void DataController::AddItemInventory(IngameItemData item) {
    auto& inv = gameData->IIDInInventory;
    inv.push_back(std::move(item));
    std::vector<int> values;
    values.reserve(inv.size());
    for (const auto& i : inv) values.push_back(GetItemValue(i));
    // The exchange pass the inventory has always used: ties keep the order it gives them.
    for (size_t i = 0; i < inv.size(); ++i)
        for (size_t j = i + 1; j < inv.size(); ++j)
            if (values[j] < values[i]) {
                std::swap(inv[i], inv[j]);
                std::swap(values[i], values[j]);
            }
}

void DataController::RemoveItemInventory(const IngameItemData* item) { EraseByIdentity(gameData->IIDInInventory, item); }

int DataController::CountItemInQueue() const { return static_cast<int>(gameData->ListItemInQueue.size()); }

void DataController::AddItemInQueue(IngameItemData item, bool autoInit) {
    gameData->ListItemInQueue.push_back(std::move(item));
    auto& board = Service<IBoardScene>::Get();
    if (autoInit && board.IsLoaded()) board.InitInQueueItem();
}

void DataController::RemoveItemInQueue(const IngameItemData* item) {
    auto& queue = gameData->ListItemInQueue;
    if (item && item->ID == kBoardSwitchId) {
        // The queue never offers a second switch to the other board: every queued switch goes,
        // whether or not the record given is itself one of them (it is, then, among those removed).
        std::erase_if(queue, [](const IngameItemData& i) { return i.ID == kBoardSwitchId; });
    } else {
        EraseByIdentity(queue, item);
    }
    if (auto& board = Service<IBoardScene>::Get(); board.IsLoaded()) board.InitInQueueItem();
}

void DataController::AddListBubbleID(const std::string& id) { listBubbleID.push_back(id); }

void DataController::RemoveListBubbleID(const std::string& id) {
    auto it = std::find(listBubbleID.begin(), listBubbleID.end(), id);
    if (it != listBubbleID.end()) listBubbleID.erase(it);
}

bool DataController::IsContainInListBubbleID(const std::string& id) const {
    return std::find(listBubbleID.begin(), listBubbleID.end(), id) != listBubbleID.end();
}

void DataController::SetCurrentUnlockChest(const std::string& instanceId) {
    gameData->CurrentUnlockChest = instanceId;
    Service<IBoardScene>::Get().EnableAllChestCanOpen(instanceId.empty());
}

void DataController::CheckCurrentUnlockChest(const std::string& instanceId) {
    if (instanceId == gameData->CurrentUnlockChest) SetCurrentUnlockChest("");
}

int DataController::GetCurrentUnlockItemLevel(int itemTypeId) const {
    for (const auto& kv : gameData->CurrentUnlockItemLevel)
        if (SafeInt(kv.Key, "CurrentUnlockItemLevel") == itemTypeId) return SafeInt(kv.Value, "CurrentUnlockItemLevel");
    return 0;
}

std::vector<int> DataController::GetListLinkedItemTypeID(int itemTypeId) const {
    std::vector<int> out;
    for (const auto& kv : DoubleBubbleConfig.LinkedItemTypeID)
        if (kv.GetValueToInt() == itemTypeId) out.push_back(kv.GetKeyToInt());
    return out;
}

void DataController::CheckCanDropBubble() { CanDropBubble = gameData->Level >= DoubleBubbleConfig.UnlockLevelID; }

}  // namespace game
