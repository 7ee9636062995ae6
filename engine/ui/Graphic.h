#pragma once
// Things that draw: the graphic base, images and texts.
#include "engine/Render.h"
#include "engine/ui/Canvas.h"

#include <string>
#include <vector>

namespace engine::ui {

class DrawContext;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by a button's or toggle's colour transition; multiplies `color`.
    Color stateTint{1, 1, 1, 1};

    // Draws the graphic with its world matrix, its local rectangle and the inherited alpha.
    virtual void Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) = 0;
    // Whether a local point hits it (its rectangle by default).
    virtual bool HitLocal(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

protected:
    Color Tinted(float alpha) const {
        Color c = Multiply(color, stateTint);
        c.a *= alpha;
        return c;
    }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::string sprite;  // empty: a plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool grey = false;  // the desaturated look of locked things

    // Sets the rectangle to the sprite's own size.
    void SetNativeSize();
    void Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) override;

private:
    void DrawSliced(DrawContext& ctx, int tex, const Affine& world, const Rect& rect, Color c);
    void DrawFilled(DrawContext& ctx, int tex, const Affine& world, const Rect& rect, Color c);
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// One visible character after the colour tags are read.
struct RichChar {
    char32_t ch;
    Color color;
    bool tinted;  // inside a <color> tag (its colour replaces the text colour's rgb)
};

// Reads the <color=#RRGGBB> and </color> tags; other text stays as it is.
std::vector<RichChar> ParseRichText(const std::string& utf8, bool rich);
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

class Text : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;  // wrap at the rectangle's width; otherwise lines overflow
    float lineSpacing = 1;
    int maxVisibleCharacters = -1;  // for character-by-character reveals; -1 shows all

    // Visible characters (tags excluded).
    int characterCount() const;
    // Alpha of one visible character (a multiplier; 1 by default).
    void SetCharacterAlpha(int index, float alpha);
    float CharacterAlpha(int index) const;
    void ResetCharacterAlpha() { characterAlpha_.clear(); }
    // Colour multiplied into one visible character (white by default); reset with the alpha.
    void SetCharacterTint(int index, Color tint);
    Color CharacterTint(int index) const;
    void ResetCharacterColours() { characterAlpha_.clear(); characterTint_.clear(); }
    // Whether a character draws anything (spaces and line breaks do not).
    bool IsVisibleCharacter(int index) const;
    // The plain text without tags.
    std::string PlainText() const;

    // Size the text needs in its own units (no wrapping for the width).
    float preferredWidth() const;
    float preferredHeight() const;

    void Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) override;

    struct Line {
        size_t begin, end;  // range in the parsed characters
        float width;        // in pixels at the drawing scale
    };
    // Lays out lines at `scale` pixels per unit for a width limit in units (<= 0: none).
    std::vector<Line> LayoutLines(float scale, float widthUnits) const;

private:
    const std::vector<RichChar>& Parsed() const;
    float ScaleHint() const;
    mutable std::string parsedFrom_;
    mutable bool parsedRich_ = true;
    mutable std::vector<RichChar> parsed_;
    mutable bool parsedValid_ = false;
    std::vector<float> characterAlpha_;
    std::vector<Color> characterTint_;
};

}  // namespace engine::ui
