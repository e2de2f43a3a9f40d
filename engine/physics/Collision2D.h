#pragma once
// Collision2D: what a component's OnCollisionEnter2D / OnCollisionExit2D
// receives, seen from the receiving side.
//
// World units and seconds. Velocities are the bodies' linear velocities
// right after the physics step that found the contact (after the solver
// pushed the bodies apart: "the velocity as the contact left it"); the live
// values, which earlier callbacks of the same step may have changed, are on
// the Rigidbody2D itself. The normal points from the other collider towards
// this one (the way this side was pushed). An exit carries no contact points.
//
// Valid for the duration of the call; keep the Refs, not the object.
#include <array>
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    glm::vec2 point{0.f};    // world point, between the two surfaces
    glm::vec2 normal{0.f};   // from the other collider towards this one
    float separation = 0.f;  // negative while the shapes overlap
};

struct Collision2D {
    Ref<Collider2D> collider;       // this side's collider
    Ref<Collider2D> otherCollider;  // the collider touched
    Ref<Rigidbody2D> rigidbody;     // this side's body; empty for a collider without one
    Ref<Rigidbody2D> otherRigidbody;

    glm::vec2 normal{0.f};
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    // This body's velocity minus the other's at the first contact point, as
    // they met (before the solver acted): the speed of the impact.
    glm::vec2 relativeVelocity{0.f};
    // Post-step linear (world units / s) and angular (degrees / s) velocities.
    glm::vec2 velocity{0.f};
    glm::vec2 otherVelocity{0.f};
    float angularVelocity = 0.f;
    float otherAngularVelocity = 0.f;

    const ContactPoint2D& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
    // The other side's object (the one the collider touched), or nullptr.
    GameObject* gameObject() const;
};

}  // namespace engine
