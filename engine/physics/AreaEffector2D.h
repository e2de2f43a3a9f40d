#pragma once
// AreaEffector2D: an air field. Every fixed step it pushes the dynamic
// bodies whose (solid) colliders overlap a trigger collider on its own
// object: a speed pad pushes along a direction, a black hole pulls towards
// the field's centre.
//
// Units: forces in newtons (world units · kg / s²), angles in degrees
// counter-clockwise from the world's x axis, distances in world units.
//  - Directional: force = forceMagnitude along forceAngle, turned with the
//    object's own z turn unless useGlobalAngle.
//  - Point: along the line from the field's centre (its trigger collider's
//    centre) to the body's centre of mass; a positive forceMagnitude pushes
//    away, a negative one pulls in (a black hole). forceMode scales it with
//    the distance d (times distanceScale): constant, / d, or / d² (d is held
//    at 0.05 units at least, so a body at the very centre is not flung out).
// drag and angularDrag slow bodies inside the field like the body's own
// drag (a force of -drag · mass · velocity). The force goes to the centre of
// mass, so it turns nothing; a body is pushed once per step however many of
// its colliders overlap. colliderMask selects the bodies' layers (bit n for
// layer n; all by default).
#include <cstdint>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

enum class EffectorMode2D { Directional, Point };
enum class EffectorForceMode2D { Constant, InverseLinear, InverseSquared };

class AreaEffector2D final : public Component {
    ZARNEL_COMPONENT(AreaEffector2D)
public:
    EffectorMode2D mode = EffectorMode2D::Directional;
    float forceMagnitude = 0.f;
    float forceAngle = 0.f;  // degrees, directional mode
    bool useGlobalAngle = false;
    EffectorForceMode2D forceMode = EffectorForceMode2D::Constant;  // point mode
    float distanceScale = 1.f;                                      // point mode
    float drag = 0.f;
    float angularDrag = 0.f;
    std::int32_t colliderMask = -1;

    // The force the field puts on a body whose centre of mass is at
    // `bodyCenter` (drag aside), with the field's centre at `fieldCenter`.
    glm::vec2 ForceAt(glm::vec2 fieldCenter, glm::vec2 bodyCenter) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Called by the physics step for one overlapping pair.
    void Push(Collider2D& field, Collider2D& other, std::vector<Rigidbody2D*>& alreadyPushed);
};

}  // namespace engine

ZARNEL_ENUM(engine::EffectorMode2D, {"Directional", engine::EffectorMode2D::Directional},
            {"Point", engine::EffectorMode2D::Point});
ZARNEL_ENUM(engine::EffectorForceMode2D, {"Constant", engine::EffectorForceMode2D::Constant},
            {"InverseLinear", engine::EffectorForceMode2D::InverseLinear},
            {"InverseSquared", engine::EffectorForceMode2D::InverseSquared});
