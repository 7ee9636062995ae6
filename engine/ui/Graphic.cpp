/*
 * Turns images and texts into drawing calls on a DrawContext. Images stay in local space: Draw
 * picks the colour, texture and fitted rectangle, then emits one rectangle, nine slices or a
 * radial fan. Texts go through Parsed, which strips the tags, then LayoutLines, which breaks lines
 * in pixels, and finally glyph quads in output pixels with y down. The index into the parsed
 * characters is shared by lines, per-character alpha and tint, and the reveal limit, so tags never
 * count in it. The preferred sizes reuse the same line layout and convert its pixels back to
 * units.
 */
#include "engine/ui/Graphic.h"

#include "engine/JsonText.h"
#include "engine/Sprites.h"
#include "engine/ui/Frame.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Rough metrics when no font backend exists (tests): keeps layout deterministic.
class EstimatedFonts : public IFontProvider {
public:
    FontMetrics Metrics(const std::string&, int px) override {
        return {0.93f * px, 0.24f * px, 1.17f * px};
    }
    bool Glyph(const std::string&, int px, char32_t ch, GlyphInfo& out) override {
        out = GlyphInfo{};
        out.advance = ch == U' ' ? 0.32f * px : 0.55f * px;
        return true;
    }
};

// The provider is looked up on each call, so the estimate gives way as soon as a real one is
// current.
IFontProvider& Fonts() {
    static EstimatedFonts estimated;
    IFontProvider* p = CurrentFontProvider();
    return p ? *p : estimated;
}

// The weights add up to 1, so white stays white; alpha is untouched.
Color Desaturate(Color c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

// Finds where a ray from the centre leaves the rectangle, taking the nearer of the vertical and
// horizontal sides. A side parallel to the ray is skipped to avoid dividing by almost zero. In a 4
// by 2 rectangle at 45 degrees the top side is nearer, giving the centre plus (1, 1).
Vec2 RayToRect(const Rect& r, float angleDeg) {
    const float a = angleDeg * 3.14159265f / 180.0f;
    const float dx = std::cos(a), dy = std::sin(a);
    const Vec2 c = r.center();
    const float hw = r.width() / 2, hh = r.height() / 2;
    float t = 1e9f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// Fonts are rasterised at the drawn size, within sane bounds.
int FontPixels(int fontSize, float scale) { return std::clamp(PixelRound(static_cast<float>(fontSize) * scale), 1, 512); }

// ---- Image ----

void Image::SetNativeSize() {
    // Without a sprite, or with one that cannot be found, the current size stays.
    if (sprite.empty()) return;
    if (auto pic = Sprites::Get(sprite))
        gameObject().transform.sizeDelta = {static_cast<float>(pic->width), static_cast<float>(pic->height)};
}

void Image::Draw(DrawContext& ctx, const Affine& world, const Rect& rectIn, float alpha) {
    Color c = Tinted(alpha);
    int tex = IRenderer::kWhiteTexture;
    std::shared_ptr<const Picture> pic;
    if (!sprite.empty()) {
        pic = Sprites::Get(sprite);
        const int t = ctx.renderer().SpriteTexture(sprite, grey);
        // A negative number leaves the white texture in place, so the image still shows as a
        // rectangle in its own colour.
        if (t >= 0) tex = t;
    } else if (grey) {
        // There is no texture to ask for in grey here, so the colour itself loses its saturation.
        c = Desaturate(c);
    }
    Rect rect = rectIn;
    // Sliced images are left out because their middle cells are meant to stretch to the full
    // rectangle.
    if (preserveAspect && pic && pic->height > 0 && type != ImageType::Sliced) {
        const float aspect = static_cast<float>(pic->width) / pic->height;
        const Vec2 center = rect.center();
        float w = rect.width(), h = rect.height();
        // Shrinks the side that is too long and keeps the centre. A square sprite in a 200 by 100
        // rectangle has 2 > 1, so w becomes 100. The lower bound on h avoids a division by zero.
        if (w / std::max(h, 1e-4f) > aspect) w = h * aspect;
        else h = w / aspect;
        rect = {center.x - w / 2, center.y - h / 2, center.x + w / 2, center.y + h / 2};
    }
    // A sliced image whose picture has no borders falls through to the plain stretched rectangle.
    // Filled needs no picture and also works on a plain colour.
    if (type == ImageType::Sliced && pic && pic->Sliced()) return DrawSliced(ctx, tex, world, rect, c);
    if (type == ImageType::Filled) return DrawFilled(ctx, tex, world, rect, c);
    ctx.AddRect(tex, world, rect, 0, 0, 1, 1, c);
}

// Draws a 3 by 3 grid: corners keep their proportions, edges stretch along one axis and the centre
// along both. The picture is used without a null test, so the caller must have found it first, as
// Draw does.
void Image::DrawSliced(DrawContext& ctx, int tex, const Affine& world, const Rect& r, Color c) {
    const auto pic = Sprites::Get(sprite);
    float l = static_cast<float>(pic->borderLeft), rt = static_cast<float>(pic->borderRight);
    float b = static_cast<float>(pic->borderBottom), t = static_cast<float>(pic->borderTop);
    // A rectangle smaller than its borders shrinks them evenly.
    const float sx = l + rt > r.width() ? r.width() / (l + rt) : 1.0f;
    const float sy = b + t > r.height() ? r.height() / (b + t) : 1.0f;
    // One factor for both axes keeps the corners in proportion. Borders of 20 + 20 in a width of
    // 30 give 0.75, so each takes 15.
    const float s = std::min(sx, sy);
    const float xs[4] = {r.xMin, r.xMin + l * s, r.xMax - rt * s, r.xMax};
    const float ys[4] = {r.yMax, r.yMax - t * s, r.yMin + b * s, r.yMin};  // top to bottom
    const float w = static_cast<float>(pic->width), h = static_cast<float>(pic->height);
    // Texture cuts use the unshrunk borders, so a shrunk corner still shows its whole part of the
    // picture. v grows downwards, matching the top-to-bottom order of ys.
    const float us[4] = {0, l / w, 1 - rt / w, 1};
    const float vs[4] = {0, t / h, 1 - b / h, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect cell{xs[col], ys[row + 1], xs[col + 1], ys[row]};
            // A border of zero, or borders that use up the rectangle, leave cells with no area.
            if (cell.Empty()) continue;
            ctx.AddRect(tex, world, cell, us[col], vs[row], us[col + 1], vs[row + 1], c);
        }
}

// Shows a part of the image without squashing it: the texture range is cut together with the
// rectangle, or the fan maps its points through the full one.
void Image::DrawFilled(DrawContext& ctx, int tex, const Affine& world, const Rect& r, Color c) {
    const float f = Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        Rect part = r;
        float u0 = 0, u1 = 1;
        if (fillOrigin == 1) {
            // Filling from the right keeps the right end of both. With f = 0.25 and a width of
            // 100, the last 25 units show u from 0.75 to 1.
            part.xMin = r.xMax - r.width() * f;
            u0 = 1 - f;
        } else {
            part.xMax = r.xMin + r.width() * f;
            u1 = f;
        }
        return ctx.AddRect(tex, world, part, u0, 0, u1, 1, c);
    }
    if (fillMethod == FillMethod::Vertical) {
        Rect part = r;
        float v0 = 0, v1 = 1;
        if (fillOrigin == 1) {
            part.yMin = r.yMax - r.height() * f;
            // v is 0 at the top, so filling from the top keeps 0 to f, and filling from the bottom
            // keeps 1 - f to 1.
            v1 = f;
        } else {
            part.yMax = r.yMin + r.height() * f;
            v0 = 1 - f;
        }
        return ctx.AddRect(tex, world, part, 0, v0, 1, v1, c);
    }
    // A full turn is just the whole rectangle, so no fan is needed.
    if (f >= 1) return ctx.AddRect(tex, world, r, 0, 0, 1, 1, c);
    static constexpr float kOrigins[4] = {-90, 0, 90, 180};
    // Degrees run counter-clockwise from the right, which makes bottom -90 and a clockwise sweep
    // negative. The clamp keeps an odd origin inside the table.
    const float start = kOrigins[std::clamp(fillOrigin, 0, 3)];
    const float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
    const float hw = r.width() / 2, hh = r.height() / 2;
    // Corner directions follow the rectangle's shape and equal 45, 135, 225 and 315 only for a
    // square. The factor 57.29578 turns radians into degrees.
    const float cornerAngles[4] = {std::atan2(hh, hw) * 57.29578f, 180 - std::atan2(hh, hw) * 57.29578f,
                                   180 + std::atan2(hh, hw) * 57.29578f, 360 - std::atan2(hh, hw) * 57.29578f};
    std::vector<float> angles{start};
    // Corners crossed by the sweep, in sweep order.
    std::vector<float> inner;
    // Corners inside the sweep must become fan points, or the outline would cut straight across
    // them. The sweep can pass below 0 or above 360, so each corner is also tried whole turns
    // away. For a square filled half clockwise from the bottom, the sweep runs from -90 to -270
    // and meets 225 - 360 = -135 and 135 - 360 = -225. The strict comparisons avoid repeating the
    // start or end point.
    for (float base : cornerAngles)
        for (float k : {-720.0f, -360.0f, 0.0f, 360.0f, 720.0f}) {
            const float a = base + k;
            const bool inside = sweep < 0 ? (a < start && a > start + sweep) : (a > start && a < start + sweep);
            if (inside) inner.push_back(a);
        }
    std::sort(inner.begin(), inner.end());
    if (sweep < 0) std::reverse(inner.begin(), inner.end());
    angles.insert(angles.end(), inner.begin(), inner.end());
    angles.push_back(start + sweep);
    std::vector<Vec2> pts{r.center()};
    for (float a : angles) pts.push_back(RayToRect(r, a));
    ctx.AddFan(tex, world, pts, r, c);
}

// ---- Rich text ----

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string is also replaced, which keeps the reads
        // below in range.
        if (len == 0 || i + len > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) bad = true;
            // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(bad ? U'\uFFFD' : cp);
        // After a bad sequence only the lead byte is skipped, so C3 followed by "A" yields the
        // replacement character and then "A".
        i += bad ? 1 : static_cast<size_t>(len);
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) AppendUtf8(out, cp);
    return out;
}

// Open colours form a stack, so a closing tag returns to the enclosing colour. Tags that are
// unknown, have a malformed colour or close nothing are kept as visible text, and so is a "<"
// without a ">".
std::vector<RichChar> ParseRichText(const std::string& utf8, bool rich) {
    const std::u32string s = DecodeUtf8(utf8);
    std::vector<RichChar> out;
    std::vector<Color> stack;
    for (size_t i = 0; i < s.size(); ++i) {
        if (rich && s[i] == U'<') {
            const size_t close = s.find(U'>', i);
            if (close != std::u32string::npos) {
                const std::string tag = EncodeUtf8(s.substr(i + 1, close - i - 1));
                if (tag == "/color" && !stack.empty()) {
                    stack.pop_back();
                    // The loop's own increment then steps past the ">".
                    i = close;
                    continue;
                }
                if (tag.rfind("color=", 0) == 0) {
                    if (auto c = ParseHexColor(tag.substr(6))) {
                        stack.push_back(*c);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back({s[i], stack.empty() ? Color{} : stack.back(), !stack.empty()});
    }
    return out;
}

// ---- Text ----

const std::vector<RichChar>& Text::Parsed() const {
    // text and richText are public and can change without notice, so the cache compares them with
    // the values it was built from. A change replaces the contents behind references handed out
    // earlier.
    if (!parsedValid_ || parsedFrom_ != text || parsedRich_ != richText) {
        parsed_ = ParseRichText(text, richText);
        parsedFrom_ = text;
        parsedRich_ = richText;
        parsedValid_ = true;
    }
    return parsed_;
}

int Text::characterCount() const { return static_cast<int>(Parsed().size()); }

// Growing fills the gap with 1, so characters before the index stay unchanged. An index past the
// current text is accepted, and the values survive a change of text until they are reset.
void Text::SetCharacterAlpha(int index, float alpha) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= characterAlpha_.size()) characterAlpha_.resize(static_cast<size_t>(index) + 1, 1.0f);
    characterAlpha_[static_cast<size_t>(index)] = Clamp01(alpha);
}

float Text::CharacterAlpha(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= characterAlpha_.size()) return 1;
    return characterAlpha_[static_cast<size_t>(index)];
}

void Text::SetCharacterTint(int index, Color tint) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= characterTint_.size()) characterTint_.resize(static_cast<size_t>(index) + 1, Color{1, 1, 1, 1});
    characterTint_[static_cast<size_t>(index)] = tint;
}

Color Text::CharacterTint(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= characterTint_.size()) return Color{1, 1, 1, 1};
    return characterTint_[static_cast<size_t>(index)];
}

bool Text::IsVisibleCharacter(int index) const {
    const auto& chars = Parsed();
    if (index < 0 || static_cast<size_t>(index) >= chars.size()) return false;
    const char32_t ch = chars[static_cast<size_t>(index)].ch;
    // Includes the no-break space (0xA0) and the ideographic space (0x3000).
    return !(ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\r' || ch == 0xA0 || ch == 0x3000);
}

std::string Text::PlainText() const {
    std::u32string s;
    for (const auto& c : Parsed()) s.push_back(c.ch);
    return EncodeUtf8(s);
}

// Breaks greedily in one pass, remembering the last space of the current line. Widths are in
// pixels at the given scale, and there is at least one line even for empty text.
std::vector<Text::Line> Text::LayoutLines(float scale, float widthUnits) const {
    IFontProvider& fonts = Fonts();
    const int px = FontPixels(fontSize, scale);
    // Half a pixel of slack keeps a rectangle sized to the text's own width from wrapping through
    // rounding.
    const float limit = widthUnits > 0 ? widthUnits * scale + 0.5f : 0;
    const auto& chars = Parsed();
    std::vector<Line> lines;
    size_t begin = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].ch == U'\n') {
            // The line break belongs to no line, and one at the very end leaves an empty last
            // line.
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        GlyphInfo g;
        const float adv = fonts.Glyph(font, px, chars[i].ch, g) ? g.advance : 0;
        // Requiring i > begin puts at least one character on each wrapped line, so a limit
        // narrower than a glyph still makes progress.
        if (wrap && limit > 0 && width + adv > limit && i > begin) {
            if (lastSpace != std::string::npos && lastSpace > begin) {
                // The space at the break is dropped and the characters after it are measured again
                // for the new line. With advances of 10 and a limit of 45, "ab cd" overflows at
                // "d": the first line is "ab" with width 20, and the next starts with the 10 of
                // "c".
                lines.push_back({begin, lastSpace, widthAtSpace});
                begin = lastSpace + 1;
                width = 0;
                for (size_t k = begin; k < i; ++k) {
                    GlyphInfo gk;
                    width += fonts.Glyph(font, px, chars[k].ch, gk) ? gk.advance : 0;
                }
            } else {
                // A word with no usable space before it is split in front of the current
                // character.
                lines.push_back({begin, i, width});
                begin = i;
                width = 0;
            }
            lastSpace = std::string::npos;
        }
        if (chars[i].ch == U' ') {
            lastSpace = i;
            // Taken before the space's advance is added, so a dropped space does not shift centred
            // or right-aligned lines.
            widthAtSpace = width;
        }
        width += adv;
    }
    lines.push_back({begin, chars.size(), width});
    return lines;
}

// Measuring at the world scale selects the same font size as drawing. Callers divide by the
// result, so a vanishing scale becomes 1.
float Text::ScaleHint() const {
    const float s = WorldMatrix(gameObject()).ScaleY();
    return s > 1e-4f ? s : 1.0f;
}

float Text::preferredWidth() const {
    const float scale = ScaleHint();
    float w = 0;
    for (const auto& l : LayoutLines(scale, 0)) w = std::max(w, l.width);
    return w / scale;
}

float Text::preferredHeight() const {
    const float scale = ScaleHint();
    const int px = FontPixels(fontSize, scale);
    const FontMetrics fm = Fonts().Metrics(font, px);
    // A wrapped height depends on the rectangle's present width, so a new width has to be set
    // before asking.
    const float width = wrap ? LocalRect(gameObject()).width() : 0;
    const size_t n = LayoutLines(scale, width).size();
    return n * fm.lineHeight * lineSpacing / scale;
}

// Takes only the top-left corner and the scales from the matrix, so glyph quads stay upright. Line
// widths come from LayoutLines and glyph steps from the renderer; their advances must agree for
// aligned text to sit right.
void Text::Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) {
    const auto& chars = Parsed();
    if (chars.empty()) return;
    IFontProvider& fonts = ctx.renderer();
    const float scale = std::max(1e-4f, world.ScaleY());
    const int px = FontPixels(fontSize, scale);
    const FontMetrics fm = fonts.Metrics(font, px);
    const auto lines = LayoutLines(scale, wrap ? rect.width() : 0);
    const float lineH = fm.lineHeight * lineSpacing;
    const float screenH = static_cast<float>(Screen::height());
    const Vec2 topLeft = world.Apply({rect.xMin, rect.yMax});
    // World y points up and output y down, hence the flip.
    const float left = topLeft.x, top = screenH - topLeft.y;
    const float boxW = rect.width() * world.ScaleX(), boxH = rect.height() * scale;
    const int a = static_cast<int>(alignment);
    // The anchors are listed row by row in threes: MiddleRight is 5, giving column 2 and row 1.
    const int col = a % 3, row = a / 3;
    const float total = lines.size() * lineH;
    // Text taller than its box makes the difference negative, so centred text spills equally above
    // and below.
    float y = row == 0 ? top : row == 1 ? top + (boxH - total) / 2 : top + boxH - total;
    const Color base = Tinted(alpha);
    for (const auto& line : lines) {
        float x = col == 0 ? left : col == 1 ? left + (boxW - line.width) / 2 : left + boxW - line.width;
        const float baseline = y + fm.ascent;
        for (size_t i = line.begin; i < line.end; ++i) {
            const int idx = static_cast<int>(i);
            GlyphInfo g;
            if (!fonts.Glyph(font, px, chars[i].ch, g)) continue;
            // Hidden characters still advance x below, so a reveal does not move the text already
            // shown.
            const bool visible = maxVisibleCharacters < 0 || idx < maxVisibleCharacters;
            if (visible && g.texture >= 0 && g.width > 0) {
                Color c = base;
                // A tag replaces the text's own rgb but keeps the state tint, and its alpha
                // multiplies the one already in base.
                if (chars[i].tinted) c = Color{chars[i].color.r * stateTint.r, chars[i].color.g * stateTint.g,
                                               chars[i].color.b * stateTint.b, base.a * chars[i].color.a};
                c.a *= CharacterAlpha(idx);
                if (static_cast<size_t>(idx) < characterTint_.size()) {
                    const Color t = characterTint_[static_cast<size_t>(idx)];
                    c = Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a};
                }
                // Only the drawn corner is rounded to whole pixels; x keeps its fraction so the
                // error does not build up along the line.
                const float x0 = std::round(x + g.offsetX), y0 = std::round(baseline + g.offsetY);
                ctx.AddPixelQuad(g.texture, Quad{x0, y0, x0 + g.width, y0 + g.height, g.u0, g.v0, g.u1, g.v1, c});
            }
            x += g.advance;
        }
        y += lineH;
    }
}

}  // namespace engine::ui
