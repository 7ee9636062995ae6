#pragma once
// The saved state of one item instance on a board, in the inventory or in the waiting queue.
#include "records/ItemStatus.h"
#include "records/Point.h"
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

// A new instance identity: 32 lower-case hex digits without hyphens.
std::string NewInstanceID();

class IngameItemData {
public:
    std::string ID;
    game::Point Point;
    std::string InstanceID;
    game::ITEM_STATUS ITEM_STATUS = game::ITEM_STATUS::NONE;
    // Absent (null) and empty are kept apart: the (ID, Point) constructor leaves them absent.
    std::optional<std::vector<KeyValue>> DropItemPoint;
    int Stack = 0;
    int CurrentItemCandrop = 0;
    double DropItemTimeStamp = 0;
    std::optional<std::vector<KeyValue>> SubTypeDropPoint;
    int StackSubType = 0;
    double SubTypeDropTimeStamp = 0;
    int CurrentSubTypeItemCandrop = 0;
    double BubbleTimeStamp = 0;
    double InInventoryTimeStamp = 0;
    int UnlockStart = 0;
    std::optional<std::vector<std::string>> Type8SlotIDs;

    IngameItemData();
    IngameItemData(std::string id, game::Point point);

    bool CanMove() const;
    bool CanMerge() const;
    bool CanTap() const;
};

template <>
struct JsonFields<IngameItemData> {
    using T = IngameItemData;
    static constexpr auto list = std::make_tuple(
        Field("ID", &T::ID), Field("Point", &T::Point), Field("InstanceID", &T::InstanceID),
        Field("ITEM_STATUS", &T::ITEM_STATUS), Field("DropItemPoint", &T::DropItemPoint), Field("Stack", &T::Stack),
        Field("CurrentItemCandrop", &T::CurrentItemCandrop), Field("DropItemTimeStamp", &T::DropItemTimeStamp),
        Field("SubTypeDropPoint", &T::SubTypeDropPoint), Field("StackSubType", &T::StackSubType),
        Field("SubTypeDropTimeStamp", &T::SubTypeDropTimeStamp),
        Field("CurrentSubTypeItemCandrop", &T::CurrentSubTypeItemCandrop),
        Field("BubbleTimeStamp", &T::BubbleTimeStamp), Field("InInventoryTimeStamp", &T::InInventoryTimeStamp),
        Field("UnlockStart", &T::UnlockStart), Field("Type8SlotIDs", &T::Type8SlotIDs));
};

}  // namespace game
