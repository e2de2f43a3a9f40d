#pragma once
// Text drawing primitives over a GlyphAtlas, for TextRenderer and the UI's
// labels.
//
// Units: layout is done in atlas pixels (see Font.h) and then scaled by
// `scale` local units per atlas pixel, placed by `model`. The origin of a
// line is its pen start on the baseline; '\n' starts a new line one
// lineHeight lower. Alignment is per line about the origin's x.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

class GlyphAtlas;
class Material;

enum class TextAlign { Left, Center, Right };

// The advance width of the widest line, in atlas pixels.
float MeasureText(GlyphAtlas& atlas, std::string_view utf8);
// Advance width of one line (stops at '\n'), in atlas pixels.
float MeasureLine(GlyphAtlas& atlas, std::string_view utf8);
int CountLines(std::string_view utf8);

// Draws `utf8` and returns the pen position after its last glyph (local
// units, relative to the origin), so a caller can continue a run of another
// style on the same line.
glm::vec2 DrawText(DrawList& list, const Material& material, StencilMode stencil, GlyphAtlas& atlas,
                   std::string_view utf8, const glm::mat4& model, float scale, const Color& color,
                   TextAlign align = TextAlign::Left, glm::vec2 pen = {0.f, 0.f});

}  // namespace engine

ZARNEL_ENUM(engine::TextAlign, {"Left", engine::TextAlign::Left}, {"Center", engine::TextAlign::Center},
            {"Right", engine::TextAlign::Right});
