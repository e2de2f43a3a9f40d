/*
 * Each draw hands the render context's list either a vector icon, when one is set, or the
 * procedural sprite. Both paths take the object's world matrix and get their extent from DrawSize,
 * so the sliced size affects icons too.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(SpriteRenderer, "SpriteRenderer") {
    b.Base<RendererComponent>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("icon", &SpriteRenderer::icon)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size);
}

glm::vec2 SpriteRenderer::DrawSize() const { return drawMode == SpriteDrawMode::Sliced ? size : glm::vec2(1.f); }

void SpriteRenderer::Draw(RenderContext& ctx) const {
    if (icon != IconShape::None) {
        const glm::mat4 model = transform().localToWorldMatrix();
        const glm::vec2 drawSize = DrawSize();
        // The fringe is one drawable pixel whatever the object's scale.
        const float pixelsPerLocal = glm::length(glm::vec3(model[0])) * ctx.pixelsPerUnit;
        // An icon takes one side length, so a sliced 3 by 2 size draws it at 2; the flips do not
        // reach it. With x scale 2 and 50 pixels per unit, a pixel is 0.01 local units; zero scale
        // passes 0 instead of dividing by it.
        DrawIcon(ctx.list, drawMaterial(), model, icon, glm::vec2(0.f), std::min(drawSize.x, drawSize.y),
                 color.ToVec4(), pixelsPerLocal > 0.f ? 1.f / pixelsPerLocal : 0.f);
        return;
    }
    const Sprite& s = sprite ? *sprite : *Sprite::Builtin(SpriteShape::Square);
    ctx.list.DrawSprite(drawMaterial(), stencilMode(), transform().localToWorldMatrix(), s, DrawSize(), color, flipX,
                        flipY);
}

}  // namespace engine
