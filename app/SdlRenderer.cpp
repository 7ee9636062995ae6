/*
 * Draws the engine's quads and triangles through an SDL renderer and loads pictures from files. A
 * frame runs from BeginFrame, or BeginPartialFrame when the last picture can be reused, through
 * the draw calls to EndFrame; ShowCanvas then copies the canvas if one is in use. canvasValid_
 * records that a finished picture is there to build on, and bound_ and clip_ together limit where
 * drawing lands. Textures are known by their index in textures_, while sized_ caches sprites
 * already scaled and tinted by Prepare.
 */
#include "app/SdlRenderer.h"

#include "app/SpriteResample.h"

#include "engine/Log.h"
#include "engine/Sprites.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Clamps before scaling, so a colour above 1 stays at 255 instead of wrapping; 0.5 becomes 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Copies the picture into a new texture that the caller owns, or returns null. Grey uses a
// weighted sum, so pure red 255 turns into 76, and leaves alpha alone.
SDL_Texture* MakeTexture(SDL_Renderer* r, const engine::Picture& p, bool grey) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* dst = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < p.height; ++y) {
        const Uint8* src = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
        // Source rows are packed at width * 4 bytes, but the surface may pad its rows, so each
        // side steps by its own row length.
        Uint8* row = dst + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < p.width; ++x) {
            Uint8 r = src[x * 4], g = src[x * 4 + 1], b = src[x * 4 + 2];
            if (grey) r = g = b = static_cast<Uint8>(0.3f * r + 0.59f * g + 0.11f * b);
            row[x * 4] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = src[x * 4 + 3];
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Every pixel fully covered: drawn without blending, such a picture is copied (the software
// renderer then moves whole rows instead of blending each pixel).
bool Opaque(const engine::Picture& p) {
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] != 255) return false;
    // A picture without pixels does not count as opaque.
    return !p.rgba.empty();
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // Missing fonts are logged and the renderer carries on without them.
    if (!TTF_WasInit() && TTF_Init() != 0) engine::Log().error("fonts unavailable: {}", TTF_GetError());
    engine::Picture white;
    white.width = white.height = 4;
    // 4 x 4 pixels of 4 bytes make 64, all opaque white. This has to be the first texture added,
    // so that it gets id 0.
    white.rgba.assign(64, 255);
    SDL_Texture* t = MakeTexture(renderer_, white, false);
    AddTexture(t, 4, 4);  // id 0: kWhiteTexture
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    area_ = {0, 0, w, h};
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Frees the textures but not renderer_, which therefore has to outlive this object.
SdlRenderer::~SdlRenderer() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    for (auto& [key, t] : sized_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& t : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

// Takes ownership of the texture and returns its index as the id. The picture starts out null;
// SpriteTexture fills it in for sprites.
int SdlRenderer::AddTexture(SDL_Texture* t, int w, int h) {
    textures_.push_back({t, w, h, nullptr, false});
    return static_cast<int>(textures_.size()) - 1;
}

void SdlRenderer::UseCanvas(bool on) {
    // The software renderer draws into the window's own surface, which keeps its pixels from one
    // frame to the next: it needs no canvas (and saves copying one to the output every frame).
    keepsOutput_ = on && software_;
    useCanvas_ = on && !software_ && SDL_RenderTargetSupported(renderer_);
    // Whatever was drawn before the switch cannot be built on, so the next frame has to be a full
    // one.
    canvasValid_ = false;
}

// Starts a full frame and makes the canvas first if it is missing or the output has changed size.
// canvasValid_ stays false until EndFrame, so an unfinished picture is never taken as a base.
void SdlRenderer::BeginFrame(engine::Color clear) {
    canvasValid_ = false;
    clearPending_ = false;
    // Remembered so that BeginPartialFrame can notice a resize in this mode as well.
    if (keepsOutput_) SDL_GetRendererOutputSize(renderer_, &canvasW_, &canvasH_);
    if (useCanvas_) {
        // While a texture is the target, SDL reports that texture's size as the output size, so
        // the target is reset before asking.
        SDL_SetRenderTarget(renderer_, nullptr);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (!canvas_ || w != canvasW_ || h != canvasH_) {
            if (canvas_) SDL_DestroyTexture(canvas_);
            // The window's own format in software, so that showing the canvas is a plain copy.
            Uint32 format = SDL_PIXELFORMAT_ARGB8888;
            if (SDL_Window* window = SDL_RenderGetWindow(renderer_); window && software_)
                if (const Uint32 f = SDL_GetWindowPixelFormat(window); f != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(f) == 4) format = f;
            // An output of zero size still gets a 1 x 1 texture, as SDL refuses empty ones.
            // canvasW_ and canvasH_ keep the real size for the comparison.
            canvas_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
            if (!canvas_ && format != SDL_PIXELFORMAT_ARGB8888)
                canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
            canvasW_ = w;
            canvasH_ = h;
            // Showing the canvas should replace the output's pixels, not blend with them.
            if (canvas_) SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        }
        if (!canvas_ || SDL_SetRenderTarget(renderer_, canvas_) != 0) useCanvas_ = false;  // straight to the output
    }
    drawing_ = true;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Black goes over the whole output first, so any border outside area_ stays black. After that
    // the viewport is area_, and drawing coordinates count from its corner.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &area_);
    bound_ = {0, 0, area_.w, area_.h};
    clip_.reset();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
    SDL_RenderFillRect(renderer_, &bound_);
}

// Starts a frame that redraws only `area` and keeps the rest of the last picture. False means
// nothing was begun and the caller needs BeginFrame: no finished frame exists, the output was
// resized, or there is no canvas or kept output.
bool SdlRenderer::BeginPartialFrame(engine::Color clear, const engine::PixelRect& area) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!canvasValid_ || w != canvasW_ || h != canvasH_) return false;
    if (!keepsOutput_ && (!useCanvas_ || SDL_SetRenderTarget(renderer_, canvas_) != 0)) return false;
    canvasValid_ = false;
    // Has to be set before ApplyClip, which ignores bound_ outside a frame.
    drawing_ = true;
    SDL_RenderSetViewport(renderer_, &area_);
    // Cuts the area to the view. With a width of 1080, x = -20 and w = 100 give 0 to 80; x = 1200
    // gives 1080 to 1080, an empty area. Using x0 as the lower limit keeps the width from going
    // negative.
    const int x0 = std::clamp(area.x, 0, area_.w), y0 = std::clamp(area.y, 0, area_.h);
    const int x1 = std::clamp(area.x + area.w, x0, area_.w), y1 = std::clamp(area.y + area.h, y0, area_.h);
    bound_ = {x0, y0, x1 - x0, y1 - y0};
    clip_.reset();
    ApplyClip();
    // Cleared when the first drawing needs it: the room's backdrop usually covers the area opaquely.
    clear_ = {Byte(clear.r), Byte(clear.g), Byte(clear.b), 255};
    clearPending_ = true;
    return true;
}

// Fills the whole of bound_ with the clear colour, whatever clip the caller has set, and then puts
// that clip back. A narrower clip would leave old pixels in the rest of the area.
void SdlRenderer::ClearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_RenderSetClipRect(renderer_, &bound_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderFillRect(renderer_, &bound_);
    ApplyClip();
}

// Called before each quad is drawn. The clear is dropped only if the quad is opaque, the clip does
// not narrow bound_, and dst contains it. For bound_ {100, 100, 50, 50}, dst {0, 0, 200, 200}
// covers it; a dst only 140 wide stops short of 150 and the clear is done.
void SdlRenderer::ClearUnless(bool opaque, const SDL_Rect& dst) {
    if (!clearPending_) return;
    const SDL_Rect view = VisibleRect();
    const bool covers = opaque && view.x == bound_.x && view.y == bound_.y && view.w == bound_.w && view.h == bound_.h &&
                        dst.x <= bound_.x && dst.y <= bound_.y && dst.x + dst.w >= bound_.x + bound_.w &&
                        dst.y + dst.h >= bound_.y + bound_.h;
    if (covers) clearPending_ = false;  // the first quad paints every pixel of the area
    else ClearIfPending();
}

void SdlRenderer::EndFrame() {
    if (!drawing_) return;
    // If nothing was drawn, the area still has to lose its old pixels.
    ClearIfPending();
    drawing_ = false;
    if (keepsOutput_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        // The finished pixels stay in the output itself, so a partial frame may follow without any
        // canvas.
        canvasValid_ = true;
        return;
    }
    // With neither a canvas nor a kept output, canvasValid_ stays false and the next partial frame
    // is refused.
    if (!useCanvas_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    canvasValid_ = true;
}

// Copies the finished canvas to the output and does not present it. It does nothing during a
// frame, when the canvas may itself be the render target.
void SdlRenderer::ShowCanvas() {
    if (!useCanvas_ || !canvasValid_ || drawing_) return;
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
}

// Returns the texture id for a sprite, making the texture on first use. The grey form is a texture
// of its own, under a key such as "lamp#grey".
int SdlRenderer::SpriteTexture(const std::string& name, bool grey) {
    const std::string key = grey ? name + "#grey" : name;
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    int id = -1;
    if (auto pic = engine::Sprites::Get(name))
        if (SDL_Texture* t = MakeTexture(renderer_, *pic, grey)) {
            id = AddTexture(t, pic->width, pic->height);
            // AddTexture has just appended the entry, so back() is this sprite. The kept picture
            // is what lets Prepare scale from the original pixels.
            textures_.back().picture = pic;
            textures_.back().grey = grey;
            textures_.back().opaque = Opaque(*pic);
        }
    // A failure is stored as -1 too, so it is not tried again; the draw calls ignore negative ids.
    sprites_[key] = id;
    return id;
}

void SdlRenderer::SetClip(const std::optional<engine::PixelRect>& clip) {
    clip_ = clip;
    ApplyClip();
}

// The part of the view that drawing can reach: bound_ during a frame, the whole area otherwise,
// cut by the clip if there is one. No overlap gives a rectangle of zero size.
SDL_Rect SdlRenderer::VisibleRect() const {
    const bool whole = !drawing_ || (bound_.x == 0 && bound_.y == 0 && bound_.w == area_.w && bound_.h == area_.h);
    SDL_Rect r = whole ? SDL_Rect{0, 0, area_.w, area_.h} : bound_;
    if (clip_) {
        const SDL_Rect c{clip_->x, clip_->y, clip_->w, clip_->h};
        const SDL_Rect within = r;
        if (c.w <= 0 || c.h <= 0 || !SDL_IntersectRect(&c, &within, &r)) r = {0, 0, 0, 0};
    }
    return r;
}

void SdlRenderer::ApplyClip() {
    // Clipping is switched off only when neither the caller nor a partial frame limits the
    // drawing.
    const bool whole = !drawing_ || (bound_.x == 0 && bound_.y == 0 && bound_.w == area_.w && bound_.h == area_.h);
    if (!clip_ && whole) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r = VisibleRect();
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(renderer_, &r);
}

// Returns the piece of sprite scaled to dw x dh with its tint already in the pixels, or a plain
// colour to fill with. Null tells DrawQuads to draw the original texture instead. The result
// belongs to sized_, and a later call may empty that cache, so use it before calling again.
const SdlRenderer::Sized* SdlRenderer::Prepare(int texture, const SDL_Rect& src, int dw, int dh, SDL_Color tint) {
    const Texture& tex = textures_[static_cast<size_t>(texture)];
    // The white texture and the glyph pages have no picture to scale from.
    if (!tex.picture) return nullptr;
    // One byte per channel in the order red, green, blue, alpha: 255, 128, 0, 255 packs to
    // 0xFF8000FF.
    const Uint32 packed = static_cast<Uint32>(tint.r) << 24 | static_cast<Uint32>(tint.g) << 16 | static_cast<Uint32>(tint.b) << 8 | tint.a;
    const SizedKey key{texture, src.x, src.y, src.w, src.h, dw, dh, packed};
    if (auto it = sized_.find(key); it != sized_.end()) return &it->second;
    if (sized_.size() > 4096) {  // sizes or tints that keep changing (a tween) must not grow it for ever
        for (auto& [k, t] : sized_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        sized_.clear();
    }
    const uint8_t tintBytes[4] = {tint.r, tint.g, tint.b, tint.a};
    const SpriteRegion region{src.x, src.y, src.w, src.h};
    Sized out;
    // One opaque colour throughout (the middle of a panel): a fill does it.
    if (const auto color = UniformColor(*tex.picture, tex.grey, region, tintBytes)) {
        out.fill = true;
        out.color = {(*color)[0], (*color)[1], (*color)[2], (*color)[3]};
        return &(sized_[key] = out);
    }
    // Large pieces are left to SDL's own scaling and not cached. The colour test comes first, so a
    // large plain area still becomes a fill.
    if (dw > 512 || dh > 512) return nullptr;
    // A vector picture drawn whole is rasterised near the size it is drawn at, so it stays crisp.
    std::shared_ptr<const engine::Picture> source = tex.picture;
    SpriteRegion from = region;
    // Only a whole picture can be swapped for a re-rasterised one, because a partial src is
    // measured in the pixels of the original.
    if (!tex.picture->vectorName.empty() && src.x == 0 && src.y == 0 && src.w == tex.w && src.h == tex.h)
        if (auto sized = engine::Sprites::GetSized(tex.picture->vectorName, dw, dh)) {
            source = sized;
            from = {0, 0, sized->width, sized->height};
        }
    const engine::Picture picture = BoxFilter(*source, tex.grey, from, dw, dh, tintBytes);
    // Grey and tint are already in the filtered pixels, so no grey is asked for here and DrawQuads
    // sets no modulation on this texture.
    out.texture = MakeTexture(renderer_, picture, false);
    out.opaque = Opaque(picture);
    if (out.texture && out.opaque) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_NONE);
    return &(sized_[key] = out);
}

// Draws each quad in one of three ways: a plain fill, a copy of a prepared texture, or a scaled
// copy of the original with its tint set on the texture. Each way settles a pending clear first.
void SdlRenderer::DrawQuads(int texture, std::span<const engine::Quad> quads) {
    if (texture < 0 || texture >= static_cast<int>(textures_.size())) return;
    const Texture& tex = textures_[static_cast<size_t>(texture)];
    for (const auto& q : quads) {
        // Whole pixels, so that the pieces of a sliced panel meet without gaps.
        const int x0 = engine::PixelRound(q.x0), y0 = engine::PixelRound(q.y0);
        // The size is the distance between rounded edges, not a rounded size, so two pieces
        // sharing an edge at 10.4 use the same pixel for it.
        const SDL_Rect dst{x0, y0, engine::PixelRound(q.x1) - x0, engine::PixelRound(q.y1) - y0};
        // Quads that round to nothing, or whose edges are reversed, are skipped.
        if (dst.w <= 0 || dst.h <= 0) continue;
        const SDL_Color tint{Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
        const Sized* sized = nullptr;
        if (texture == kWhiteTexture) {
            static const Sized white{nullptr, true, {255, 255, 255, 255}};
            sized = &white;
        } else {
            // Texture coordinates become source pixels, with at least one pixel each way, so a
            // very thin slice still has something to stretch.
            const SDL_Rect src{engine::PixelRound(q.u0 * tex.w), engine::PixelRound(q.v0 * tex.h),
                               std::max(1, engine::PixelRound((q.u1 - q.u0) * tex.w)),
                               std::max(1, engine::PixelRound((q.v1 - q.v0) * tex.h))};
            // Vector pictures are prepared at their drawn size on every renderer, so they stay sharp.
            if (software_ || (tex.picture && !tex.picture->vectorName.empty())) sized = Prepare(texture, src, dst.w, dst.h, tint);
            if (!sized) {
                const bool opaque = tex.opaque && tint.a == 255;
                ClearUnless(opaque, dst);
                // Blend mode and tint stay on a texture between draws, so they are set every time;
                // another quad may have left different ones.
                SDL_SetTextureBlendMode(tex.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(tex.texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(tex.texture, tint.a);
                SDL_RenderCopy(renderer_, tex.texture, &src, &dst);
                continue;
            }
        }
        if (sized->fill) {
            // For the white texture the tint is the colour itself; a prepared fill already has the
            // tint worked in.
            const SDL_Color c = texture == kWhiteTexture ? tint : sized->color;
            ClearUnless(c.a == 255, dst);
            SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &dst);
            continue;
        }
        ClearUnless(sized->opaque, dst);
        if (sized->texture) SDL_RenderCopy(renderer_, sized->texture, nullptr, &dst);
    }
}

void SdlRenderer::DrawTriangles(int texture, std::span<const engine::Vertex> vertices, std::span<const int> indices) {
    if (texture < 0 || texture >= static_cast<int>(textures_.size())) return;
    // Coverage is not worked out for triangles, so a pending clear is always done first.
    ClearIfPending();
    scratch_.clear();
    for (const auto& v : vertices)
        scratch_.push_back({{v.x, v.y}, {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)}, {v.u, v.v}});
    SDL_Texture* t = textures_[static_cast<size_t>(texture)].texture;
    // The colour travels with each vertex here, so the modulation DrawQuads may have left is set
    // back to neutral.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(renderer_, t, scratch_.data(), static_cast<int>(scratch_.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Makes a square texture for glyphs and returns its id, or -1 on failure.
int SdlRenderer::NewPage(int size) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return -1;
    // A new texture's contents are undefined, so it starts out fully transparent. The row length
    // is in bytes: 256 pixels make 1024.
    std::vector<Uint32> clear(static_cast<size_t>(size) * size, 0);
    SDL_UpdateTexture(t, nullptr, clear.data(), size * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return AddTexture(t, size, size);
}

// The page must be an id from NewPage and the glyph must fit inside it at x, y. SDL copies the
// bytes without converting, so the surface has to be in the page's ARGB8888 format.
void SdlRenderer::Upload(int page, int x, int y, const SDL_Surface& glyph) {
    SDL_Rect dst{x, y, glyph.w, glyph.h};
    SDL_UpdateTexture(textures_[static_cast<size_t>(page)].texture, &dst, glyph.pixels, glyph.pitch);
}

engine::FontMetrics SdlRenderer::Metrics(const std::string& font, int px) { return glyphs_.Metrics(font, px); }

bool SdlRenderer::Glyph(const std::string& font, int px, char32_t ch, engine::GlyphInfo& out) {
    return glyphs_.Glyph(font, px, ch, out);
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Reading pixels without a rectangle covers just the viewport, so it is reset to take in the
    // whole output. It is not restored; both frame starts set their own.
    SDL_RenderSetViewport(renderer, nullptr);
    // The file is written only if the pixels could be read.
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
                    IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) engine::Log().error("could not write {}: {}", path, SDL_GetError());
    return ok;
}

namespace {
// A decoded surface as a picture (straight RGBA); frees the surface.
std::optional<engine::Picture> ToPicture(SDL_Surface* loaded) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    engine::Picture p;
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    p.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return p;
}
}  // namespace

std::optional<engine::Picture> LoadPicture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        engine::Log().warn("sprite {} could not be read: {}", path, IMG_GetError());
        return std::nullopt;
    }
    return ToPicture(loaded);
}

std::optional<engine::Picture> LoadVectorPicture(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0 || width > engine::Sprites::kMaxVectorSize || height > engine::Sprites::kMaxVectorSize)
        return std::nullopt;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        engine::Log().warn("picture {} could not be opened: {}", path, SDL_GetError());
        return std::nullopt;
    }
    // Our pictures are a few kilobytes; a huge file is not one of them.
    const Sint64 size = SDL_RWsize(rw);
    if (size <= 0 || size > 512 * 1024) {
        SDL_RWclose(rw);
        engine::Log().warn("picture {} is empty or too large", path);
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!loaded) {
        engine::Log().warn("picture {} could not be read: {}", path, IMG_GetError());
        return std::nullopt;
    }
    if (loaded->w != width || loaded->h != height) {  // a viewBox that is not square: centre it
        SDL_Surface* framed = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!framed) {
            SDL_FreeSurface(loaded);
            return std::nullopt;
        }
        SDL_FillRect(framed, nullptr, 0);
        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
        SDL_Rect dst{(width - loaded->w) / 2, (height - loaded->h) / 2, loaded->w, loaded->h};
        SDL_BlitSurface(loaded, nullptr, framed, &dst);
        SDL_FreeSurface(loaded);
        loaded = framed;
    }
    return ToPicture(loaded);
}
