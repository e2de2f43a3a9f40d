#pragma once
// CircleCollider2D: a circle of `radius` world units (before scale) centred
// on the collider's offset. Under a non-uniform scale the circle takes the
// larger of the two projected axis scales.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
    ZARNEL_COMPONENT(CircleCollider2D)
public:
    float radius = 0.5f;

protected:
    std::uint64_t ShapeKey() const override;
    void BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) override;
};

}  // namespace engine
