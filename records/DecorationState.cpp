#include "records/DecorationState.h"

namespace game {

DecorationState::DecorationState(const DecorationData& data) : id(data.id) {
    skins.reserve(data.skinPrices.size());
    for (int price : data.skinPrices) skins.push_back(price > 0 ? kLocked : kOwned);
}

int DecorationState::GetSkin() const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i] > 0) return static_cast<int>(i);
    return 0;
}

void DecorationState::SetSkin(int value) {
    for (int& s : skins)
        if (s > 0) s = kOwned;
    // A skin index beyond the row would write past it; the row's length is fixed at creation.
    if (value >= 0 && static_cast<size_t>(value) < skins.size()) skins[static_cast<size_t>(value)] = kApplied;
}

bool DecorationState::CanApplySkin(int index) const {
    return index >= 1 && static_cast<size_t>(index) < skins.size() && skins[static_cast<size_t>(index)] >= 0;
}

}  // namespace game
