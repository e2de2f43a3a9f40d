/*
 * Writes a ribbon into the draw list, with two vertices per point and two triangles per segment.
 * Draw walks the points twice: once to measure the whole line, then again to turn the distance
 * covered so far into the fraction that picks each point's width and colour.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/StripBuilder.h"

namespace engine {

ZARNEL_REGISTER(LineRenderer, "LineRenderer") {
    b.Base<RendererComponent>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthCurve", &LineRenderer::widthCurve)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    // An index outside the list is ignored and never grows it, so SetPositionCount has to come
    // first.
    if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : glm::vec3(0.f);
}

float LineRenderer::WidthAt(float t) const {
    // A curve with keys replaces startWidth and endWidth altogether. Without one, widths 2 to 4 at
    // t = 0.25 give 2.5, and a multiplier of 2 makes that 5. The clamp below keeps a negative
    // width from swapping the ribbon's two sides.
    const float w = widthCurve.keys.empty() ? startWidth + (endWidth - startWidth) * t : widthCurve.Evaluate(t);
    return std::max(0.f, w * widthMultiplier);
}

void LineRenderer::Draw(RenderContext& ctx) const {
    const std::size_t n = positions.size();
    // Besides having no segment to draw, a shorter list would break at(0) and the unsigned n - 1
    // below.
    if (n < 2) return;
    const glm::mat4 model = useWorldSpace ? glm::mat4(1.f) : transform().localToWorldMatrix();
    auto at = [&](std::size_t i) { return glm::vec3(model * glm::vec4(positions[i], 1.f)); };
    float total = 0.f;
    // Lengths are measured after the model transform, so a scaled local-space line still gets
    // fractions that match what is drawn.
    for (std::size_t i = 1; i < n; ++i) total += glm::distance(at(i - 1), at(i));

    const Material& m = drawMaterial();
    const glm::vec4 tint = m.color().ToVec4();
    // Five points reserve 10 vertices and 24 indices.
    DrawList::Span s = ctx.list.Append(m, nullptr, stencilMode(), static_cast<int>(n) * 2, static_cast<int>(n - 1) * 6);
    float run = 0.f;
    glm::vec3 prevPoint = at(0);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = at(i);
        if (i > 0) run += glm::distance(prevPoint, p);
        prevPoint = p;
        // When all points coincide the total is 0; t then stays 0 and every vertex takes the start
        // colour instead of a NaN.
        const float t = total > 0.f ? run / total : 0.f;
        // An end point stands in for its own missing neighbour. Half the width goes to each side,
        // so a width of 3 offsets the two vertices by 1.5 each.
        const glm::vec2 nrm = RibbonNormal(at(i == 0 ? 0 : i - 1), p, at(i + 1 < n ? i + 1 : i)) * (0.5f * WidthAt(t));
        const glm::vec4 c = Color::Lerp(startColor, endColor, t).ToVec4() * tint;
        const glm::vec4 shape(kShapeRibbon, 0.f, 0.f, 0.f);
        s.vertices[i * 2] = {p + glm::vec3(nrm, 0.f), {t, 0.f}, c, shape, {1.f, 1.f}};
        s.vertices[i * 2 + 1] = {p - glm::vec3(nrm, 0.f), {t, 1.f}, c, shape, {1.f, 1.f}};
    }
    RibbonIndices(s.indices, s.baseVertex, n);
}

}  // namespace engine
