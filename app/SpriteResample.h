#pragma once
// A region of a sprite prepared for the exact size and tint it is drawn at, as both renderers do it:
// a region of one opaque colour becomes a fill, any other is box-filtered. Straight alpha.
#include "engine/Sprites.h"

#include <array>
#include <cstdint>
#include <optional>

struct SpriteRegion {
    int x, y, w, h;
};

// The tinted colour of a region that is one opaque colour throughout; none otherwise. With `grey`
// the picture is read as grey levels.
std::optional<std::array<uint8_t, 4>> UniformColor(const engine::Picture& p, bool grey, const SpriteRegion& r,
                                                   const uint8_t tint[4]);
// The region at dw x dh: each destination pixel averages the source area it covers (alpha-weighted), tinted.
engine::Picture BoxFilter(const engine::Picture& p, bool grey, const SpriteRegion& r, int dw, int dh, const uint8_t tint[4]);
// Only `part` of that (a rectangle of the dw x dh result, cut to it), each pixel as the whole
// result has it: a very large picture shows only where it is visible.
engine::Picture BoxFilter(const engine::Picture& p, bool grey, const SpriteRegion& r, int dw, int dh, const uint8_t tint[4],
                          const SpriteRegion& part);
