/*
 * Hands radius and offset to AddCircle, and hashes the same values so that editing either one
 * makes the next sync rebuild the shape.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

ZARNEL_REGISTER(CircleCollider2D, "CircleCollider2D") {
    b.Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}

std::uint64_t CircleCollider2D::ShapeKey() const {
    const float values[3] = {radius, offset.x, offset.y};
    return HashFloats(0xC1Cu, values, 3);
}

void CircleCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) {
    AddCircle(frame, offset, radius, out);
}

}  // namespace engine
