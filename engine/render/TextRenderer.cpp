/*
 * Draws a component's text by picking a glyph atlas that matches its size on screen, placing the
 * block vertically and leaving the glyphs and horizontal alignment to DrawText. Layout is worked
 * out in atlas pixels and scaled to local units at the end.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Font.h"

namespace engine {

ZARNEL_REGISTER(TextRenderer, "TextRenderer") {
    b.Base<RendererComponent>()
        .Field("text", &TextRenderer::text)
        .Field("fontSize", &TextRenderer::fontSize)
        .Field("color", &TextRenderer::color)
        .Field("bold", &TextRenderer::bold)
        .Field("alignment", &TextRenderer::alignment)
        .Field("verticalAlignment", &TextRenderer::verticalAlignment);
}

void TextRenderer::Draw(RenderContext& ctx) const {
    if (text.empty() || fontSize <= 0.f) return;
    Font* font = Font::Default();
    if (!font) return;
    const glm::mat4 model = transform().localToWorldMatrix();
    // Font size 0.5 at y scale 2 and 40 pixels per unit asks for a 40 pixel atlas. The absolute
    // value keeps vertically mirrored text from asking for a negative size.
    const float onScreen = fontSize * std::abs(transform().lossyScale().y) * ctx.pixelsPerUnit;
    // Sizes snap to whole pixels (and atlases are kept per size), so a
    // slowly zooming camera reuses a handful of atlases.
    GlyphAtlas& atlas = font->Atlas(std::max(4, static_cast<int>(std::lround(onScreen))), bold);
    // Dividing by the atlas's own size means that rounding and the minimum of 4 change only the
    // sharpness, not the size in the world.
    const float scale = fontSize / static_cast<float>(atlas.pixelSize());
    const float lines = static_cast<float>(CountLines(text));
    // With ascent 30, descent -10 and line height 44, two lines make a block of 84. Middle then
    // puts the first baseline at 12, so the block spans 42 to -42; Bottom puts it at 54, so the
    // lower edge lands on 0.
    const float block = atlas.ascent() - atlas.descent() + (lines - 1.f) * atlas.lineHeight();
    float baseline = 0.f;  // first line's baseline, atlas pixels from the origin
    switch (verticalAlignment) {
        case TextVerticalAlign::Top:
            baseline = -atlas.ascent();
            break;
        case TextVerticalAlign::Middle:
            baseline = 0.5f * block - atlas.ascent();
            break;
        case TextVerticalAlign::Baseline:
            baseline = 0.f;
            break;
        case TextVerticalAlign::Bottom:
            baseline = block - atlas.ascent();
            break;
    }
    DrawText(ctx.list, drawMaterial(), stencilMode(), atlas, text, model, scale, color, alignment,
             {0.f, baseline * scale});
}

}  // namespace engine
