/*
 * Works out the push a field gives one overlapping body and applies it with the field's drag.
 * Enabling registers the effector with the physics world; Push then takes one pair of colliders at
 * a time, filters the body and asks ForceAt for the force. The alreadyPushed list carries over
 * between calls, so a body with several colliders is pushed once.
 */
#include "engine/physics/AreaEffector2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/AngleUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeFrame.h"

namespace engine {

ZARNEL_REGISTER(AreaEffector2D, "AreaEffector2D") {
    b.Field("mode", &AreaEffector2D::mode)
        .Field("forceMagnitude", &AreaEffector2D::forceMagnitude)
        .Field("forceAngle", &AreaEffector2D::forceAngle)
        .Field("useGlobalAngle", &AreaEffector2D::useGlobalAngle)
        .Field("forceMode", &AreaEffector2D::forceMode)
        .Field("distanceScale", &AreaEffector2D::distanceScale)
        .Field("drag", &AreaEffector2D::drag)
        .Field("angularDrag", &AreaEffector2D::angularDrag)
        .Field("colliderMask", &AreaEffector2D::colliderMask);
}

namespace {
// Closest distance the inverse modes divide by (world units).
constexpr float kMinPointDistance = 0.05f;
}  // namespace

void AreaEffector2D::OnEnable() { PhysicsWorld::Get().Register(*this); }
void AreaEffector2D::OnDisable() { PhysicsWorld::Get().Unregister(*this); }

glm::vec2 AreaEffector2D::ForceAt(glm::vec2 fieldCenter, glm::vec2 bodyCenter) const {
    if (mode == EffectorMode2D::Directional) {
        float angle = forceAngle * kRadiansPerDegree;
        if (!useGlobalAngle) angle += ProjectedAngle(transform().rotation());
        return forceMagnitude * glm::vec2(std::cos(angle), std::sin(angle));
    }
    const glm::vec2 d = bodyCenter - fieldCenter;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // At the centre there is no direction to push along, so the force is zero; the negated test
    // also catches a NaN length.
    if (!(length > 1e-6f)) return glm::vec2(0.f);
    const glm::vec2 away = d / length;
    // The floor applies after scaling. With forceMagnitude -8, length 2 and distanceScale 1,
    // InverseSquared gives -8 / 4 = -2, a pull towards the centre.
    const float scaled = std::max(length * distanceScale, kMinPointDistance);
    float magnitude = forceMagnitude;
    if (forceMode == EffectorForceMode2D::InverseLinear) magnitude /= scaled;
    if (forceMode == EffectorForceMode2D::InverseSquared) magnitude /= scaled * scaled;
    return magnitude * away;
}

void AreaEffector2D::Push(Collider2D& field, Collider2D& other, std::vector<Rigidbody2D*>& alreadyPushed) {
    if (other.isTrigger) return;
    Rigidbody2D* body = other.attachedRigidbody();
    if (!body || body->bodyType != RigidbodyType2D::Dynamic || !body->simulated) return;
    const int layer = std::clamp(other.gameObject().layer, 0, 31);
    // The clamp keeps the shift inside 32 bits. Mask 5 has bits 0 and 2, so layer 2 passes and
    // layer 1 does not.
    if (((static_cast<std::uint32_t>(colliderMask) >> layer) & 1u) == 0) return;
    if (std::find(alreadyPushed.begin(), alreadyPushed.end(), body) != alreadyPushed.end()) return;
    // Noted only after the filters, so a collider on a masked layer does not use up its body's
    // push.
    alreadyPushed.push_back(body);

    const glm::vec3 centre3 = field.transform().TransformPoint(glm::vec3(field.offset, 0.f));
    glm::vec2 force = ForceAt({centre3.x, centre3.y}, body->worldCenterOfMass());
    const float m = body->effectiveMass();
    if (drag > 0.f) force -= drag * m * body->velocity();
    body->AddForce(force, ForceMode2D::Force);
    if (angularDrag > 0.f) {
        // Torque in N·m against the spin; Box2D's inertia is about the centre.
        const float omega = body->angularVelocity() * kRadiansPerDegree;
        body->AddTorque(-angularDrag * body->inertia() * omega, ForceMode2D::Force);
    }
}

}  // namespace engine
