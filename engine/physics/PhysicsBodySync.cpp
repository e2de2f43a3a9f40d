// PhysicsWorld, bodies: Rigidbody2D components to Box2D bodies (creation,
// authored fields, mass, teleports) and body poses back to transforms.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/AngleUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSync.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

using detail::FiniteOr;
using detail::Pose;
using detail::PoseOf;
using detail::Same;

constexpr float kAngleWriteEpsilon = 1e-4f;  // radians

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

float NonNegative(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }

}  // namespace

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    EnsureWorld();
    Pose pose = PoseOf(rb.transform());
    if (!pose.valid) {
        Log::EngineError("Rigidbody2D on '" + rb.gameObject().name +
                         "': its transform is not a finite position; the body starts at the origin");
        pose = {b2Vec2(0.f, 0.f), 0.f, true};
    }
    b2BodyDef def;
    def.type = ToBox2D(rb.bodyType);
    def.position = pose.position;
    def.angle = pose.angle;
    def.linearVelocity = rb.Unfrozen(rb.pendingVelocity_);
    def.angularVelocity = rb.freezeRotation ? 0.f : rb.pendingAngularVelocity_ * kRadiansPerDegree;
    def.linearDamping = NonNegative(rb.linearDrag);
    def.angularDamping = NonNegative(rb.angularDrag);
    def.gravityScale = FiniteOr(rb.gravityScale, 1.f);
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.collisionDetection == CollisionDetectionMode2D::Continuous;
    def.allowSleep = rb.sleepMode != RigidbodySleepMode2D::NeverSleep;
    def.awake = rb.sleepMode != RigidbodySleepMode2D::StartAsleep;
    def.enabled = rb.simulated;
    rb.body_ = world_->CreateBody(&def);
    rb.applied_ = {rb.bodyType,           rb.simulated,       rb.mass,
                   rb.linearDrag,         rb.angularDrag,     rb.gravityScale,
                   rb.freezePositionX,    rb.freezePositionY, rb.freezeRotation,
                   rb.collisionDetection, rb.sleepMode};
    rb.syncedVersion_ = rb.transform().version();
    rb.writtenPosition_ = rb.frozenPosition_ = pose.position;
    rb.writtenAngle_ = pose.angle;
    rb.writtenRotation_ = rb.transform().rotation();
    rb.massDirty_ = true;
    ApplyMass(rb);
    if (rb.body_->GetType() == b2_dynamicBody) {
        if (rb.pendingImpulse_.x != 0.f || rb.pendingImpulse_.y != 0.f)
            rb.body_->ApplyLinearImpulseToCenter(rb.Unfrozen(rb.pendingImpulse_), true);
        if (rb.pendingForce_.x != 0.f || rb.pendingForce_.y != 0.f)
            rb.body_->ApplyForceToCenter(rb.Unfrozen(rb.pendingForce_), true);
    }
    rb.pendingImpulse_ = rb.pendingForce_ = b2Vec2(0.f, 0.f);
    ++attachEpoch_;
}

void PhysicsWorld::DestroyBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    // Box2D frees the fixtures with the body; the colliders forget them and
    // look for another body at the next sync.
    for (Collider2D* c : rb.attached_) {
        c->fixtures_.clear();
        c->host_ = nullptr;
        c->attached_ = nullptr;
        c->attachEpoch_ = 0;
    }
    rb.attached_.clear();
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.pendingVelocity_ = v;
    rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() / kRadiansPerDegree;
    world_->DestroyBody(rb.body_);  // ends its contacts: recorded as exits
    rb.body_ = nullptr;
    ++attachEpoch_;
}

void PhysicsWorld::ApplyBodyFields(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (!b) return;
    Rigidbody2D::Applied& a = rb.applied_;
    if (rb.bodyType != a.bodyType) {
        a.bodyType = rb.bodyType;
        b->SetType(ToBox2D(rb.bodyType));
        rb.massDirty_ = true;
    }
    if (rb.simulated != a.simulated) {
        a.simulated = rb.simulated;
        b->SetEnabled(rb.simulated);
    }
    if (!Same(rb.linearDrag, a.linearDrag)) {
        a.linearDrag = rb.linearDrag;
        b->SetLinearDamping(NonNegative(rb.linearDrag));
    }
    if (!Same(rb.angularDrag, a.angularDrag)) {
        a.angularDrag = rb.angularDrag;
        b->SetAngularDamping(NonNegative(rb.angularDrag));
    }
    if (!Same(rb.gravityScale, a.gravityScale)) {
        a.gravityScale = rb.gravityScale;
        b->SetGravityScale(FiniteOr(rb.gravityScale, 1.f));
    }
    if (rb.freezeRotation != a.freezeRotation) {
        a.freezeRotation = rb.freezeRotation;
        b->SetFixedRotation(rb.freezeRotation);  // resets the mass data
        rb.massDirty_ = true;
    }
    if (rb.freezePositionX != a.freezeX || rb.freezePositionY != a.freezeY) {
        // An axis is held where the body is when it is frozen.
        if (rb.freezePositionX && !a.freezeX) rb.frozenPosition_.x = b->GetPosition().x;
        if (rb.freezePositionY && !a.freezeY) rb.frozenPosition_.y = b->GetPosition().y;
        a.freezeX = rb.freezePositionX;
        a.freezeY = rb.freezePositionY;
        b->SetLinearVelocity(rb.Unfrozen(b->GetLinearVelocity()));
    }
    if (!Same(rb.mass, a.mass)) {
        a.mass = rb.mass;
        rb.massDirty_ = true;
    }
    if (rb.collisionDetection != a.collisionDetection) {
        a.collisionDetection = rb.collisionDetection;
        b->SetBullet(rb.collisionDetection == CollisionDetectionMode2D::Continuous);
    }
    if (rb.sleepMode != a.sleepMode) {
        a.sleepMode = rb.sleepMode;
        b->SetSleepingAllowed(rb.sleepMode != RigidbodySleepMode2D::NeverSleep);
    }
    if (rb.massDirty_) ApplyMass(rb);
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    rb.massDirty_ = false;
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    float mass = rb.mass;
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        Log::EngineWarning("Rigidbody2D on '" + rb.gameObject().name + "': mass " + FormatFloat(mass) +
                           " is not a positive number; using 0.0001");
        mass = 1e-4f;
        rb.mass = rb.applied_.mass = mass;
    }
    // Box2D spreads density 1 over the solid shapes; scale that to the
    // authored mass so the centre and the inertia follow the shapes.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float k = md.mass > 0.f ? mass / md.mass : 1.f;
    md.mass = mass;
    md.I *= k;
    b->SetMassData(&md);
}

void PhysicsWorld::TeleportToTransform(Rigidbody2D& rb) {
    const Transform& t = rb.gameObject().transform();
    Pose pose = PoseOf(t);
    rb.syncedVersion_ = t.version();
    // A transform whose rotation nobody touched keeps the body's exact angle
    // (the transform shows it rounded, or up to kAngleWriteEpsilon behind).
    const glm::quat rotation = t.rotation();
    const bool turnedByHand = !(rotation == rb.writtenRotation_);
    if (!turnedByHand && rb.body_) pose.angle = rb.body_->GetAngle();
    if (!pose.valid) {
        Log::EngineError(
            "Rigidbody2D on '" + rb.gameObject().name +
            "': its transform was moved to a position that is not a finite number; the body stays where it was");
        return;
    }
    b2Body* b = rb.body_;
    if (!(b->GetPosition() == pose.position) || b->GetAngle() != pose.angle) {
        b->SetTransform(pose.position, pose.angle);
        b->SetAwake(true);
        if (b->GetType() == b2_staticBody) WakeBodiesTouching(*b);
    }
    rb.writtenPosition_ = rb.frozenPosition_ = pose.position;
    if (turnedByHand) {
        rb.writtenAngle_ = pose.angle;
        rb.writtenRotation_ = rotation;
    }
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    if (!rb.IsAlive()) {  // destroy asked for: gone from the world now, not at the frame's end
        DestroyBody(rb);
        return;
    }
    if (!rb.body_) CreateBody(rb);
    ApplyBodyFields(rb);
    if (rb.gameObject().transform().version() != rb.syncedVersion_) TeleportToTransform(rb);
}

bool PhysicsWorld::WriteBack(Rigidbody2D& rb, bool exact) {
    b2Body* b = rb.body_;
    if (!b) return false;
    const b2Vec2 p = b->GetPosition();
    const float a = b->GetAngle();
    const bool moved = !(p == rb.writtenPosition_);
    // Turns under a ten-thousandth of a radian (0.006 degrees) are not
    // written: the position solver's rounding turns resting circles by that
    // much, and rewriting every such transform each step costs as much as a
    // tenth of the step. The body keeps its exact angle (see the teleport).
    const bool turned = exact ? a != rb.writtenAngle_ : std::abs(a - rb.writtenAngle_) > kAngleWriteEpsilon;
    if (!moved && !turned) return false;
    Transform& t = rb.gameObject().transform();
    if (moved) {
        const glm::vec3 current = t.position();
        t.SetPosition({p.x, p.y, current.z});
        rb.writtenPosition_ = p;
    }
    if (turned) {
        glm::quat q = t.rotation();
        if (q.x == 0.f && q.y == 0.f) {
            q = glm::quat(std::cos(0.5f * a), 0.f, 0.f, std::sin(0.5f * a));
        } else {
            // A tilted or mirrored object turns about the world's z axis by
            // what the body turned, so its projection turns with the body.
            q = glm::angleAxis(a - rb.writtenAngle_, glm::vec3(0.f, 0.f, 1.f)) * q;
        }
        t.SetRotation(q);
        rb.writtenAngle_ = a;
        rb.writtenRotation_ = t.rotation();
    }
    rb.syncedVersion_ = t.version();
    return true;
}

}  // namespace engine
