#pragma once
// A bundle of rewards and a store pack; the catalog root of "IAP_Config" and "relax_corner".
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class Pack {
public:
    std::string PackID;
    float Price = 0;
    std::string PackName;
    std::vector<KeyValue> Items;
    int packLifeTime = 0;  // seconds open from first sight; 0 = not timed
};

class Packs {
public:
    std::vector<Pack> packs;
    int ItemOfferCooldown = 0;
    int InventoryOfferCooldown = 0;

    // The first pack with that id (exact, case-sensitive), or none.
    std::optional<Pack> GetPackById(const std::string& packId) const;
    // Its price, or 0 for an unknown id.
    float GetPackPrice(const std::string& packId) const;
};

class ShopItemConfig {
public:
    std::string ID;
    std::vector<KeyValue> Cost;  // "Coin" or "Gem"
    int Ads = 0;
    int Type_ID = 0;
    int LevelThreshold = 0;
    // The highest player level at which the item may be drawn; 0 keeps it on the shelf for good.
    // Without it a late shelf would mostly offer the first pieces of each chain.
    int LastLevel = 0;
    int Limit = 0;

    // Whether the shelf may draw the item at that player level.
    bool OnShelfAt(int level) const { return LevelThreshold <= level && (LastLevel <= 0 || level <= LastLevel); }

    // A copy of the first cost of that kind, or none.
    std::optional<KeyValue> GetCost(const std::string& costType) const;
};

template <>
struct JsonFields<Pack> {
    using T = Pack;
    static constexpr auto list = std::make_tuple(Field("PackID", &T::PackID), Field("Price", &T::Price),
                                                 Field("PackName", &T::PackName), Field("Items", &T::Items),
                                                 Field("packLifeTime", &T::packLifeTime));
};
template <>
struct JsonFields<Packs> {
    using T = Packs;
    static constexpr auto list = std::make_tuple(Field("packs", &T::packs), Field("ItemOfferCooldown", &T::ItemOfferCooldown),
                                                 Field("InventoryOfferCooldown", &T::InventoryOfferCooldown));
};
template <>
struct JsonFields<ShopItemConfig> {
    using T = ShopItemConfig;
    static constexpr auto list =
        std::make_tuple(Field("ID", &T::ID), Field("Cost", &T::Cost), Field("Ads", &T::Ads), Field("Type_ID", &T::Type_ID),
                        Field("LevelThreshold", &T::LevelThreshold), Field("LastLevel", &T::LastLevel),
                        Field("Limit", &T::Limit));
};

}  // namespace game
