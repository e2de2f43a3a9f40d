#pragma once
// LineRenderer: a ribbon through a list of positions, facing the camera.
//
// Positions are world units, in world space when `useWorldSpace` (default),
// else in the object's local space. Width at a point = widthMultiplier ×
// (widthCurve when it has keys, else startWidth → endWidth) by its distance
// fraction along the line; colour runs startColor → endColor, times the
// material's main colour. Texture coordinates: u runs 0 → 1 along the whole
// line, v 0 → 1 across; a material's "_tiling" (x, y, offset x, offset y)
// repeats its pattern (the aim guide sets x = length / width so one dot
// falls in each width of line).
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Gradient.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class LineRenderer final : public RendererComponent {
    ZARNEL_COMPONENT(LineRenderer)
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float widthMultiplier = 1.f;
    float startWidth = 1.f;
    float endWidth = 1.f;
    Curve widthCurve;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    float WidthAt(float t) const;

    void Draw(RenderContext& ctx) const override;
};

}  // namespace engine
