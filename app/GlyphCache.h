#pragma once
// Fonts by name and size, and their glyphs packed into pages: shared by the window's renderer and
// the headless one, which differ only in where a page lives.
#include "engine/Render.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class GlyphCache {
public:
    // Where the pages go: a texture of the window's renderer or an image of the software one.
    class Pages {
    public:
        virtual ~Pages() = default;
        virtual int NewPage(int size) = 0;  // a cleared square page; -1 when none can be made
        // Copies a glyph (ARGB8888 pixels) to (x, y) of the page.
        virtual void Upload(int page, int x, int y, const SDL_Surface& glyph) = 0;
    };

    static constexpr int kPageSize = 1024;

    explicit GlyphCache(Pages& pages) : pages_(pages) {}
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    engine::FontMetrics Metrics(const std::string& font, int px);
    bool Glyph(const std::string& font, int px, char32_t ch, engine::GlyphInfo& out);

    // Where the DejaVu fonts are looked for.
    static std::string FontPath(const std::string& font);

private:
    struct Atlas {
        TTF_Font* font = nullptr;
        engine::FontMetrics metrics;
        int page = -1;
        int penX = 0, penY = 0, rowH = 0;
        std::unordered_map<char32_t, engine::GlyphInfo> glyphs;
        std::unordered_set<char32_t> missing;
    };
    Atlas* Find(const std::string& font, int px);
    bool Add(Atlas& a, char32_t ch, engine::GlyphInfo& out);

    Pages& pages_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Atlas>> atlases_;
    std::pair<std::string, int> lastKey_;
    Atlas* lastAtlas_ = nullptr;
};
