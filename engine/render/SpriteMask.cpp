/*
 * Draws its shape through the same DrawSprite call as visible sprites, but with the mask-writing
 * stencil mode and an alpha cutoff.
 */
#include "engine/render/SpriteMask.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(SpriteMask, "SpriteMask") {
    b.Base<RendererComponent>()
        .Field("sprite", &SpriteMask::sprite)
        .Field("alphaCutoff", &SpriteMask::alphaCutoff)
        .Field("size", &SpriteMask::size);
}

void SpriteMask::Draw(RenderContext& ctx) const {
    const Sprite& s = sprite ? *sprite : *Sprite::Builtin(SpriteShape::Square);
    // A cutoff of 0 would mark the whole quad, transparent corners included.
    const float cutoff = std::max(alphaCutoff, 0.001f);
    // The mask uses the default material, not its own, and passes size whatever the shape.
    ctx.list.DrawSprite(*Material::Default(), StencilMode::WriteMask, transform().localToWorldMatrix(), s, size,
                        Color::White(), false, false, cutoff);
}

}  // namespace engine
