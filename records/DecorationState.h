#pragma once
// Furniture: the read-only "decoration_data" records and the saved skin states of each piece.
#include "records/JsonCodec.h"

#include <vector>

namespace game {

class DecorationData {
public:
    int id = 0;  // restaurant = id / 100
    std::vector<int> skinPrices;  // index 0 is the bare state; 0 = owned from the start
    std::vector<int> currencies;
};

class DecorationCollection {
public:
    std::vector<DecorationData> decorationsCollection;
};

class DecorationState {
public:
    static constexpr int kLocked = -1;
    static constexpr int kOwned = 0;
    static constexpr int kApplied = 1;

    int id = 0;
    std::vector<int> skins;  // -1 locked, 0 owned, 1 applied

    DecorationState() = default;
    explicit DecorationState(const DecorationData& data);

    // The applied skin index, 0 when none is applied.
    int GetSkin() const;
    // Un-applies every skin and applies `value`; an index outside the row changes nothing, is
    // logged and gives false.
    bool SetSkin(int value);
    bool CanApplySkin(int index) const;
};

template <>
struct JsonFields<DecorationData> {
    using T = DecorationData;
    static constexpr auto list =
        std::make_tuple(Field("id", &T::id), Field("skinPrices", &T::skinPrices), Field("currencies", &T::currencies));
};
template <>
struct JsonFields<DecorationCollection> {
    static constexpr auto list =
        std::make_tuple(Field("decorationsCollection", &DecorationCollection::decorationsCollection));
};
template <>
struct JsonFields<DecorationState> {
    static constexpr auto list = std::make_tuple(Field("id", &DecorationState::id), Field("skins", &DecorationState::skins));
};

}  // namespace game
