#pragma once
// BoxCollider2D: a rectangle of `size` world units (before the object's
// scale) centred on the collider's offset.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
    ZARNEL_COMPONENT(BoxCollider2D)
public:
    glm::vec2 size{1.f, 1.f};

protected:
    std::uint64_t ShapeKey() const override;
    void BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) override;
};

}  // namespace engine
