/*
 * Holds recipe containers as content records, each with its slots and a list of receipts, and maps
 * both levels to their JSON keys.
 */
#pragma once
// "Item_Type_8_Data": recipe containers, the ingredients their slots take and what they turn into.
#include "records/JsonCodec.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class ItemType8Receipt {
public:
    std::string Target;
    std::vector<std::string> Source;  // 1 to 3 ids, compared slot by slot
    std::string Final;
};

class ItemType8Config {
public:
    std::string ItemID;
    // Absent and empty stay distinct here, but GetSlotCount reports 0 for both.
    std::optional<std::vector<std::string>> Slot1;
    std::string Slot1Icon;
    std::vector<ItemType8Receipt> Receipts;

    // Tests presence first because dereferencing an absent optional is undefined. A Slot1 of {"a",
    // "b"} counts as 2 slots.
    int GetSlotCount() const { return Slot1 ? static_cast<int>(Slot1->size()) : 0; }
};

template <>
struct JsonFields<ItemType8Receipt> {
    using T = ItemType8Receipt;
    static constexpr auto list =
        std::make_tuple(Field("Target", &T::Target), Field("Source", &T::Source), Field("Final", &T::Final));
};
template <>
struct JsonFields<ItemType8Config> {
    using T = ItemType8Config;
    static constexpr auto list = std::make_tuple(Field("ItemID", &T::ItemID), Field("Slot1", &T::Slot1),
                                                 Field("Slot1Icon", &T::Slot1Icon), Field("Receipts", &T::Receipts));
};

}  // namespace game
