#pragma once
// The highest level reached per item family ("CurrentUnlockItemLevel": Key = ItemTypeID, Value =
// level, both decimal texts). A stored level only ever rises.
#include "records/KeyValue.h"

#include <vector>

namespace game {

void RaiseUnlockItemLevel(std::vector<KeyValue>& levels, int itemTypeId, int level);
int UnlockItemLevel(const std::vector<KeyValue>& levels, int itemTypeId);

}  // namespace game
