#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = 0.017453292519943295f;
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
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Bit equality: a NaN authored once is not "changed" again every step.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

struct Pose {
    b2Vec2 position;
    float angle;
    bool valid;
};

Pose PoseOf(const Transform& t) {
    const glm::vec3 p = t.position();
    const float a = ProjectedAngle(t.rotation());
    return {b2Vec2(p.x, p.y), a, std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(a)};
}

// Wakes the dynamic bodies whose shapes overlap the AABBs of `body`'s
// fixtures: a static shape moved or grown into a sleeping body must wake it,
// since Box2D only looks at pairs with an awake side.
class WakeQuery final : public b2QueryCallback {
public:
    explicit WakeQuery(const b2Body* self) : self_(self) {}
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* other = fixture->GetBody();
        if (other != self_ && other->GetType() == b2_dynamicBody) other->SetAwake(true);
        return true;
    }

private:
    const b2Body* self_;
};

}  // namespace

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

PhysicsWorld::~PhysicsWorld() { Engine::Get().RemoveSystem(this); }

void PhysicsWorld::EnsureWorld() {
    // An empty world is started afresh: Box2D's broad-phase keeps the
    // history of freed proxies, which would change the order contacts are
    // found in and so the results of a replay after a scene load.
    if (world_ && world_->GetBodyCount() > 0) return;
    world_ = std::make_unique<b2World>(gravity_);
    world_->SetContactListener(&dispatcher_);
    world_->SetContactFilter(&dispatcher_);
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(true);
}

glm::vec2 PhysicsWorld::gravity() const { return {gravity_.x, gravity_.y}; }

void PhysicsWorld::SetGravity(glm::vec2 g) {
    gravity_ = b2Vec2(FiniteOr(g.x, 0.f), FiniteOr(g.y, 0.f));
    if (world_) world_->SetGravity(gravity_);
}

// ---------------------------------------------------------- registration --

void PhysicsWorld::Register(Rigidbody2D& body) {
    if (body.registered_) return;
    body.registered_ = true;
    bodies_.push_back(&body);
    CreateBody(body);
}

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

// ---------------------------------------------------------------- bodies --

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

// ------------------------------------------------------------- colliders --

Rigidbody2D* PhysicsWorld::FindAttachTarget(const Collider2D& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
            if (rb && rb->registered_ && rb->IsAlive() && rb->body_) return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::RemoveFixtures(Collider2D& c) {
    if (c.host_)
        for (b2Fixture* f : c.fixtures_) c.host_->DestroyFixture(f);  // ends its contacts
    c.fixtures_.clear();
    if (c.attached_) MarkMassDirty(*c.attached_);
}

void PhysicsWorld::Detach(Collider2D& c) {
    RemoveFixtures(c);
    if (c.attached_) std::erase(c.attached_->attached_, &c);
    c.attached_ = nullptr;
    if (c.ownBody_ && world_) world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
    c.host_ = nullptr;
}

void PhysicsWorld::Attach(Collider2D& c) {
    c.attachEpoch_ = attachEpoch_;
    Rigidbody2D* target = FindAttachTarget(c);
    if (target && target == c.attached_ && c.host_ == target->body_) return;
    if (!target && !c.attached_ && c.ownBody_ && c.host_ == c.ownBody_) return;
    Detach(c);
    if (target) {
        c.attached_ = target;
        c.host_ = target->body_;
        target->attached_.push_back(&c);
    } else {
        EnsureWorld();
        const Pose pose = PoseOf(c.transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        if (pose.valid) {
            def.position = pose.position;
            def.angle = pose.angle;
        }
        c.ownBody_ = world_->CreateBody(&def);
        c.host_ = c.ownBody_;
    }
    c.syncedVersion_ = 0;
}

void PhysicsWorld::ApplyMaterial(Collider2D& c, float friction, float bounciness) {
    c.syncedFriction_ = friction;
    c.syncedBounciness_ = bounciness;
    if (!c.host_ || c.fixtures_.empty()) return;
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
    }
    // Contacts mix the two surfaces when they start; remix the running ones.
    for (b2ContactEdge* e = c.host_->GetContactList(); e; e = e->next) {
        b2Contact* contact = e->contact;
        auto mine = [&](b2Fixture* f) {
            return std::find(c.fixtures_.begin(), c.fixtures_.end(), f) != c.fixtures_.end();
        };
        if (mine(contact->GetFixtureA()) || mine(contact->GetFixtureB())) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

void PhysicsWorld::RebuildShapes(Collider2D& c, bool force) {
    if (!c.host_) return;
    Transform& t = c.transform();
    c.syncedVersion_ = t.version();
    c.syncedKey_ = c.ShapeKey();
    bool moved = false;
    if (c.ownBody_) {
        const Pose pose = PoseOf(t);
        if (pose.valid && (!(c.ownBody_->GetPosition() == pose.position) || c.ownBody_->GetAngle() != pose.angle)) {
            c.ownBody_->SetTransform(pose.position, pose.angle);
            moved = true;
        }
    }
    const ShapeFrame frame = ShapeFrame::Make(t.localToWorldMatrix(), c.host_->GetPosition(), c.host_->GetAngle());
    shapeScratch_.clear();
    c.BuildShapes(frame, shapeScratch_);

    bool sameKinds = !force && shapeScratch_.size() == c.fixtures_.size();
    for (std::size_t i = 0; sameKinds && i < shapeScratch_.size(); ++i)
        sameKinds = (c.fixtures_[i]->GetType() == b2Shape::e_circle) == shapeScratch_[i].isCircle;
    if (sameKinds) {
        bool same = true;
        for (std::size_t i = 0; same && i < shapeScratch_.size(); ++i)
            same = SameShape(*c.fixtures_[i]->GetShape(), shapeScratch_[i]);
        if (!same) {
            // In place, so a growing or turning shape keeps its contacts
            // (no exit and enter again every frame of a tween).
            for (std::size_t i = 0; i < shapeScratch_.size(); ++i)
                AssignShape(*c.fixtures_[i]->GetShape(), shapeScratch_[i]);
            c.host_->SetTransform(c.host_->GetPosition(), c.host_->GetAngle());  // refreshes the broad-phase boxes
            if (c.attached_) MarkMassDirty(*c.attached_);
            moved = true;
        }
    } else {
        RemoveFixtures(c);
        const PhysicsMaterial2D& material = c.EffectiveMaterial();
        const float friction = material.friction, bounciness = material.bounciness;
        for (const BuiltShape& s : shapeScratch_) {
            b2FixtureDef def;
            def.shape = s.isCircle ? static_cast<const b2Shape*>(&s.circle) : static_cast<const b2Shape*>(&s.polygon);
            def.isSensor = c.isTrigger;
            // Triggers weigh nothing: the body's mass sits in its solid shapes.
            def.density = c.isTrigger ? 0.f : 1.f;
            def.friction = friction;
            def.restitution = bounciness;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
            c.fixtures_.push_back(c.host_->CreateFixture(&def));
        }
        c.syncedFriction_ = friction;
        c.syncedBounciness_ = bounciness;
        if (c.attached_) MarkMassDirty(*c.attached_);
        moved = true;
    }
    if (moved && c.host_->GetType() != b2_dynamicBody) WakeBodiesTouching(*c.host_);
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    if (!c.IsAlive()) {  // destroy asked for
        Detach(c);
        return;
    }
    if (c.attachEpoch_ != attachEpoch_) Attach(c);
    if (!c.host_) return;
    const int layer = c.gameObject().layer;
    if (layer != c.syncedLayer_) {
        c.syncedLayer_ = layer;
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }
    bool force = false;
    if (c.isTrigger != c.syncedTrigger_) {
        c.syncedTrigger_ = c.isTrigger;
        force = true;  // a sensor and a solid shape are different contacts
    }
    if (force || c.gameObject().transform().version() != c.syncedVersion_ || c.ShapeKey() != c.syncedKey_ ||
        c.fixtures_.empty())
        RebuildShapes(c, force);
    const PhysicsMaterial2D& m = c.EffectiveMaterial();
    if (!Same(m.friction, c.syncedFriction_) || !Same(m.bounciness, c.syncedBounciness_))
        ApplyMaterial(c, m.friction, m.bounciness);
}

void PhysicsWorld::WakeBodiesTouching(b2Body& body) {
    WakeQuery query(&body);
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&query, f->GetAABB(i));
}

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
        pushedScratch_.clear();
        dispatcher_.ForEachTouchingTrigger([&](ObjectId first, ObjectId second) {
            auto* a = dynamic_cast<Collider2D*>(Object::Resolve(first));
            auto* b = dynamic_cast<Collider2D*>(Object::Resolve(second));
            if (!a || !b) return;
            if (a->isTrigger && &a->gameObject() == &effector->gameObject()) effector->Push(*a, *b, pushedScratch_);
            if (b->isTrigger && &b->gameObject() == &effector->gameObject()) effector->Push(*b, *a, pushedScratch_);
        });
    }
}

void PhysicsWorld::MarkMassDirty(Rigidbody2D& body) {
    body.massDirty_ = true;
    massPending_ = true;
}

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
        b->SetLinearVelocity(rb.Unfrozen(rb.savedVelocity_));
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
    const bool moves = movesPending_;
    movesPending_ = false;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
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
    if (!(step > 0.f) || !std::isfinite(step)) return;
    ++stepCount_;
    SyncTransforms();
    if (world_ && world_->GetBodyCount() > 0) {
        BeforeStep(step);
        world_->Step(step, velocityIterations, positionIterations);
        AfterStep();
    }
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
        const int layer = std::clamp(c->gameObject().layer, 0, 31);
        if (((layerMask >> layer) & 1u) && c->OverlapPoint(point)) return c;
    }
    return nullptr;
}

std::uint64_t PhysicsWorld::StateHash() const {
    // FNV-1a over the float bit patterns.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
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
