// PhysicsWorld, shapes: each Collider2D to the body it belongs to (or a
// static body of its own) and its outline to that body's fixtures, rebuilt
// or reshaped in place as the collider and its transform change.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSync.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

using detail::Pose;
using detail::PoseOf;
using detail::Same;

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

}  // namespace engine
