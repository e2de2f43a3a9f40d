#pragma once
// UiDrawContext: what a Graphic sees while its canvas draws.
//
// Graphics append vertices in world space (RectTransform corners through the
// object's local-to-world matrix): drawable pixels under an overlay canvas,
// world units under a camera canvas, whose pass has the camera's view set.
// `alpha` is the product of the canvas groups above; `clip` the scissor of
// the rect masks above (drawable pixels), already set on the list.
#include <glm/mat4x4.hpp>

#include "engine/render/DrawList.h"

namespace engine {

class Canvas;

struct UiDrawContext {
    DrawList& list;
    const Canvas& canvas;
    float pixelsPerWorldUnit = 1.f;  // 1 for an overlay; the camera's for a camera canvas
    float alpha = 1.f;
    ScissorRect clip;

    // Drawable pixels per local unit of `model` (for one-pixel edge fringes).
    float PixelsPerLocal(const glm::mat4& model) const;
};

}  // namespace engine
