/*
 * Draws the engine's quads, triangles and text on the CPU into px_, a buffer of premultiplied RGBA
 * pixels. A frame starts with BeginFrame or BeginPartialFrame, which set the bound that later
 * clips are held inside, and ends with EndFrame, which does any clear still owed. DrawQuads sends
 * each quad to a plain fill, a glyph coverage blit, a nearest-texel blit or a prepared copy from
 * sized_. Sprites and glyph pages share images_, and a texture id is an index into it.
 */
#include "app/SoftRenderer.h"

#include "app/SdlRenderer.h"
#include "app/SpriteResample.h"
#include "engine/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>

namespace {

// Rounded half away from zero as std::lround rounds, without its call: the product, widened, plus
// one half is exact, so cutting off the fraction gives the same byte.
inline uint8_t Byte(float v) {
    // 0.5 gives 127.5, which becomes 128. std::clamp passes a NaN through, so the next line has to
    // catch it before the cast, which would be undefined.
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255;
    if (!(scaled >= 0)) return 0;  // not a number
    return static_cast<uint8_t>(static_cast<double>(scaled) + 0.5);
}
// Divides by 255 with rounding and without a division, for products of two bytes (up to 65025).
// For 100 * 128 = 12800: 12928 >> 8 is 50, and (12928 + 50) >> 8 is 50, where the true quotient is
// 50.2.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Premultiplied source over destination, one pixel.
inline void Over(uint8_t* d, const uint8_t* s) {
    // The sums below fit a byte only because the source is premultiplied: s[k] is at most s[3],
    // and the scaled destination is at most 255 - s[3].
    const uint32_t inv = 255u - s[3];
    d[0] = static_cast<uint8_t>(s[0] + Div255(d[0] * inv));
    d[1] = static_cast<uint8_t>(s[1] + Div255(d[1] * inv));
    d[2] = static_cast<uint8_t>(s[2] + Div255(d[2] * inv));
    d[3] = static_cast<uint8_t>(s[3] + Div255(d[3] * inv));
}

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian RGBA words");

// memcpy reads the word without asking for alignment or breaking the aliasing rules.
inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A premultiplied pixel (as loaded from memory) over another: the four channels two at a time in
// 16-bit lanes, each divided by 255 with the same rounding as Div255, so the result is Over's.
inline uint32_t OverPacked(uint32_t d, uint32_t s) {
    const uint32_t inv = 255u - (s >> 24);  // alpha is the fourth byte: little-endian RGBA
    // Each lane holds at most 255 * 255 + 128 = 65153, and adding its own high byte gives at most
    // 65407, so nothing carries into the neighbouring lane.
    uint32_t rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    // Alpha and green were shifted down by 8 before the multiply, so their quotients already lie
    // in the high byte of each lane, where the pixel wants them. That is why this line has no
    // final shift, unlike the one for red and blue.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    // One addition serves all four channels, since with a premultiplied source no byte sum passes
    // 255 and carries into the next.
    return s + (rb | ag);
}

// The row loops are built for wider vector units too; the processor's best is chosen at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define MERGE_ROW_LOOP __attribute__((target_clones("avx2", "default"))) __attribute__((noinline))
#else
#define MERGE_ROW_LOOP inline
#endif

// Premultiplied source over destination, `n` pixels: a loop the compiler can vectorise.
MERGE_ROW_LOOP void OverRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n) {
    // The rows must not overlap: __restrict promises that to the compiler.
    for (int i = 0; i < n * 4; i += 4) Store(d + i, OverPacked(Load(d + i), Load(s + i)));
}

// One premultiplied colour over `n` destination pixels.
MERGE_ROW_LOOP void OverColor(uint8_t* __restrict d, const uint8_t c[4], int n) {
    const uint32_t s = Load(c);
    for (int i = 0; i < n * 4; i += 4) Store(d + i, OverPacked(Load(d + i), s));
}

// Turns a straight colour into the form the blending functions need: (200, 100, 0, 128) becomes
// (100, 50, 0, 128).
void Premultiply(const uint8_t straight[4], uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(Div255(straight[0] * straight[3]));
    out[1] = static_cast<uint8_t>(Div255(straight[1] * straight[3]));
    out[2] = static_cast<uint8_t>(Div255(straight[2] * straight[3]));
    out[3] = straight[3];
}
}  // namespace

// px_ is sized from w_ and h_, so the class must declare those two before it. Sizes below 1 are
// raised to 1, so the buffer is never empty. A failed font start is only logged, and the renderer
// can still draw everything else.
SoftRenderer::SoftRenderer(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)), px_(static_cast<size_t>(w_) * h_ * 4, 0) {
    if (!TTF_WasInit() && TTF_Init() != 0) engine::Log().error("fonts unavailable: {}", TTF_GetError());
    Image white;
    white.w = white.h = 1;
    white.px = {255, 255, 255, 255};
    // This image has no picture, so the code that reads tex.picture must not be reached with id 0;
    // DrawQuads fills white quads before it gets there.
    images_.push_back(std::move(white));  // id 0: kWhiteTexture
    // Set before SetClip, which takes the bound as the clip when it is given none.
    bound_ = {0, 0, w_, h_};
    SetClip(std::nullopt);
}

SoftRenderer::~SoftRenderer() = default;

namespace {
// `count` pixels of one colour from `d` on.
MERGE_ROW_LOOP void FillPixels(uint8_t* d, size_t count, const uint8_t c[4]) {
    const uint32_t v = Load(c);
    for (size_t i = 0; i < count; ++i) Store(d + i * 4, v);
}
}  // namespace

void SoftRenderer::BeginFrame(engine::Color clear) {
    bound_ = {0, 0, w_, h_};
    SetClip(std::nullopt);
    // Cleared when the first drawing needs it: a backdrop that covers the whole surface opaquely
    // makes the clear unnecessary.
    clear_[0] = Byte(clear.r);
    clear_[1] = Byte(clear.g);
    clear_[2] = Byte(clear.b);
    clear_[3] = 255;
    // Just the flag is set here; the pixels still hold the last frame until ClearIfPending runs or
    // a backdrop covers them.
    clearPending_ = true;
}

// Redraws one area over the last frame, which px_ still holds; that is why it can always answer
// true. An area partly outside is cut to the surface: x = -10 with w = 30 leaves columns 0 to 20,
// the end excluded.
bool SoftRenderer::BeginPartialFrame(engine::Color clear, const engine::PixelRect& area) {
    const int x0 = std::clamp(area.x, 0, w_), y0 = std::clamp(area.y, 0, h_);
    const int x1 = std::clamp(area.x + area.w, x0, w_), y1 = std::clamp(area.y + area.h, y0, h_);
    bound_ = {x0, y0, x1 - x0, y1 - y0};
    // Must come before Fill, which cuts to the current clip and would otherwise use the one left
    // from the last frame.
    SetClip(std::nullopt);
    // A pending clear would wipe the whole surface, including the part to be kept, so it is
    // dropped and the area alone is filled at once.
    clearPending_ = false;
    const uint8_t c[4] = {Byte(clear.r), Byte(clear.g), Byte(clear.b), 255};
    Fill(x0, y0, x1, y1, c);
    return true;
}

// A frame in which nothing was drawn still gets its clear colour here.
void SoftRenderer::EndFrame() { ClearIfPending(); }

void SoftRenderer::ClearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    // Ignores the clip on purpose of the frame's clear: the whole surface is painted, whatever
    // clip was set before the first drawing.
    FillPixels(px_.data(), px_.size() / 4, clear_);
}

// Keeps the clip inside the frame's bound, and so inside the surface. The drawing functions rely
// on this, as they compute pixel addresses from clipped coordinates without further checks.
void SoftRenderer::SetClip(const std::optional<engine::PixelRect>& clip) {
    const int bx0 = bound_.x, by0 = bound_.y, bx1 = bound_.x + bound_.w, by1 = bound_.y + bound_.h;
    if (!clip) {
        clipX0_ = bx0;
        clipY0_ = by0;
        clipX1_ = bx1;
        clipY1_ = by1;
        return;
    }
    clipX0_ = std::clamp(clip->x, bx0, bx1);
    clipY0_ = std::clamp(clip->y, by0, by1);
    // The end is clamped from the start upwards, so a clip outside the bound comes out empty and
    // not reversed. With a bound of 0 to 100, x = 90 and w = 30 give 90 to 100, while x = 150
    // gives 100 to 100.
    clipX1_ = std::clamp(clip->x + clip->w, clipX0_, bx1);
    clipY1_ = std::clamp(clip->y + clip->h, clipY0_, by1);
}

int SoftRenderer::SpriteTexture(const std::string& name, bool grey) {
    if (!grey)
        if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // The grey variant has its own entry and id, though both share one picture; the grey flag is
    // applied when the pixels are prepared.
    const std::string key = grey ? name + "#grey" : name;
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    int id = -1;
    if (auto pic = engine::Sprites::Get(name)) {
        Image img;
        img.w = pic->width;
        img.h = pic->height;
        img.picture = pic;
        img.grey = grey;
        images_.push_back(std::move(img));
        id = static_cast<int>(images_.size()) - 1;
    }
    // A missing sprite is remembered too, as -1, so it is not asked for again. The drawing
    // functions return at once for a negative id.
    sprites_[key] = id;
    return id;
}

// Returns the copy of a sprite region scaled and tinted for this exact size, making it on first
// use. The pointer stays good while other entries are added, but clearing the map ends it, so use
// it before the next call. The texture must be a sprite, since its picture is read.
const SoftRenderer::Sized* SoftRenderer::Prepare(int texture, int sx, int sy, int sw, int sh, int dw, int dh, engine::Color tintF) {
    const Image& tex = images_[static_cast<size_t>(texture)];
    const uint8_t tint[4] = {Byte(tintF.r), Byte(tintF.g), Byte(tintF.b), Byte(tintF.a)};
    const uint32_t packed = static_cast<uint32_t>(tint[0]) << 24 | static_cast<uint32_t>(tint[1]) << 16 | static_cast<uint32_t>(tint[2]) << 8 | tint[3];
    const SizedKey key{texture, sx, sy, sw, sh, dw, dh, packed};
    if (auto it = sized_.find(key); it != sized_.end()) return &it->second;
    // Checked only on a miss and before the insertion, so the entry about to be returned is never
    // the one thrown away.
    if (sized_.size() > 4096) sized_.clear();  // sizes or tints that keep changing must not grow it for ever
    const SpriteRegion region{sx, sy, sw, sh};
    Sized out;
    // A region of a single colour needs no pixels of its own: its tinted colour is premultiplied
    // once and drawn with Fill.
    if (const auto color = UniformColor(*tex.picture, tex.grey, region, tint)) {
        out.fill = true;
        Premultiply(color->data(), out.color);
        return &(sized_[key] = std::move(out));
    }
    // A vector picture drawn whole is rasterised near the size it is drawn at, so it stays crisp.
    std::shared_ptr<const engine::Picture> source = tex.picture;
    // The key keeps the region of the original picture even when a sharper source replaces it
    // below, so the next lookup with the same quad still matches. If no sized picture is
    // available, the original is scaled instead.
    SpriteRegion from = region;
    if (!tex.picture->vectorName.empty() && sx == 0 && sy == 0 && sw == tex.w && sh == tex.h)
        if (auto sized = engine::Sprites::GetSized(tex.picture->vectorName, dw, dh)) {
            source = sized;
            from = {0, 0, sized->width, sized->height};
        }
    const engine::Picture straight = BoxFilter(*source, tex.grey, from, dw, dh, tint);
    out.image.w = dw;
    out.image.h = dh;
    out.image.px.resize(straight.rgba.size());
    // Filtering is done on straight colours; they are premultiplied afterwards because Blit blends
    // premultiplied pixels.
    for (size_t i = 0; i < straight.rgba.size(); i += 4) Premultiply(straight.rgba.data() + i, out.image.px.data() + i);
    // Reads the finished alpha values, so it must follow the premultiplying loop.
    FindRuns(out.image);
    return &(sized_[key] = std::move(out));
}

// Fills columns x0 to x1 and rows y0 to y1, ends excluded, with a premultiplied colour. The clip
// is applied here, so callers may pass coordinates outside the surface.
void SoftRenderer::Fill(int x0, int y0, int x1, int y1, const uint8_t c[4]) {
    x0 = std::max(x0, clipX0_);
    y0 = std::max(y0, clipY0_);
    x1 = std::min(x1, clipX1_);
    y1 = std::min(y1, clipY1_);
    if (x0 >= x1 || y0 >= y1 || c[3] == 0) return;
    // Rows lie one after another without padding, so an opaque fill over the full width is a
    // single run of pixels.
    if (c[3] == 255 && x0 == 0 && x1 == w_) {  // whole rows: one block
        FillPixels(px_.data() + static_cast<size_t>(y0) * w_ * 4, static_cast<size_t>(y1 - y0) * w_, c);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = px_.data() + (static_cast<size_t>(y) * w_ + x0) * 4;
        if (c[3] == 255)
            FillPixels(d, static_cast<size_t>(x1 - x0), c);
        else
            OverColor(d, c, x1 - x0);
    }
}

// Splits each row into stretches to copy and stretches to blend, leaving out clear pixels, so that
// Blit need not look at alpha. The runs of row y are those from rows[y] up to rows[y + 1], which
// takes h + 1 entries.
void SoftRenderer::FindRuns(Image& img) {
    img.runs.clear();
    img.rows.clear();
    // rows stays empty here, and its wrong size is what tells Blit to blend whole rows.
    if (img.w > 0xFFFF) return;  // wider than a run can say: blended pixel by pixel
    img.rows.push_back(0);
    constexpr int kLongOpaque = 8;  // shorter opaque stretches are blended with their neighbours
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* row = img.px.data() + static_cast<size_t>(y) * img.w * 4;
        auto alpha = [&](int x) { return row[x * 4 + 3]; };
        // The end of the stretch from x of pixels as clear, as opaque or as partly covered as x.
        auto extent = [&](int x) {
            const uint8_t a = alpha(x);
            int end = x + 1;
            if (a == 0 || a == 255)
                while (end < img.w && alpha(end) == a) ++end;
            else
                while (end < img.w && alpha(end) != 0 && alpha(end) != 255) ++end;
            return end;
        };
        // Take alphas 0 0 128 255 255 255 64 0 and then ten times 255. The clear pixels give
        // nothing, columns 2 to 6 become one blended run of 5 because the opaque stretch of 3 is
        // too short, and column 8 starts an opaque run of 10.
        for (int x = 0; x < img.w;) {
            int end = extent(x);
            if (alpha(x) == 0) {
                x = end;
                continue;
            }
            if (alpha(x) == 255 && end - x >= kLongOpaque) {
                img.runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(end - x), Run::kOpaque});
                x = end;
                continue;
            }
            // Blending an opaque pixel copies it, so short opaque stretches join the blended run.
            const int start = x;
            x = end;
            // Extends the run over partly covered and short opaque stretches. A clear pixel or a
            // long opaque stretch ends it and is left for the outer loop.
            while (x < img.w && alpha(x) != 0) {
                end = extent(x);
                if (alpha(x) == 255 && end - x >= kLongOpaque) break;
                x = end;
            }
            img.runs.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start), Run::kBlend});
        }
        img.rows.push_back(static_cast<uint32_t>(img.runs.size()));
    }
}

// Draws a prepared image at its own size with its top left corner at (dx, dy), which may lie
// outside the clip.
void SoftRenderer::Blit(const Image& img, int dx, int dy) {
    const int x0 = std::max(dx, clipX0_), y0 = std::max(dy, clipY0_);
    const int x1 = std::min(dx + img.w, clipX1_), y1 = std::min(dy + img.h, clipY1_);
    if (x0 >= x1 || y0 >= y1) return;
    if (img.rows.size() != static_cast<size_t>(img.h) + 1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* d = px_.data() + (static_cast<size_t>(y) * w_ + x0) * 4;
            const uint8_t* s = img.px.data() + (static_cast<size_t>(y - dy) * img.w + (x0 - dx)) * 4;
            OverRow(d, s, x1 - x0);
        }
        return;
    }
    // Runs in the image's columns, cut to the clip.
    const int from = x0 - dx, to = x1 - dx;
    for (int y = y0; y < y1; ++y) {
        const int iy = y - dy;
        // Points at the image's column 0, not at the first visible one, so the same column index
        // serves both rows.
        uint8_t* drow = px_.data() + (static_cast<size_t>(y) * w_ + dx) * 4;
        const uint8_t* srow = img.px.data() + static_cast<size_t>(iy) * img.w * 4;
        for (uint32_t r = img.rows[static_cast<size_t>(iy)]; r < img.rows[static_cast<size_t>(iy) + 1]; ++r) {
            const Run& run = img.runs[r];
            // A run at 8 of length 10, with columns 12 to 15 visible, is cut to 12 to 15; one
            // wholly outside gives a >= b and is skipped.
            const int a = std::max<int>(run.x, from), b = std::min<int>(run.x + run.len, to);
            if (a >= b) continue;
            if (run.kind == Run::kOpaque) std::memcpy(drow + a * 4, srow + a * 4, static_cast<size_t>(b - a) * 4);
            else OverRow(drow + a * 4, srow + a * 4, b - a);
        }
    }
}

// Scales and tints straight from the picture, pixel by pixel, without keeping a copy. DrawQuads
// uses it for areas so large that a prepared image would take too much memory.
void SoftRenderer::BlitNearest(const Image& tex, int sx, int sy, int sw, int sh, int x0, int y0, int x1, int y1, engine::Color c) {
    const engine::Picture& p = *tex.picture;
    const uint8_t tint[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    // The steps come from the whole target, not the clipped part, so clipping does not shift the
    // picture. Four texels over eight pixels give a step of 0.5: pixels 0 and 1 read texel 0,
    // pixels 2 and 3 read texel 1.
    const double fx = static_cast<double>(sw) / (x1 - x0), fy = static_cast<double>(sh) / (y1 - y0);
    const int cx0 = std::max(x0, clipX0_), cy0 = std::max(y0, clipY0_), cx1 = std::min(x1, clipX1_), cy1 = std::min(y1, clipY1_);
    for (int y = cy0; y < cy1; ++y) {
        const int ty = std::clamp(sy + static_cast<int>((y - y0 + 0.5) * fy), 0, p.height - 1);
        for (int x = cx0; x < cx1; ++x) {
            const int tx = std::clamp(sx + static_cast<int>((x - x0 + 0.5) * fx), 0, p.width - 1);
            const uint8_t* s = p.rgba.data() + (static_cast<size_t>(ty) * p.width + tx) * 4;
            const uint8_t straight[4] = {static_cast<uint8_t>(Div255(s[0] * tint[0])), static_cast<uint8_t>(Div255(s[1] * tint[1])),
                                         static_cast<uint8_t>(Div255(s[2] * tint[2])), static_cast<uint8_t>(Div255(s[3] * tint[3]))};
            uint8_t pm[4];
            Premultiply(straight, pm);
            Over(px_.data() + (static_cast<size_t>(y) * w_ + x) * 4, pm);
        }
    }
}

// Draws a glyph from a page that holds one coverage byte per pixel, in the colour of the text.
void SoftRenderer::BlitCoverage(const Image& page, int sx, int sy, int w, int h, int dx, int dy, engine::Color c) {
    const int x0 = std::max(dx, clipX0_), y0 = std::max(dy, clipY0_);
    const int x1 = std::min(dx + w, clipX1_), y1 = std::min(dy + h, clipY1_);
    const uint32_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
    // The premultiplied pixel of each coverage, kept while the text colour stays the same.
    const uint32_t key = r | g << 8 | b << 16 | a << 24;
    // The separate flag is needed because key 0, a fully transparent black, is a possible colour
    // and cannot stand for an empty table.
    if (!coverageValid_ || coverageKey_ != key) {
        for (uint32_t cov = 0; cov < 256; ++cov) {
            // Coverage scales the text's alpha, and the colour is then premultiplied by the
            // result: coverage 128 with opaque white gives 128 in all four channels.
            const uint32_t sa = Div255(cov * a);
            coverage_[cov] = Div255(r * sa) | Div255(g * sa) << 8 | Div255(b * sa) << 16 | sa << 24;
        }
        coverageKey_ = key;
        coverageValid_ = true;
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = px_.data() + (static_cast<size_t>(y) * w_ + x0) * 4;
        const uint8_t* cov = page.px.data() + static_cast<size_t>(sy + y - dy) * page.w + (sx + x0 - dx);
        for (int x = x0; x < x1; ++x, d += 4, ++cov)
            if (*cov != 0) Store(d, OverPacked(Load(d), coverage_[*cov]));
    }
}

void SoftRenderer::DrawQuads(int texture, std::span<const engine::Quad> quads) {
    // An unknown texture or an empty list leaves the pending clear alone; a later drawing or
    // EndFrame does it.
    if (texture < 0 || texture >= static_cast<int>(images_.size()) || quads.empty()) return;
    // The clear may be skipped only if the first quad hides every pixel: opaque, white texture,
    // clip open to the full surface and rounded edges reaching all four sides. Anything less would
    // let the last frame show through.
    if (clearPending_) {
        const engine::Quad& q = quads.front();
        const bool backdrop = texture == kWhiteTexture && Byte(q.color.a) == 255 && clipX0_ == 0 && clipY0_ == 0 &&
                              clipX1_ == w_ && clipY1_ == h_ && engine::PixelRound(q.x0) <= 0 &&
                              engine::PixelRound(q.y0) <= 0 && engine::PixelRound(q.x1) >= w_ &&
                              engine::PixelRound(q.y1) >= h_;
        if (backdrop)
            clearPending_ = false;  // the first quad paints every pixel
        else
            ClearIfPending();
    }
    const Image& tex = images_[static_cast<size_t>(texture)];
    for (const auto& q : quads) {
        // Whole pixels, so that the pieces of a sliced panel meet without gaps.
        const int x0 = engine::PixelRound(q.x0), y0 = engine::PixelRound(q.y0);
        const int x1 = engine::PixelRound(q.x1), y1 = engine::PixelRound(q.y1);
        if (x1 <= x0 || y1 <= y0) continue;
        // Quads outside the clip are dropped before Prepare, so no copy is built for something
        // that cannot be seen.
        if (x1 <= clipX0_ || x0 >= clipX1_ || y1 <= clipY0_ || y0 >= clipY1_) continue;
        if (texture == kWhiteTexture) {
            const uint8_t straight[4] = {Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
            uint8_t c[4];
            Premultiply(straight, c);
            Fill(x0, y0, x1, y1, c);
            continue;
        }
        // Texture coordinates run from 0 to 1: u0 = 0.25 on an image 64 wide starts at column 16.
        // The size is at least one texel, so a very thin slice still has something to read.
        const int sx = engine::PixelRound(q.u0 * tex.w), sy = engine::PixelRound(q.v0 * tex.h);
        const int sw = std::max(1, engine::PixelRound((q.u1 - q.u0) * tex.w));
        const int sh = std::max(1, engine::PixelRound((q.v1 - q.v0) * tex.h));
        if (tex.alphaOnly) {  // glyphs are drawn at their own size
            BlitCoverage(tex, sx, sy, std::min(sw, x1 - x0), std::min(sh, y1 - y0), x0, y0, q.color);
            continue;
        }
        // Widened before multiplying, since the product of two large sides could overflow an int.
        // 2048 x 2048 is still prepared; one more row goes to BlitNearest.
        if (static_cast<long long>(x1 - x0) * (y1 - y0) > 2048LL * 2048) {
            BlitNearest(tex, sx, sy, sw, sh, x0, y0, x1, y1, q.color);
            continue;
        }
        const Sized* s = Prepare(texture, sx, sy, sw, sh, x1 - x0, y1 - y0, q.color);
        if (s->fill) Fill(x0, y0, x1, y1, s->color);
        else Blit(s->image, x0, y0);
    }
}

// Fills each triple of indices as a triangle; one or two left over at the end are ignored. The
// indices are not checked, so each must lie within v.
void SoftRenderer::DrawTriangles(int texture, std::span<const engine::Vertex> v, std::span<const int> idx) {
    if (texture < 0 || texture >= static_cast<int>(images_.size())) return;
    ClearIfPending();
    const Image& tex = images_[static_cast<size_t>(texture)];
    const engine::Picture* pic = tex.picture.get();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const engine::Vertex& a = v[static_cast<size_t>(idx[t])];
        const engine::Vertex& b = v[static_cast<size_t>(idx[t + 1])];
        const engine::Vertex& c = v[static_cast<size_t>(idx[t + 2])];
        // Twice the signed area. The weights below are divided by it, sign included, so both
        // winding orders work. Triangles with almost no area or with non-finite corners are
        // skipped, which also avoids dividing by zero.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (!std::isfinite(area) || std::fabs(area) < 1e-6f) continue;
        const int minX = std::max(clipX0_, engine::PixelFloor(std::min({a.x, b.x, c.x})));
        // The loops below include their last pixel, while the clip's end is excluded, hence the -
        // 1.
        const int maxX = std::min(clipX1_ - 1, engine::PixelCeil(std::max({a.x, b.x, c.x})));
        const int minY = std::max(clipY0_, engine::PixelFloor(std::min({a.y, b.y, c.y})));
        const int maxY = std::min(clipY1_ - 1, engine::PixelCeil(std::max({a.y, b.y, c.y})));
        // The tint of the whole triangle is taken from its first vertex; colours are not blended
        // between corners.
        const uint8_t tint[4] = {Byte(a.color.r), Byte(a.color.g), Byte(a.color.b), Byte(a.color.a)};
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // The weights of a, b and c at the pixel's centre. For a (0, 0), b (4, 0), c (0,
                // 4) the centre (0.5, 0.5) gives 0.75, 0.125 and 0.125. A negative weight means
                // the centre is outside; one exactly on an edge counts as inside.
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                uint8_t straight[4] = {tint[0], tint[1], tint[2], tint[3]};
                if (pic) {  // nearest texel, tinted
                    const float u = w0 * a.u + w1 * b.u + w2 * c.u, vv = w0 * a.v + w1 * b.v + w2 * c.v;
                    const int tx = std::clamp(static_cast<int>(u * pic->width), 0, pic->width - 1);
                    const int ty = std::clamp(static_cast<int>(vv * pic->height), 0, pic->height - 1);
                    const uint8_t* s = pic->rgba.data() + (static_cast<size_t>(ty) * pic->width + tx) * 4;
                    // The grey variant is worked out here from the colour picture, as prepared
                    // copies are not used for triangles.
                    const uint32_t l = tex.grey ? static_cast<uint32_t>(0.3f * s[0] + 0.59f * s[1] + 0.11f * s[2]) : 0;
                    for (int k = 0; k < 3; ++k) straight[k] = static_cast<uint8_t>(Div255((tex.grey ? l : s[k]) * tint[k]));
                    straight[3] = static_cast<uint8_t>(Div255(s[3] * tint[3]));
                }
                uint8_t pm[4];
                Premultiply(straight, pm);
                Over(px_.data() + (static_cast<size_t>(y) * w_ + x) * 4, pm);
            }
    }
}

// Adds a square glyph page with no coverage yet. It goes into images_ beside the sprites, so it
// may move the other images: no reference into images_ may be held across this call.
int SoftRenderer::NewPage(int size) {
    Image page;
    page.w = page.h = size;
    page.alphaOnly = true;
    page.px.assign(static_cast<size_t>(size) * size, 0);
    images_.push_back(std::move(page));
    return static_cast<int>(images_.size()) - 1;
}

// Pages keep coverage only: the alpha of each ARGB8888 pixel.
void SoftRenderer::Upload(int page, int x, int y, const SDL_Surface& glyph) {
    // The glyph must fit the page at (x, y): neither the id nor the position is checked.
    Image& img = images_[static_cast<size_t>(page)];
    for (int row = 0; row < glyph.h; ++row) {
        // Rows are stepped by pitch, since a surface's rows may be longer than its pixels.
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(glyph.pixels) + static_cast<size_t>(row) * glyph.pitch);
        uint8_t* dst = img.px.data() + static_cast<size_t>(y + row) * img.w + x;
        for (int col = 0; col < glyph.w; ++col) dst[col] = static_cast<uint8_t>(src[col] >> 24);
    }
}

engine::FontMetrics SoftRenderer::Metrics(const std::string& font, int px) { return glyphs_.Metrics(font, px); }

bool SoftRenderer::Glyph(const std::string& font, int px, char32_t ch, engine::GlyphInfo& out) {
    return glyphs_.Glyph(font, px, ch, out);
}

// Writes the buffer as it stands and does no pending clear, so call it after EndFrame. Blending
// over a cleared, opaque surface keeps alpha at 255, where premultiplied and straight colours are
// the same.
bool SoftRenderer::SavePng(const std::string& path) const {
    // The surface only wraps px_ without copying it, so freeing it leaves the pixels in place. The
    // const_cast is there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px_.data()), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) engine::Log().error("could not write {}: {}", path, IMG_GetError());
    return ok;
}
