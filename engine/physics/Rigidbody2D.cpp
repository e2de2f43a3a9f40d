/*
 * Gives scripts one interface to a body whether or not Box2D holds it: calls use body_ when it
 * exists and otherwise mostly fall back to the transform or to pending values. Angles are degrees
 * outside and radians inside Box2D. Setters for motion and pose drop input that is not finite.
 * Changes to type, simulation and constraints are stored in the fields first and then pushed
 * through ApplyNow, while MovePosition and MoveRotation normally queue a target for the next fixed
 * step.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/AngleUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeFrame.h"

namespace engine {

ZARNEL_REGISTER(Rigidbody2D, "Rigidbody2D") {
    b.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("simulated", &Rigidbody2D::simulated)
        .Field("mass", &Rigidbody2D::mass)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("freezePositionX", &Rigidbody2D::freezePositionX)
        .Field("freezePositionY", &Rigidbody2D::freezePositionY)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation)
        .Field("collisionDetection", &Rigidbody2D::collisionDetection)
        .Field("sleepMode", &Rigidbody2D::sleepMode)
        .Field("sharedMaterial", &Rigidbody2D::sharedMaterial);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Get().Unregister(*this); }

// Pushing the fields can end contacts, so the exits are delivered after it. Callbacks may
// therefore run before the calling setter returns. Without a Box2D body the change simply stays in
// the fields.
void Rigidbody2D::ApplyNow() {
    if (!body_) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.ApplyBodyFields(*this);
    world.DeliverPendingExits();
}

// Zeroes the frozen axes: (3, 4) with X frozen gives (0, 4). PhysicsWorld uses it too when it
// restores or holds velocities.
b2Vec2 Rigidbody2D::Unfrozen(b2Vec2 v) const {
    if (freezePositionX) v.x = 0.f;
    if (freezePositionY) v.y = 0.f;
    return v;
}

// ---- type and switches ----

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    ApplyNow();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated = on;
    ApplyNow();
}

RigidbodyConstraints2D Rigidbody2D::constraints() const {
    auto c = RigidbodyConstraints2D::None;
    if (freezePositionX) c = c | RigidbodyConstraints2D::FreezePositionX;
    if (freezePositionY) c = c | RigidbodyConstraints2D::FreezePositionY;
    if (freezeRotation) c = c | RigidbodyConstraints2D::FreezeRotation;
    return c;
}

// Replaces all three switches, so a flag left out of c is unfrozen. They are pushed together by
// one ApplyNow.
void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
    freezePositionX = HasFlag(c, RigidbodyConstraints2D::FreezePositionX);
    freezePositionY = HasFlag(c, RigidbodyConstraints2D::FreezePositionY);
    freezeRotation = HasFlag(c, RigidbodyConstraints2D::FreezeRotation);
    ApplyNow();
}

// ---- state ----

glm::vec2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    const glm::vec3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(glm::vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!body_) {
        // Only x and y belong to physics; the depth in z is kept.
        const glm::vec3 current = transform().position();
        transform().SetPosition({p.x, p.y, current.z});
        return;
    }
    const b2Vec2 target(p.x, p.y);
    body_->SetTransform(target, body_->GetAngle());
    body_->SetAwake(true);
    // Moves the hold point of frozen axes as well, or the next AfterStep would drag the body back.
    frozenPosition_ = target;
    PhysicsWorld::Get().WriteBack(*this);
}

// With a body the angle is not wrapped: two full turns read as 720. Without one it is worked out
// from the transform's rotation.
float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * kDegreesPerRadian;
    return ProjectedAngle(transform().rotation()) * kDegreesPerRadian;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (!body_) {
        glm::vec3 e = transform().eulerAngles();
        e.z = degrees;
        transform().SetEulerAngles(e);
        return;
    }
    body_->SetTransform(body_->GetPosition(), degrees * kRadiansPerDegree);
    body_->SetAwake(true);
    PhysicsWorld::Get().WriteBack(*this, true);
}

glm::vec2 Rigidbody2D::velocity() const {
    const b2Vec2 v = body_ ? body_->GetLinearVelocity() : pendingVelocity_;
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(glm::vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    // Frozen axes are cleared before storing, so a pending velocity obeys the same rule as a live
    // one.
    const b2Vec2 kept = Unfrozen(b2Vec2(v.x, v.y));
    if (body_)
        body_->SetLinearVelocity(kept);
    else
        pendingVelocity_ = kept;
}

float Rigidbody2D::angularVelocity() const {
    // The pending value is already in degrees per second, so only Box2D's is converted: pi radians
    // per second reads as 180.
    return body_ ? body_->GetAngularVelocity() * kDegreesPerRadian : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    if (freezeRotation) degreesPerSecond = 0.f;
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
    else
        pendingAngularVelocity_ = degreesPerSecond;
}

glm::vec2 Rigidbody2D::worldCenterOfMass() const {
    if (!body_) return position();
    return {body_->GetWorldCenter().x, body_->GetWorldCenter().y};
}

float Rigidbody2D::effectiveMass() const { return body_ ? body_->GetMass() : 0.f; }

float Rigidbody2D::inertia() const {
    if (!body_) return 0.f;
    // Box2D reports the inertia about the body origin.
    const b2Vec2 c = body_->GetLocalCenter();
    // The parallel axis theorem moves it to the centre of mass. With mass 2, centre (3, 0) and 20
    // about the origin, the result is 20 - 2 * 9 = 2.
    return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

// ---- motion ----

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (!body_) {
        // With no Box2D body to ask, the authored type decides. Pending pushes add up: impulses
        // (1, 0) and (2, 0) leave (3, 0).
        if (bodyType != RigidbodyType2D::Dynamic) return;
        (mode == ForceMode2D::Impulse ? pendingImpulse_ : pendingForce_) += b2Vec2(force.x, force.y);
        return;
    }
    if (body_->GetType() != b2_dynamicBody) return;
    // Frozen axes take no push; the true passed below wakes a sleeping body.
    const b2Vec2 f = Unfrozen(b2Vec2(force.x, force.y));
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(f, true);
    else
        body_->ApplyForceToCenter(f, true);
}

// Unlike AddForce, nothing is kept for later: without a dynamic body the torque is dropped.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody || freezeRotation || !std::isfinite(torque)) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(glm::vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!body_ || body_->GetType() == b2_staticBody) {
        SetPosition(p);  // nothing to sweep: a static body just goes there
        return;
    }
    // Only the target is stored, so of several calls before a step the last one wins.
    // PhysicsWorld's BeforeStep turns it into a velocity.
    moveQueued_ = true;
    PhysicsWorld::Get().NoteMoveQueued();
    moveTarget_ = b2Vec2(p.x, p.y);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (!body_ || body_->GetType() == b2_staticBody || freezeRotation) {
        // A frozen rotation ignores the request, with or without a body; the other cases turn at
        // once.
        if (!freezeRotation) SetRotation(degrees);
        return;
    }
    turnQueued_ = true;
    PhysicsWorld::Get().NoteMoveQueued();
    // Any number of turns is accepted, since BeforeStep takes the short way: from 10 degrees, a
    // target of 350 turns by -20.
    turnTarget_ = degrees * kRadiansPerDegree;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    // Box2D zeroes the velocities and gathered forces of a body put to sleep, so WakeUp does not
    // resume its motion.
    if (body_) body_->SetAwake(false);
}

}  // namespace engine
