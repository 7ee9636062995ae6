/*
 * Builds item instances, each with a fresh random identity, and derives from the status alone what
 * may be done with one. NONE permits moving, merging and tapping, while SEAL_CARTON and
 * SEAL_TO_NONE forbid all three. COBWEBBED blocks only moving and DOUBLE_BUBBLE only merging.
 */
#include "records/IngameItemData.h"

#include "engine/Random.h"

namespace game {

std::string NewInstanceID() {
    unsigned char bytes[16];
    engine::CryptoRandomBytes(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        // The high half goes first, so byte 0x3f becomes "3f" and 16 bytes fill the reserved 32
        // characters.
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

IngameItemData::IngameItemData()
    : InstanceID(NewInstanceID()), DropItemPoint(std::vector<KeyValue>{}), SubTypeDropPoint(std::vector<KeyValue>{}) {}

IngameItemData::IngameItemData(std::string id, game::Point point)
    : ID(std::move(id)), Point(point), InstanceID(NewInstanceID()) {}

bool IngameItemData::CanMove() const {
    return ITEM_STATUS != game::ITEM_STATUS::COBWEBBED && ITEM_STATUS != game::ITEM_STATUS::SEAL_CARTON &&
           ITEM_STATUS != game::ITEM_STATUS::SEAL_TO_NONE;
}

bool IngameItemData::CanMerge() const {
    return ITEM_STATUS != game::ITEM_STATUS::DOUBLE_BUBBLE && ITEM_STATUS != game::ITEM_STATUS::SEAL_CARTON &&
           ITEM_STATUS != game::ITEM_STATUS::SEAL_TO_NONE;
}

bool IngameItemData::CanTap() const {
    return ITEM_STATUS != game::ITEM_STATUS::SEAL_CARTON && ITEM_STATUS != game::ITEM_STATUS::SEAL_TO_NONE;
}

}  // namespace game
