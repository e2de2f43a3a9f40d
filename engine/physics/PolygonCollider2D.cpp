/*
 * Splits a closed outline into convex pieces that fit Box2D's corner limit and hands them, shifted
 * by the offset, to the shape builder. The split is cached under a hash of the points. Each reader
 * of the pieces or the error calls Decompose() first, so callers need no set order.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

ZARNEL_REGISTER(PolygonCollider2D, "PolygonCollider2D") {
    b.Base<Collider2D>().Field("points", &PolygonCollider2D::points);
}

std::uint64_t PolygonCollider2D::PathKey() const {
    std::uint64_t h = 1469598103934665603ull ^ points.size();
    for (const glm::vec2& p : points) h = HashFloats(h, &p.x, 2);
    return h;
}

// The offset counts here but not in PathKey(), so moving the collider changes its shapes without
// splitting the outline again.
std::uint64_t PolygonCollider2D::ShapeKey() const { return HashFloats(PathKey(), &offset.x, 2); }

void PolygonCollider2D::Decompose() {
    const std::uint64_t key = PathKey();
    // The flag makes the first call split whatever the key's starting value.
    if (decomposed_ && key == decomposedKey_) return;
    decomposed_ = true;
    decomposedKey_ = key;
    decomposition_ = DecomposeOutline(points, b2_maxPolygonVertices);
    // Once per outline, not every step it stays broken.
    if (!decomposition_.ok())
        Log::EngineError("PolygonCollider2D on '" + gameObject().name + "': " + decomposition_.error +
                         "; the collider has no shape until its outline is fixed");
}

const std::vector<std::vector<glm::vec2>>& PolygonCollider2D::pieces() {
    Decompose();
    return decomposition_.pieces;
}

const std::string& PolygonCollider2D::pathError() {
    Decompose();
    return decomposition_.error;
}

void PolygonCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) {
    Decompose();
    glm::vec2 shifted[b2_maxPolygonVertices];
    for (const std::vector<glm::vec2>& piece : decomposition_.pieces) {
        const std::size_t n = std::min<std::size_t>(piece.size(), b2_maxPolygonVertices);
        // The cached pieces stay unshifted; only this copy carries the offset.
        for (std::size_t i = 0; i < n; ++i) shifted[i] = piece[i] + offset;
        AddConvexPolygon(frame, std::span<const glm::vec2>(shifted, n), out);
    }
}

}  // namespace engine
