/*
 * Keeps plain pointers to the registered bodies, colliders and effectors and carries them through
 * each fixed step. A body gets its Box2D body as it registers, while a collider gets fixtures only
 * at the next SyncTransforms. Queued moves become velocities in BeforeStep and are undone in
 * AfterStep, so the two must bracket the Box2D step. Callbacks go out last, when poses and
 * velocities are final. Components must unregister before they die, since the lists own nothing.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SessionState.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSync.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// ------------------------------------------------------------- lifecycle --

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    SessionState& session = SessionState::Current();
    if (PhysicsWorld* w = session.Find<PhysicsWorld>()) return *w;
    // The Engine first: the session ends its state newest first, so the
    // Engine still exists when this system leaves it.
    Engine& engine = Engine::Get();
    PhysicsWorld& w = session.Get<PhysicsWorld>();
    engine.AddSystem(&w);
    return w;
}

// Pairs with the AddSystem in Get, so the Engine is not left calling a dead system.
PhysicsWorld::~PhysicsWorld() { Engine::Get().RemoveSystem(this); }

void PhysicsWorld::EnsureWorld() {
    // An empty world is started afresh: Box2D's broad-phase keeps the
    // history of freed proxies, which would change the order contacts are
    // found in and so the results of a replay after a scene load.
    if (world_ && world_->GetBodyCount() > 0) return;
    // Listener, filter and switches belong to the b2World object, so a replacement needs them set
    // again; gravity comes from gravity_, which outlives it.
    world_ = std::make_unique<b2World>(gravity_);
    world_->SetContactListener(&dispatcher_);
    world_->SetContactFilter(&dispatcher_);
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(true);
}

glm::vec2 PhysicsWorld::gravity() const { return {gravity_.x, gravity_.y}; }

// Each component is checked by itself: (NaN, -9) is stored as (0, -9). With no world yet the value
// waits in gravity_ for EnsureWorld.
void PhysicsWorld::SetGravity(glm::vec2 g) {
    gravity_ = b2Vec2(detail::FiniteOr(g.x, 0.f), detail::FiniteOr(g.y, 0.f));
    if (world_) world_->SetGravity(gravity_);
}

// ---------------------------------------------------------- registration --

void PhysicsWorld::Register(Rigidbody2D& body) {
    if (body.registered_) return;
    body.registered_ = true;
    bodies_.push_back(&body);
    CreateBody(body);
}

// Exits are delivered last, once the body is out of the list, because their callbacks may call
// back into this world.
void PhysicsWorld::Unregister(Rigidbody2D& body) {
    if (!body.registered_) return;
    DestroyBody(body);
    body.registered_ = false;
    std::erase(bodies_, &body);
    dispatcher_.DeliverIfIdle();
}

void PhysicsWorld::Register(Collider2D& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    // The world's epoch starts at 1, so 0 reads as out of date and the next SyncCollider calls
    // Attach.
    collider.attachEpoch_ = 0;
    collider.syncedVersion_ = 0;
    colliders_.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    if (!collider.registered_) return;
    Detach(collider);
    collider.registered_ = false;
    std::erase(colliders_, &collider);
    dispatcher_.DeliverIfIdle();
}

void PhysicsWorld::Forget(Collider2D& collider) { dispatcher_.ForgetCollider(collider.Id()); }

void PhysicsWorld::Register(AreaEffector2D& effector) {
    if (std::find(effectors_.begin(), effectors_.end(), &effector) == effectors_.end()) effectors_.push_back(&effector);
}

void PhysicsWorld::Unregister(AreaEffector2D& effector) { std::erase(effectors_, &effector); }

// Bodies go first because Attach needs their Box2D bodies. Masses go last because reshaping
// colliders marks them dirty; a body with five changed colliders still gets its mass applied once
// in that pass. A nested call returns at once, leaving the outer pass to finish.
void PhysicsWorld::SyncTransforms() {
    if (syncing_) return;
    syncing_ = true;
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    for (Collider2D* c : colliders_) SyncCollider(*c);
    if (massPending_) {
        massPending_ = false;
        for (Rigidbody2D* rb : bodies_)
            if (rb->massDirty_) ApplyMass(*rb);
    }
    syncing_ = false;
}

// ------------------------------------------------------------------ step --

void PhysicsWorld::ApplyEffectors() {
    for (AreaEffector2D* effector : effectors_) {
        if (!effector->IsAlive() || !effector->isActiveAndEnabled()) continue;
        // Emptied per effector, then shared by its Push calls over all the pairs.
        pushedScratch_.clear();
        dispatcher_.ForEachTouchingTrigger([&](ObjectId first, ObjectId second) {
            // Pairs carry ids rather than pointers, so a collider that no longer resolves is
            // skipped.
            auto* a = dynamic_cast<Collider2D*>(Object::Resolve(first));
            auto* b = dynamic_cast<Collider2D*>(Object::Resolve(second));
            if (!a || !b) return;
            // Either side of a pair may be the effector's trigger, so both orders are tried.
            if (a->isTrigger && &a->gameObject() == &effector->gameObject()) effector->Push(*a, *b, pushedScratch_);
            if (b->isTrigger && &b->gameObject() == &effector->gameObject()) effector->Push(*b, *a, pushedScratch_);
        });
    }
}

void PhysicsWorld::MarkMassDirty(Rigidbody2D& body) {
    body.massDirty_ = true;
    massPending_ = true;
}

// Turns each queued move into the velocity that covers the distance in one step, so Box2D sweeps
// the body through its contacts. Moving 0.5 units in a step of 0.02 s needs 25 units per second.
// The real velocity is saved for FinishMove to restore.
void PhysicsWorld::BeforeStep(float step) {
    ApplyEffectors();
    if (!movesPending_) return;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
        if (rb->moveQueued_) {
            rb->savedVelocity_ = b->GetLinearVelocity();
            const b2Vec2 delta = rb->moveTarget_ - b->GetPosition();
            b->SetLinearVelocity((1.f / step) * delta);
            b->SetAwake(true);
        }
        if (rb->turnQueued_) {
            rb->savedAngularVelocity_ = b->GetAngularVelocity();
            // The short way round: Box2D's angle is not wrapped.
            const float delta = std::remainder(rb->turnTarget_ - b->GetAngle(), 2.f * b2_pi);
            // The target is rewritten in the body's own unwrapped angle. From 350 degrees to 10
            // the delta is 20, so the target becomes 370 and FinishMove does not spin the body
            // back a turn.
            rb->turnTarget_ = b->GetAngle() + delta;
            b->SetAngularVelocity(delta / step);
            b->SetAwake(true);
        }
    }
}

void PhysicsWorld::FinishMove(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (rb.moveQueued_) {
        rb.moveQueued_ = false;
        // A kinematic body lands exactly on its target; a dynamic one
        // where the contacts on the way let it.
        if (b->GetType() == b2_kinematicBody) b->SetTransform(rb.moveTarget_, b->GetAngle());
        // Puts back the velocity from before the move, since the one set in BeforeStep was only a
        // means of travel.
        b->SetLinearVelocity(rb.Unfrozen(rb.savedVelocity_));
        // The frozen axes are now held where the move ended; otherwise AfterStep would pull the
        // body back to the old spot.
        if (rb.freezePositionX) rb.frozenPosition_.x = b->GetPosition().x;
        if (rb.freezePositionY) rb.frozenPosition_.y = b->GetPosition().y;
    }
    if (rb.turnQueued_) {
        rb.turnQueued_ = false;
        if (b->GetType() == b2_kinematicBody) b->SetTransform(b->GetPosition(), rb.turnTarget_);
        b->SetAngularVelocity(rb.freezeRotation ? 0.f : rb.savedAngularVelocity_);
    }
}

void PhysicsWorld::AfterStep() {
    // Copied and cleared before the loop, so a move queued later, such as from a callback, waits
    // for the next step.
    const bool moves = movesPending_;
    movesPending_ = false;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
        // Must run before the frozen axes are held, because it updates frozenPosition_.
        if (moves) FinishMove(*rb);
        if (b->GetType() == b2_staticBody) continue;
        if (rb->freezePositionX || rb->freezePositionY) {
            // Gravity and contacts act inside the step; hold the frozen axes.
            b2Vec2 p = b->GetPosition();
            const b2Vec2 held(rb->freezePositionX ? rb->frozenPosition_.x : p.x,
                              rb->freezePositionY ? rb->frozenPosition_.y : p.y);
            if (!(p == held)) b->SetTransform(held, b->GetAngle());
            b->SetLinearVelocity(rb->Unfrozen(b->GetLinearVelocity()));
        }
        // The shapes on the body moved with it: nothing to rebuild.
        if (WriteBack(*rb))
            for (Collider2D* c : rb->attached_) c->syncedVersion_ = c->gameObject().transform().version();
    }
}

void PhysicsWorld::FixedStep(float step) {
    // Written as a negated test so that NaN is refused along with zero and negative steps. A
    // refused step does not count in stepCount_.
    if (!(step > 0.f) || !std::isfinite(step)) return;
    ++stepCount_;
    SyncTransforms();
    // An empty world skips the simulation, but the delivery below still runs.
    if (world_ && world_->GetBodyCount() > 0) {
        BeforeStep(step);
        world_->Step(step, velocityIterations, positionIterations);
        AfterStep();
    }
    // Captured before Deliver, because a callback may change velocities that later callbacks
    // report.
    dispatcher_.CapturePostStepVelocities();
    dispatcher_.Deliver(stepCount_);
}

// --------------------------------------------------------------- queries --

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    dispatcher_.SetLayerCollision(layerA, layerB, !ignore);
    // Box2D asks the filter only when two boxes start to overlap; ask again
    // for the pairs that exist.
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !dispatcher_.LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    dispatcher_.SetPairIgnored(a, b, ignore);
    // An existing contact keeps its old filter answer until its fixtures are refiltered.
    for (b2Fixture* f : a.fixtures_) f->Refilter();
    for (b2Fixture* f : b.fixtures_) f->Refilter();
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
    return dispatcher_.PairIgnored(a, b);
}

Collider2D* PhysicsWorld::OverlapPoint(glm::vec2 point, std::uint32_t layerMask) {
    SyncTransforms();
    for (Collider2D* c : colliders_) {
        if (!c->IsAlive()) continue;
        // Keeps the shift inside the 32-bit mask: layer 40 is tested as bit 31 and layer -3 as bit
        // 0.
        const int layer = std::clamp(c->gameObject().layer, 0, 31);
        if (((layerMask >> layer) & 1u) && c->OverlapPoint(point)) return c;
    }
    return nullptr;
}

// Working on bit patterns makes the check exact: 0.0 and -0.0 hash differently though they compare
// equal. Bodies without a Box2D body add nothing.
std::uint64_t PhysicsWorld::StateHash() const {
    // FNV-1a over the float bit patterns.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken by shifting, lowest first, so the hash does not depend on the
            // machine's byte order.
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    for (const Rigidbody2D* rb : bodies_) {
        const b2Body* b = rb->body_;
        if (!b) continue;
        mix(b->GetPosition().x);
        mix(b->GetPosition().y);
        mix(b->GetAngle());
        mix(b->GetLinearVelocity().x);
        mix(b->GetLinearVelocity().y);
        mix(b->GetAngularVelocity());
    }
    return h;
}

}  // namespace engine
