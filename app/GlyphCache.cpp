/*
 * Opens fonts on demand and turns characters into textured rectangles packed in square pages. A
 * lookup goes from font and size to an atlas, then to the glyph stored there, which is drawn only
 * on its first use. Failures are remembered too, so neither a missing font nor a missing character
 * is tried again.
 */
#include "app/GlyphCache.h"

#include "engine/Log.h"
#include "engine/Sprites.h"

#include <algorithm>
#include <filesystem>

GlyphCache::~GlyphCache() {
    for (auto& [key, atlas] : atlases_)
        if (atlas->font) TTF_CloseFont(atlas->font);
}

std::string GlyphCache::FontPath(const std::string& font) {
    namespace fs = std::filesystem;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts"}) {
        const fs::path p = fs::path(dir) / (font + ".ttf");
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

GlyphCache::Atlas* GlyphCache::Find(const std::string& font, int px) {
    // A repeat of the last font and size skips the map. The pointer stays good because each atlas
    // is held by unique_ptr and none is erased.
    if (lastAtlas_ && lastKey_.second == px && lastKey_.first == font) return lastAtlas_;
    auto key = std::make_pair(font, px);
    auto it = atlases_.find(key);
    if (it == atlases_.end()) {
        auto atlas = std::make_unique<Atlas>();
        // The name becomes part of a file path, so a refused one opens nothing, not even
        // DejaVuSans.
        if (engine::Sprites::IsValidName(font)) {
            std::string path = FontPath(font);
            if (path.empty()) path = FontPath("DejaVuSans");
            if (!path.empty()) atlas->font = TTF_OpenFont(path.c_str(), px);
        }
        // SDL_ttf gives the descent as a negative number; the flipped sign stores it as a depth.
        if (!atlas->font)
            engine::Log().warn("font {} at {} px is not available", font, px);
        else
            atlas->metrics = {static_cast<float>(TTF_FontAscent(atlas->font)), static_cast<float>(-TTF_FontDescent(atlas->font)),
                              static_cast<float>(TTF_FontLineSkip(atlas->font))};
        it = atlases_.emplace(key, std::move(atlas)).first;
    }
    lastKey_ = key;
    lastAtlas_ = it->second.get();
    return lastAtlas_;
}

engine::FontMetrics GlyphCache::Metrics(const std::string& font, int px) {
    Atlas* a = Find(font, px);
    if (!a->font) return {0.93f * px, 0.24f * px, 1.17f * px};
    return a->metrics;
}

// Returns false, with out untouched, when the font lacks the character or its metrics. A glyph
// that cannot be drawn still returns true with its advance, so the text keeps its spacing.
bool GlyphCache::Add(Atlas& a, char32_t ch, engine::GlyphInfo& out) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(a.font, ch) || TTF_GlyphMetrics32(a.font, ch, &minx, &maxx, &miny, &maxy, &advance) != 0)
        return false;
    out = engine::GlyphInfo{};
    out.advance = static_cast<float>(advance);
    if (ch == U' ' || ch == U'\t') return true;
    SDL_Surface* g = TTF_RenderGlyph32_Blended(a.font, ch, SDL_Color{255, 255, 255, 255});
    if (!g) return true;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(g);
    if (!conv) return true;
    const int w = conv->w, h = conv->h;
    if (w > kPageSize || h > kPageSize) {
        SDL_FreeSurface(conv);
        return true;
    }
    // With the pen at 1000, a glyph 30 wide would end at 1030, past 1024, so it starts a new row
    // below the tallest glyph of this one.
    if (a.page >= 0 && a.penX + w > kPageSize) {
        a.penX = 0;
        a.penY += a.rowH + 1;
        a.rowH = 0;
    }
    // The full page is left alone, as stored glyphs still point to it; only the pen moves to a new
    // one.
    if (a.page < 0 || a.penY + h > kPageSize) {
        const int page = pages_.NewPage(kPageSize);
        if (page < 0) {
            SDL_FreeSurface(conv);
            return true;
        }
        a.page = page;
        a.penX = a.penY = a.rowH = 0;
    }
    pages_.Upload(a.page, a.penX, a.penY, *conv);
    SDL_FreeSurface(conv);
    out.texture = a.page;
    out.u0 = static_cast<float>(a.penX) / kPageSize;
    out.v0 = static_cast<float>(a.penY) / kPageSize;
    out.u1 = static_cast<float>(a.penX + w) / kPageSize;
    out.v1 = static_cast<float>(a.penY + h) / kPageSize;
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    out.offsetX = 0;
    out.offsetY = -a.metrics.ascent;  // the rendered glyph's top is the font's ascent line
    a.penX += w + 1;
    a.rowH = std::max(a.rowH, h);
    return true;
}

bool GlyphCache::Glyph(const std::string& font, int px, char32_t ch, engine::GlyphInfo& out) {
    Atlas* a = Find(font, px);
    // Without a font, text still takes up room: at 20 px a space advances 6.4 and another
    // character 11.
    if (!a->font) {
        out = engine::GlyphInfo{};
        out.advance = ch == U' ' ? 0.32f * px : 0.55f * px;
        return true;
    }
    if (auto it = a->glyphs.find(ch); it != a->glyphs.end()) {
        out = it->second;
        return true;
    }
    if (a->missing.count(ch)) return false;
    if (!Add(*a, ch, out)) {
        a->missing.insert(ch);
        return false;
    }
    a->glyphs[ch] = out;
    return true;
}
