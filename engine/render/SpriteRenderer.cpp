/*
 * Turns the component's fields into one DrawSprite call per Draw, with a missing sprite replaced
 * by the shared square.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(SpriteRenderer, "SpriteRenderer") {
    b.Base<RendererComponent>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size);
}

// In Simple mode size is ignored: a size of (3, 2) still draws 1 by 1, and only Sliced mode gives
// 3 by 2.
glm::vec2 SpriteRenderer::DrawSize() const { return drawMode == SpriteDrawMode::Sliced ? size : glm::vec2(1.f); }

void SpriteRenderer::Draw(RenderContext& ctx) const {
    const Sprite& s = sprite ? *sprite : *Sprite::Builtin(SpriteShape::Square);
    ctx.list.DrawSprite(drawMaterial(), stencilMode(), transform().localToWorldMatrix(), s, DrawSize(), color, flipX,
                        flipY);
}

}  // namespace engine
