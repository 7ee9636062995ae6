#pragma once
// The key of a sprite region prepared for the exact size and tint it is drawn at (both renderers
// keep such prepared copies).
#include <compare>
#include <cstdint>

struct SizedKey {
    int texture, sx, sy, sw, sh, dw, dh;
    uint32_t tint;
    auto operator<=>(const SizedKey&) const = default;
};
