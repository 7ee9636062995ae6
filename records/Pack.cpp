/*
 * Searches packs and costs in list order and returns copies, so editing a result leaves the
 * catalog unchanged.
 */
#include "records/Pack.h"

namespace game {

std::optional<Pack> Packs::GetPackById(const std::string& packId) const {
    for (const auto& p : packs)
        if (p.PackID == packId) return p;
    return std::nullopt;
}

float Packs::GetPackPrice(const std::string& packId) const {
    const auto p = GetPackById(packId);
    // A known pack priced at 0 gives the same result; GetPackById tells the two apart.
    return p ? p->Price : 0.0f;
}

std::optional<KeyValue> ShopItemConfig::GetCost(const std::string& costType) const {
    for (const auto& c : Cost)
        if (c.Key == costType) return c;
    return std::nullopt;
}

}  // namespace game
