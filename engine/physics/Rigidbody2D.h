#pragma once
// Rigidbody2D: puts its object (and the colliders on it and below it) under
// the physics world's control.
//
// Units: world units, seconds, kilograms; angles in degrees (angular
// velocity in degrees per second), counter-clockwise about the world's z
// axis. A dynamic body moves by forces, impulses and contacts and writes its
// pose back to the transform after every fixed step; a kinematic body moves
// only by its velocity (or MovePosition) and pushes dynamic bodies without
// being pushed; a static body stays where its transform puts it.
//
// The transform stays the authority between steps: moving it (or setting
// `position`) teleports the body, keeping its velocity. Authored fields may
// be written directly and take effect at the next fixed step; the Set…
// methods take effect at once.
//
// Frozen position axes hold the body where it was when the axis was frozen
// (or last teleported): forces, impulses and velocities along a frozen axis
// are dropped and contacts cannot push it along one. A frozen rotation is
// exact (infinite inertia).
#include <box2d/box2d.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };
// Continuous also sweeps this body against other dynamic bodies (Box2D's
// "bullet"); every dynamic body is always swept against static and kinematic ones.
enum class CollisionDetectionMode2D { Discrete, Continuous };

enum class RigidbodyConstraints2D : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) == static_cast<std::uint8_t>(flag);
}

class Rigidbody2D final : public Component {
    ZARNEL_COMPONENT(Rigidbody2D)
public:
    // ---- authored ----
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Off: the body and its colliders leave the simulation (no contacts) but keep their state.
    bool simulated = true;
    float mass = 1.f;           // kg, spread over the attached colliders' areas
    float linearDrag = 0.f;     // velocity damping per second
    float angularDrag = 0.05f;  // angular velocity damping per second
    float gravityScale = 1.f;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
    CollisionDetectionMode2D collisionDetection = CollisionDetectionMode2D::Discrete;
    RigidbodySleepMode2D sleepMode = RigidbodySleepMode2D::StartAwake;
    // Surface of attached colliders that name none of their own.
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial;

    // ---- type and switches ----
    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);
    void SetSimulated(bool on);
    RigidbodyConstraints2D constraints() const;
    void SetConstraints(RigidbodyConstraints2D constraints);

    // ---- state ----
    glm::vec2 position() const;
    // Teleports body and transform at once; velocity is kept.
    void SetPosition(glm::vec2 position);
    float rotation() const;  // degrees
    void SetRotation(float degrees);
    glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 velocity);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    glm::vec2 worldCenterOfMass() const;
    // The mass Box2D uses (the authored mass for a dynamic body, 0 otherwise).
    float effectiveMass() const;
    // Rotational inertia about the centre of mass, kg · world units².
    float inertia() const;

    // ---- motion ----
    // Force: newtons, applied over the next step. Impulse: an instant change
    // of momentum (velocity changes by impulse / mass).
    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves to the point during the next step, sweeping through contacts on
    // the way (the velocity is back to what it was after that step).
    void MovePosition(glm::vec2 position);
    void MoveRotation(float degrees);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Drops the frozen components of a velocity, force or impulse.
    b2Vec2 Unfrozen(b2Vec2 v) const;
    void ApplyNow();

    b2Body* body_ = nullptr;
    std::vector<Collider2D*> attached_;  // colliders whose shapes live on body_
    // What Box2D was last told, so direct field writes are noticed.
    struct Applied {
        RigidbodyType2D bodyType;
        bool simulated;
        float mass, linearDrag, angularDrag, gravityScale;
        bool freezeX, freezeY, freezeRotation;
        CollisionDetectionMode2D collisionDetection;
        RigidbodySleepMode2D sleepMode;
    } applied_{};
    bool massDirty_ = true;
    std::uint32_t syncedVersion_ = 0;  // transform version the body pose came from / was written as
    b2Vec2 writtenPosition_{0.f, 0.f};
    float writtenAngle_ = 0.f;                       // the body angle the transform shows
    glm::quat writtenRotation_{1.f, 0.f, 0.f, 0.f};  // the world rotation physics last wrote or read
    b2Vec2 frozenPosition_{0.f, 0.f};
    // Velocity set before the body exists (a batch still loading).
    b2Vec2 pendingVelocity_{0.f, 0.f};
    // Forces and impulses given before the body exists in Box2D (in Awake or
    // Start, before the first fixed step): applied when it is made.
    b2Vec2 pendingImpulse_{0.f, 0.f};
    b2Vec2 pendingForce_{0.f, 0.f};
    float pendingAngularVelocity_ = 0.f;
    // MovePosition / MoveRotation waiting for the next step.
    bool moveQueued_ = false, turnQueued_ = false;
    b2Vec2 moveTarget_{0.f, 0.f};
    float turnTarget_ = 0.f;
    b2Vec2 savedVelocity_{0.f, 0.f};
    float savedAngularVelocity_ = 0.f;
    bool registered_ = false;
};

}  // namespace engine

ZARNEL_ENUM(engine::RigidbodyType2D, {"Dynamic", engine::RigidbodyType2D::Dynamic},
            {"Kinematic", engine::RigidbodyType2D::Kinematic}, {"Static", engine::RigidbodyType2D::Static});
ZARNEL_ENUM(engine::RigidbodySleepMode2D, {"NeverSleep", engine::RigidbodySleepMode2D::NeverSleep},
            {"StartAwake", engine::RigidbodySleepMode2D::StartAwake},
            {"StartAsleep", engine::RigidbodySleepMode2D::StartAsleep});
ZARNEL_ENUM(engine::CollisionDetectionMode2D, {"Discrete", engine::CollisionDetectionMode2D::Discrete},
            {"Continuous", engine::CollisionDetectionMode2D::Continuous});
