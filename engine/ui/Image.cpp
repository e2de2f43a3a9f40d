/*
 * Draws an element's rect as either a vector icon or one quad shaped by the sprite. Populate fades
 * the colour by the context's alpha and leaves early when nothing would show; an icon takes
 * precedence, and the sprite path moves the rect's corners to world space for the draw list.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(Image, "Image") {
    b.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("icon", &Image::icon)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::Populate(UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0.f) return;
    const glm::mat4 model = transform().localToWorldMatrix();
    UiRect r = rt->rect();
    if (icon != IconShape::None) {
        const float side = std::min(r.size.x, r.size.y);
        const float ppl = ctx.PixelsPerLocal(model);
        // The last argument is the inverse of pixels per local unit: 2 gives 0.5, and 0 gives 0
        // instead of a division by zero.
        DrawIcon(ctx.list, drawMaterial(), model, icon, r.center(), side, c.ToVec4(), ppl > 0.f ? 1.f / ppl : 0.f);
        return;
    }
    if (preserveAspect) {
        const float side = std::min(r.size.x, r.size.y);
        // A 200 by 100 rect becomes a 100 square with 50 free on either side.
        r = {r.center() - glm::vec2(0.5f * side), glm::vec2(side)};
    }
    if (r.size.x <= 0.f || r.size.y <= 0.f) return;
    const Sprite& s = sprite ? *sprite : *Sprite::Builtin(SpriteShape::Square);
    const glm::vec2 lo = r.min, hi = r.max();
    const glm::vec3 corners[4] = {
        glm::vec3(model * glm::vec4(lo.x, lo.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(hi.x, lo.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(hi.x, hi.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(lo.x, hi.y, 0.f, 1.f)),
    };
    ctx.list.Quad(drawMaterial(), StencilMode::None, corners, c.ToVec4(), DrawList::ShapeOf(s), r.size);
}

}  // namespace engine
