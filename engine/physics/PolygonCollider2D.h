#pragma once
// PolygonCollider2D: a closed outline of any length, concave or not, in the
// object's local space (world units before scale), shifted by the offset.
//
// Box2D only takes convex polygons of up to 8 corners, so the outline is
// split into convex pieces (ConvexDecomposition.h) whose union is exactly the
// outline. An outline that crosses itself, folds back or has no area is a
// content error: it is logged with the object's name and the collider has
// no shape until its path is set again.
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
    ZARNEL_COMPONENT(PolygonCollider2D)
public:
    // The outline, closed from the last point back to the first; either winding.
    std::vector<glm::vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    void SetPath(std::vector<glm::vec2> path) { points = std::move(path); }
    // The convex pieces of the current outline (local space, before the
    // offset); empty when the outline is refused.
    const std::vector<std::vector<glm::vec2>>& pieces();
    // Why the current outline is refused, or empty.
    const std::string& pathError();

protected:
    std::uint64_t ShapeKey() const override;
    void BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) override;

private:
    void Decompose();
    std::uint64_t PathKey() const;

    ConvexPieces decomposition_;
    std::uint64_t decomposedKey_ = 0;
    bool decomposed_ = false;
};

}  // namespace engine
