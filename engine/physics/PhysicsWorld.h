#pragma once
// PhysicsWorld: the one Box2D world of the game and its place in the frame.
//
// A FrameSystem: it plugs itself into the Engine the first time anything
// asks for it. Each fixed step of `step` seconds (from Engine::RunFrame,
// after every FixedUpdate) runs, in order:
//   1. sync: bodies and colliders whose transform (Transform::version()) or
//      authored fields changed are moved, rebuilt or switched; a transform
//      moved by hand teleports its body, velocity kept;
//   2. area effectors and queued MovePosition/MoveRotation apply;
//   3. b2World::Step(step, 8 velocity, 3 position iterations);
//   4. frozen axes are held, and the poses of bodies that moved are written
//      back to their transforms;
//   5. the contact and trigger callbacks recorded during the step are
//      delivered (see ContactDispatcher.h), with post-step velocities.
//
// Callbacks: OnCollisionEnter2D / OnCollisionExit2D and OnTriggerEnter2D /
// OnTriggerStay2D / OnTriggerExit2D go to the enabled components of both
// objects (and of the body's object when a collider sits on a child). A
// trigger stay comes every step after the enter's step while the pair still
// overlaps. When a collider leaves the world (disabled, its object
// deactivated or destroyed) every pair it was in exits at once: during a
// delivery after the callback that caused it, otherwise right away.
//
// World units, seconds; no gravity unless a scene asks (Physics2DSettings).
// Main thread only. When the world holds no body at all (after a scene
// switch) Box2D is started afresh, so a run after a scene load steps exactly
// like a run from a fresh start.
#include <box2d/box2d.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/ShapeFrame.h"

namespace engine {

class AreaEffector2D;
class Collider2D;
class Rigidbody2D;

class PhysicsWorld final : public FrameSystem {
public:
    static PhysicsWorld& Get();
    ~PhysicsWorld() override;

    void FixedStep(float step) override;
    // Brings Box2D up to date with transforms and fields now (what a step
    // does first); queries call it.
    void SyncTransforms();

    glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);
    int velocityIterations = 8;
    int positionIterations = 3;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;

    // The first collider (in registration order) whose shapes hold the
    // point, on a layer in `layerMask`; nullptr when none.
    Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask = 0xFFFFFFFFu);

    // Hash of every Rigidbody2D's position, angle, linear and angular
    // velocity (float bit patterns) in registration order: equal hashes
    // after equal inputs are the replay check.
    std::uint64_t StateHash() const;
    std::int64_t stepCount() const { return stepCount_; }
    int box2dBodyCount() const { return world_ ? world_->GetBodyCount() : 0; }

    // ---- components call these ----
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Forget(Collider2D& collider);
    void Register(AreaEffector2D& effector);
    void Unregister(AreaEffector2D& effector);
    // Pushes a body's changed fields to Box2D now.
    void ApplyBodyFields(Rigidbody2D& body);
    // Delivers the exits that a change made outside a step caused (a body
    // switched to another type or out of the simulation ends its contacts).
    void DeliverPendingExits() { dispatcher_.DeliverIfIdle(); }
    // Writes a body's pose to its transform if it moved; false when nothing
    // was written. `exact` writes even the smallest turn (an explicit SetRotation).
    bool WriteBack(Rigidbody2D& body, bool exact = false);
    // Bumped whenever a body comes or goes.
    std::uint32_t attachEpoch() const { return attachEpoch_; }
    // MovePosition / MoveRotation tell the step to look for queued moves.
    void NoteMoveQueued() { movesPending_ = true; }
    // The body a collider would attach to now.
    static Rigidbody2D* FindAttachTarget(const Collider2D& collider);

private:
    friend class SessionState;
    PhysicsWorld();
    void EnsureWorld();
    // Bodies (PhysicsBodySync.cpp, with ApplyBodyFields and WriteBack).
    void CreateBody(Rigidbody2D& body);
    void DestroyBody(Rigidbody2D& body);
    void SyncBody(Rigidbody2D& body);
    void TeleportToTransform(Rigidbody2D& body);
    void ApplyMass(Rigidbody2D& body);
    // Shapes (PhysicsShapeSync.cpp, with FindAttachTarget).
    void SyncCollider(Collider2D& collider);
    void Attach(Collider2D& collider);
    void RebuildShapes(Collider2D& collider, bool force);
    void RemoveFixtures(Collider2D& collider);
    // Out of the world: fixtures, body list and own static body.
    void Detach(Collider2D& collider);
    void WakeBodiesTouching(b2Body& body);
    void ApplyMaterial(Collider2D& collider, float friction, float bounciness);
    // The step (PhysicsWorld.cpp).
    void ApplyEffectors();
    void BeforeStep(float step);
    void AfterStep();
    void FinishMove(Rigidbody2D& body);
    void MarkMassDirty(Rigidbody2D& body);

    std::unique_ptr<b2World> world_;
    ContactDispatcher dispatcher_;
    b2Vec2 gravity_{0.f, 0.f};
    std::vector<Rigidbody2D*> bodies_;  // registered (enabled), in registration order
    std::vector<Collider2D*> colliders_;
    std::vector<AreaEffector2D*> effectors_;
    std::vector<BuiltShape> shapeScratch_;
    std::vector<Rigidbody2D*> pushedScratch_;
    // Bumped whenever a body comes or goes: colliders then look again for
    // the body they belong to.
    std::uint32_t attachEpoch_ = 1;
    std::int64_t stepCount_ = 0;
    bool massPending_ = false;   // some body's shapes changed: its mass wants spreading again
    bool movesPending_ = false;  // some MovePosition / MoveRotation waits for the step
    bool syncing_ = false;
};

}  // namespace engine
