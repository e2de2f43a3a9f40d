/*
 * Measures and draws UTF-8 text one code point at a time, taking advances and kerning from a glyph
 * atlas. Drawing measures each line first when it is centred or right-aligned, so both walks must
 * add up advances and kerning alike or the alignment drifts.
 */
#include "engine/render/Text.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

float MeasureLine(GlyphAtlas& atlas, std::string_view text) {
    float width = 0.f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\n') break;
        // Kerning belongs to a pair, so the first glyph, with prev still 0, gets none.
        if (prev) width += atlas.Kerning(prev, cp);
        width += atlas.Get(cp).advance;
        prev = cp;
    }
    return width;
}

float MeasureText(GlyphAtlas& atlas, std::string_view text) {
    float widest = 0.f;
    std::size_t start = 0;
    // The test is <= so that the empty line after a final '\n' still gets a pass; the search then
    // finds nothing and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        widest = std::max(widest, MeasureLine(atlas, line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return widest;
}

// Empty text counts as one line and "a\n" as two.
int CountLines(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

glm::vec2 DrawText(DrawList& list, const Material& material, StencilMode stencil, GlyphAtlas& atlas,
                   std::string_view text, const glm::mat4& model, float scale, const Color& color, TextAlign align,
                   glm::vec2 pen) {
    const glm::vec4 shape(kShapeGlyph, 0.f, 0.f, 0.f);
    const glm::vec4 tint = color.ToVec4();
    const float startX = pen.x;
    // `rest` may run on past the line, as MeasureLine stops at '\n'. A 40 pixel line at scale 0.05
    // is 2 units wide, so it starts 1 left of startX when centred and 2 left when right-aligned.
    auto lineStart = [&](std::string_view rest) {
        if (align == TextAlign::Left) return startX;
        const float w = MeasureLine(atlas, rest) * scale;
        return align == TextAlign::Center ? startX - 0.5f * w : startX - w;
    };
    pen.x = lineStart(text);
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\n') {
            pen.y -= atlas.lineHeight() * scale;
            // DecodeUtf8 has already moved i past the '\n', so the rest begins with the new line.
            // Alignment is again about the caller's pen x, and clearing prev stops kerning across
            // the break.
            pen.x = lineStart(text.substr(i));
            prev = 0;
            continue;
        }
        if (prev) pen.x += atlas.Kerning(prev, cp) * scale;
        prev = cp;
        const Glyph& g = atlas.Get(cp);
        // A glyph with no width, such as a blank, adds no quad but still advances the pen.
        if (g.size.x > 0.f) {
            const glm::vec2 lo = pen + g.offset * scale;
            const glm::vec2 hi = lo + g.size * scale;
            const glm::vec3 corners[4] = {
                glm::vec3(model * glm::vec4(lo.x, lo.y, 0.f, 1.f)),
                glm::vec3(model * glm::vec4(hi.x, lo.y, 0.f, 1.f)),
                glm::vec3(model * glm::vec4(hi.x, hi.y, 0.f, 1.f)),
                glm::vec3(model * glm::vec4(lo.x, hi.y, 0.f, 1.f)),
            };
            list.Quad(material, stencil, corners, tint, shape, g.size * scale, &atlas.texture(), g.uv);
        }
        pen.x += g.advance * scale;
    }
    return pen;
}

}  // namespace engine
