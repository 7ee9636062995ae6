/*
 * Builds and edits the row of skin states of one furniture piece. The constructor makes one state
 * per configured price, SetSkin moves the applied mark along that row, and GetSkin finds it again.
 */
#include "records/DecorationState.h"

#include "engine/Log.h"

namespace game {

DecorationState::DecorationState(const DecorationData& data) : id(data.id) {
    skins.reserve(data.skinPrices.size());
    // Prices {0, 50, 20} give the states {0, -1, -1}.
    for (int price : data.skinPrices) skins.push_back(price > 0 ? kLocked : kOwned);
}

int DecorationState::GetSkin() const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i] > 0) return static_cast<int>(i);
    return 0;
}

bool DecorationState::SetSkin(int value) {
    // A skin index beyond the row (a content fault) leaves the state as it was.
    if (value < 0 || static_cast<size_t>(value) >= skins.size()) {
        engine::Log().error("furniture {} has no skin {} (it has {})", id, value, skins.size());
        return false;
    }
    // The skin applied before drops back to owned, while locked ones keep their -1. Clearing first
    // leaves a single applied skin.
    for (int& s : skins)
        if (s > 0) s = kOwned;
    skins[static_cast<size_t>(value)] = kApplied;
    return true;
}

// Index 0, the bare state, is refused here although SetSkin accepts it.
bool DecorationState::CanApplySkin(int index) const {
    return index >= 1 && static_cast<size_t>(index) < skins.size() && skins[static_cast<size_t>(index)] >= 0;
}

}  // namespace game
