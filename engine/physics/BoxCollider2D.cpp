/*
 * Builds a rectangle's four corners from size and offset, and hashes those same values so that
 * editing either one rebuilds the shape.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

ZARNEL_REGISTER(BoxCollider2D, "BoxCollider2D") { b.Base<Collider2D>().Field("size", &BoxCollider2D::size); }

std::uint64_t BoxCollider2D::ShapeKey() const {
    const float values[4] = {size.x, size.y, offset.x, offset.y};
    return HashFloats(0xB0C5u, values, 4);
}

void BoxCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) {
    // Taking absolute values keeps the corners counter-clockwise: size (-2, 4) gives half extents
    // (1, 2).
    const glm::vec2 h = 0.5f * glm::vec2(std::abs(size.x), std::abs(size.y));
    const glm::vec2 corners[4] = {offset + glm::vec2(-h.x, -h.y), offset + glm::vec2(h.x, -h.y),
                                  offset + glm::vec2(h.x, h.y), offset + glm::vec2(-h.x, h.y)};
    AddConvexPolygon(frame, corners, out);
}

}  // namespace engine
