#pragma once
// The key of a sprite region prepared for the exact size and tint it is drawn at (both renderers
// keep such prepared copies).
#include <compare>
#include <cstddef>
#include <cstdint>

struct SizedKey {
    int texture, sx, sy, sw, sh, dw, dh;
    uint32_t tint;
    auto operator<=>(const SizedKey&) const = default;
    bool operator==(const SizedKey&) const = default;
};

// Every quad drawn looks its copy up: a hash finds it without a walk of compared keys.
struct SizedKeyHash {
    size_t operator()(const SizedKey& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const uint32_t v : {static_cast<uint32_t>(k.texture), static_cast<uint32_t>(k.sx), static_cast<uint32_t>(k.sy),
                                 static_cast<uint32_t>(k.sw), static_cast<uint32_t>(k.sh), static_cast<uint32_t>(k.dw),
                                 static_cast<uint32_t>(k.dh), k.tint})
            h = (h ^ v) * 0x100000001B3ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
