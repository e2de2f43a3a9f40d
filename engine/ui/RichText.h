#pragma once
// RichText: a label's text parsed for tags and laid out into lines and glyphs.
//
// Tags (names in any case; an unknown or malformed tag is shown as text):
//   <b>…</b>  <i>…</i>                 bold (the bold face), italic (slanted)
//   <color=#RRGGBB>, <color=#RRGGBBAA>, <color="#…">, <color=red>…</color>
//   <size=N>…</size>                   N reference pixels, or N% of the outer size
//   <link="id">…</link>                a span whose id LinkAt finds (<link=id> too)
// Closing tags end the innermost open tag of their kind.
//
// Layout (all in the label's local units, reference pixels, y up):
// glyphs come from the font's atlas at the on-screen em (size × pixelScale
// drawable pixels, whole pixels), so text is crisp on any screen; code points
// the font lacks (a "•") come from a fallback font (Font.h). Lines break at
// '\n' and, when wrapping, before the word that would pass the width (a
// word longer than the whole width breaks between letters). The spaces at a
// wrap break are dropped; every other space counts, trailing ones included,
// so "CONFIRM ? " is wider than "CONFIRM ?" and centres accordingly.
// Storage is kept between builds: laying out the same amount of text again
// allocates nothing.
// The glyphs point into the font's atlases, which a frame's Trim may
// release (Font.h): a layout is drawn only while Current(), and its drawer
// calls MarkDrawn() each frame it draws so its atlases stay.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

class GlyphAtlas;
class Texture;

enum class VerticalAlign { Top, Middle, Bottom };

struct RichTextSettings {
    float fontSize = 36.f;  // reference pixels per em
    bool bold = false;
    bool italic = false;
    bool richText = true;
    bool wrap = true;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    float lineSpacing = 1.f;  // times each line's own height
    float pixelScale = 1.f;   // drawable pixels per local unit (the canvas scale)
    friend bool operator==(const RichTextSettings&, const RichTextSettings&) = default;
};

struct RichGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.f};  // on the baseline
    float advance = 0.f;
    glm::vec2 inkMin{0.f}, inkMax{0.f};  // the glyph's quad; empty for blanks
    glm::vec4 uv{0.f};                   // atlas texels
    const Texture* texture = nullptr;
    Color color;  // from a <color> tag when hasColor
    bool hasColor = false;
    bool italic = false;
    bool dropped = false;  // a space at a wrap break: not drawn, not hit
    int link = -1;         // index into links(), -1 for none
    int line = 0;
};

struct RichLine {
    int first = 0, end = 0;  // glyph range
    float width = 0.f;       // what alignment places
    float baseline = 0.f;
    float ascent = 0.f, descent = 0.f;  // descent is negative
    float height = 0.f;
};

class RichTextLayout {
public:
    // Lays `text` out in `rect` (the label's rect about its pivot).
    void Build(std::string_view text, const RichTextSettings& settings, const UiRect& rect);
    // The text's width unwrapped (x) and its height when wrapped at `width` (y).
    glm::vec2 Measure(std::string_view text, const RichTextSettings& settings, float width);

    const std::vector<RichGlyph>& glyphs() const { return glyphs_; }
    const std::vector<RichLine>& lines() const { return lines_; }
    const std::vector<std::string>& links() const { return links_; }
    // The laid-out block: width of the widest line, height of all lines.
    glm::vec2 size() const { return size_; }
    // The link whose glyph box holds a local point; -1 for none.
    int LinkAt(glm::vec2 local) const;
    // False once an atlas may have been released since the last Build or
    // Measure: the glyphs' textures may be gone, build again before drawing.
    bool Current() const;
    // Marks the atlases of the last Build drawn from this frame (only while Current()).
    void MarkDrawn() const;

private:
    struct Style {
        float size;
        bool bold, italic, hasColor;
        Color color;
        int link;
    };
    struct Metrics {
        GlyphAtlas* atlas;
        float scale;  // local units per atlas pixel
    };
    void Parse(std::string_view text, const RichTextSettings& s);
    bool ApplyTag(std::string_view tag, const RichTextSettings& s);
    void Shape(const RichTextSettings& s);
    void Break(bool wrap, float width);
    void Place(const RichTextSettings& s, const UiRect& rect);

    std::vector<RichGlyph> glyphs_;
    std::vector<int> glyphStyle_;
    std::vector<Style> styles_;
    std::vector<Metrics> metrics_;
    std::vector<RichLine> lines_;
    std::vector<std::string> links_;
    // Open tags while parsing.
    int boldDepth_ = 0, italicDepth_ = 0;
    std::vector<float> sizeStack_;
    std::vector<Color> colorStack_;
    std::vector<int> linkStack_;
    glm::vec2 size_{0.f};
    std::uint64_t shapedUnder_ = 0;  // Font::Releases() when last shaped
};

}  // namespace engine

ZARNEL_ENUM(engine::VerticalAlign, {"Top", engine::VerticalAlign::Top}, {"Middle", engine::VerticalAlign::Middle},
            {"Bottom", engine::VerticalAlign::Bottom});
