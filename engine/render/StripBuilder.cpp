#include "engine/render/StripBuilder.h"

#include <glm/geometric.hpp>

namespace engine {

glm::vec2 RibbonNormal(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next) {
    auto dir = [](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec2 d(b.x - a.x, b.y - a.y);
        const float len = glm::length(d);
        return len > 1e-6f ? d / len : glm::vec2(0.f);
    };
    glm::vec2 t = dir(prev, at) + dir(at, next);
    float len = glm::length(t);
    if (len < 1e-6f) {
        // A hairpin or a point alone: take whichever side there is.
        t = dir(prev, next);
        len = glm::length(t);
        if (len < 1e-6f) return {0.f, 1.f};
    }
    t /= len;
    return {-t.y, t.x};
}

void RibbonIndices(std::uint32_t* indices, std::uint32_t baseVertex, std::size_t points) {
    for (std::size_t k = 0; k + 1 < points; ++k) {
        const std::uint32_t b = baseVertex + static_cast<std::uint32_t>(k * 2);
        // b and b + 1 are this point's sides, b + 2 and b + 3 the next one's.
        QuadIndices(indices + k * 6, b, b + 1, b + 3, b + 2);
    }
}

}  // namespace engine
