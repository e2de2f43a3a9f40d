/*
 * Turns Box2D's begin and end contact calls into enter, stay and exit callbacks on components.
 * Record counts the touching fixtures of each collider pair and queues an event when the first
 * touch begins or the last one ends; no callback runs there. After the step
 * CapturePostStepVelocities completes the queued events, then Deliver runs the callbacks, which
 * may themselves queue more events. The pair table links the two halves: touching follows Box2D,
 * entered follows what the components were told, and a pair is dropped only when both are clear.
 */
#include "engine/physics/ContactDispatcher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/AngleUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Box2D 2.4 keeps user data as an integer; ours is the collider that made the fixture.
Collider2D* FromFixture(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
}

// Enters and stays resolve living objects only; exits pass true so that a collider already marked
// destroyed can still be named to the other side.
Collider2D* ResolveCollider(ObjectId id, bool evenIfDestroyed) {
    Object* o = evenIfDestroyed ? Object::ResolveAny(id) : Object::Resolve(id);
    return dynamic_cast<Collider2D*>(o);
}

int ClampLayer(int layer) { return std::clamp(layer, 0, 31); }

}  // namespace

// Generations are mixed in so that a reused slot index gives a different hash. The final shift
// folds high bits into the low ones; a collision costs only an extra key comparison.
std::size_t ContactDispatcher::PairHash::operator()(const PairKey& k) const {
    std::uint64_t h = (std::uint64_t(k.first.index) << 32) ^ k.second.index;
    h ^= (std::uint64_t(k.first.generation) << 48) ^ (std::uint64_t(k.second.generation) << 16);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The older collider comes first whatever order the arguments have, so (a, b) and (b, a) give one
// key and callback order does not depend on Box2D's fixture order.
ContactDispatcher::PairKey ContactDispatcher::KeyOf(const Collider2D& a, const Collider2D& b) {
    return a.serial_ < b.serial_ ? PairKey{a.Id(), b.Id()} : PairKey{b.Id(), a.Id()};
}

// ---------------------------------------------------------------- filter --

bool ContactDispatcher::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    Collider2D* ca = FromFixture(a);
    Collider2D* cb = FromFixture(b);
    // A fixture without a collider collides with everything here, and Record ignores it, so it
    // causes no callbacks.
    if (!ca || !cb) return true;
    // Uses the layer from the last sync, not the object's live one, so a layer change counts from
    // the next sync.
    if (!LayersCollide(ca->syncedLayer_, cb->syncedLayer_)) return false;
    if (!ignored_.empty() && ignored_.count(KeyOf(*ca, *cb))) return false;
    return true;
}

// Writes both directions to keep the table symmetric: for layers 3 and 5 it changes bit 5 of entry
// 3 and bit 3 of entry 5. LayersCollide can therefore read just one entry.
void ContactDispatcher::SetLayerCollision(int layerA, int layerB, bool collide) {
    const int a = ClampLayer(layerA), b = ClampLayer(layerB);
    if (collide) {
        layerMask_[a] |= 1u << b;
        layerMask_[b] |= 1u << a;
    } else {
        layerMask_[a] &= ~(1u << b);
        layerMask_[b] &= ~(1u << a);
    }
}

bool ContactDispatcher::LayersCollide(int layerA, int layerB) const {
    return (layerMask_[ClampLayer(layerA)] >> ClampLayer(layerB)) & 1u;
}

void ContactDispatcher::SetPairIgnored(const Collider2D& a, const Collider2D& b, bool ignored) {
    if (ignored)
        ignored_.insert(KeyOf(a, b));
    else
        ignored_.erase(KeyOf(a, b));
}

bool ContactDispatcher::PairIgnored(const Collider2D& a, const Collider2D& b) const {
    return ignored_.count(KeyOf(a, b)) > 0;
}

void ContactDispatcher::ForgetCollider(ObjectId collider) {
    std::erase_if(ignored_, [collider](const PairKey& k) { return k.first == collider || k.second == collider; });
}

void ContactDispatcher::ResetFilters() {
    for (std::uint32_t& m : layerMask_) m = 0xFFFFFFFFu;
    ignored_.clear();
}

// Drops contacts and queued events without sending exits. Layer masks and ignored pairs are kept;
// ResetFilters clears those.
void ContactDispatcher::ClearContacts() {
    pairs_.clear();
    events_.clear();
    pairsToDrop_ = false;
}

// -------------------------------------------------------------- listener --

ContactDispatcher::Pair* ContactDispatcher::Find(const PairKey& key) {
    for (Pair& p : pairs_)
        if (p.key == key) return &p;
    return nullptr;
}

void ContactDispatcher::BeginContact(b2Contact* contact) { Record(contact, true); }
void ContactDispatcher::EndContact(b2Contact* contact) { Record(contact, false); }

void ContactDispatcher::Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = FromFixture(fa);
    Collider2D* cb = FromFixture(fb);
    if (!ca || !cb) return;
    const PairKey key = KeyOf(*ca, *cb);
    // True when Box2D's fixture A belongs to the key's second collider. With serials 9 for A and 4
    // for B, B is first, so everything taken from the contact below has to change sides.
    const bool swapped = key.first != ca->Id();
    Pair* pair = Find(key);
    if (!begin) {
        if (!pair || pair->touching == 0) return;
        // A collider may own several fixtures. If two touch the same floor the count is 2; the
        // first end leaves 1 and stays silent, the second reaches 0 and queues the exit.
        if (--pair->touching > 0) return;  // another piece of the pair still touches
        Event e;
        e.kind = Event::Kind::End;
        e.trigger = pair->trigger;
        e.key = key;
        events_.push_back(e);
        // Only a mark: the pair has to stay in the table until its End event is handled, since
        // Handle looks it up there.
        pairsToDrop_ = true;
        return;
    }
    if (!pair) {
        pairs_.push_back(Pair{key});
        pair = &pairs_.back();
    }
    if (pair->touching++ > 0) return;
    // Trigger state and bodies are stored on the pair at first touch, so the exit is reported as
    // the same kind and to the same bodies even if the attachment changes meanwhile.
    pair->trigger = fa->IsSensor() || fb->IsSensor();
    const ObjectId bodyOfA = ca->attached_ ? ca->attached_->Id() : ObjectId{};
    const ObjectId bodyOfB = cb->attached_ ? cb->attached_->Id() : ObjectId{};
    pair->bodyFirst = swapped ? bodyOfB : bodyOfA;
    pair->bodySecond = swapped ? bodyOfA : bodyOfB;

    Event e;
    e.kind = Event::Kind::Begin;
    e.trigger = pair->trigger;
    e.key = key;
    e.needsVelocities = true;
    b2Body* bodyA = fa->GetBody();
    b2Body* bodyB = fb->GetBody();
    e.bodyFirst = swapped ? bodyB : bodyA;
    e.bodySecond = swapped ? bodyA : bodyB;
    if (!e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(contact->GetManifold()->pointCount, int32(b2_maxManifoldPoints));
        // Box2D's normal points from A to B; after the swap it points from the first collider to
        // the second.
        const b2Vec2 n = swapped ? -wm.normal : wm.normal;
        e.normal = {n.x, n.y};
        for (int i = 0; i < e.pointCount; ++i) {
            e.points[i] = {wm.points[i].x, wm.points[i].y};
            e.separations[i] = wm.separations[i];
        }
        if (e.pointCount > 0) {
            // Taken as first minus second while the contact begins, before the solver changes the
            // velocities. A first body falling at (0, -5) onto a resting one gives (0, -5).
            const b2Vec2 v = e.bodyFirst->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                             e.bodySecond->GetLinearVelocityFromWorldPoint(wm.points[0]);
            e.relativeVelocity = {v.x, v.y};
        }
    }
    events_.push_back(e);
}

// Has to run after the step and before a body of a queued Begin event is destroyed, because those
// events hold raw b2Body pointers until this clears them.
void ContactDispatcher::CapturePostStepVelocities() {
    for (Event& e : events_) {
        if (!e.needsVelocities) continue;
        e.needsVelocities = false;
        const b2Vec2 va = e.bodyFirst->GetLinearVelocity(), vb = e.bodySecond->GetLinearVelocity();
        e.velocityFirst = {va.x, va.y};
        e.velocitySecond = {vb.x, vb.y};
        e.angularFirst = e.bodyFirst->GetAngularVelocity() * kDegreesPerRadian;
        e.angularSecond = e.bodySecond->GetAngularVelocity() * kDegreesPerRadian;
        e.bodyFirst = e.bodySecond = nullptr;
    }
}

// -------------------------------------------------------------- delivery --

template <typename F>
void ContactDispatcher::Tell(Collider2D& side, ObjectId bodyId, const char* what, F&& fn) {
    GameObject& own = side.gameObject();
    auto visit = [&](GameObject& go) {
        // Checked again for the body's object after the collider's own object was visited, as
        // those callbacks may have destroyed or deactivated it.
        if (!go.IsAlive() || !go.activeInHierarchy()) return;
        // Index loop: a callback may add components to the object.
        for (std::size_t i = 0; i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            if (!c->IsAlive() || !c->enabled()) continue;
            World::Call(*c, what, [&] { fn(*c); });
        }
    };
    visit(own);
    auto* body = dynamic_cast<Rigidbody2D*>(Object::ResolveAny(bodyId));
    // A collider on the same object as its body is told once, not twice.
    if (body && &body->gameObject() != &own) visit(body->gameObject());
}

namespace {

Collision2D MakeCollision(Collider2D& self, Collider2D& other, ObjectId selfBody, ObjectId otherBody) {
    Collision2D c;
    c.collider = Ref<Collider2D>(self);
    c.otherCollider = Ref<Collider2D>(other);
    c.rigidbody = Ref<Rigidbody2D>::FromId(selfBody);
    c.otherRigidbody = Ref<Rigidbody2D>::FromId(otherBody);
    return c;
}

glm::vec2 LiveVelocity(ObjectId bodyId) {
    auto* body = dynamic_cast<Rigidbody2D*>(Object::ResolveAny(bodyId));
    return body ? body->velocity() : glm::vec2(0.f);
}

}  // namespace

void ContactDispatcher::Handle(const Event& e, std::int64_t step) {
    Pair* pair = Find(e.key);
    // Without a pair there is no record of the contact, for example after ClearContacts ran in a
    // callback.
    if (!pair) return;
    // Callbacks may change the pair table; keep what is needed in locals.
    const ObjectId bodyA = pair->bodyFirst, bodyB = pair->bodySecond;
    if (e.kind == Event::Kind::Begin) {
        // What earlier callbacks did counts: a side disabled, deactivated
        // or destroyed since the step drops the enter (and so its exit).
        Collider2D* a = ResolveCollider(e.key.first, false);
        Collider2D* b = ResolveCollider(e.key.second, false);
        if (!a || !b || pair->entered) return;
        // A collider switched off since the step still resolves but has no shapes left. Returning
        // before entered is set makes the later End event return silently too.
        if (a->shapeCount() == 0 || b->shapeCount() == 0) return;
        pair->entered = true;
        pair->enteredStep = step;
        if (e.trigger) {
            Tell(*a, bodyA, "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(*b); });
            Tell(*b, bodyB, "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(*a); });
            return;
        }
        Collision2D first = MakeCollision(*a, *b, bodyA, bodyB);
        Collision2D second = MakeCollision(*b, *a, bodyB, bodyA);
        first.contactCount = second.contactCount = e.pointCount;
        // The stored normal runs from first to second, while each side expects one pointing
        // towards itself, so the first side gets it negated. For a first body resting on a floor,
        // (0, -1) becomes (0, 1).
        first.normal = -e.normal;
        second.normal = e.normal;
        for (int i = 0; i < e.pointCount; ++i) {
            first.contacts[i] = {e.points[i], first.normal, e.separations[i]};
            second.contacts[i] = {e.points[i], second.normal, e.separations[i]};
        }
        first.relativeVelocity = e.relativeVelocity;
        second.relativeVelocity = -e.relativeVelocity;
        first.velocity = second.otherVelocity = e.velocityFirst;
        second.velocity = first.otherVelocity = e.velocitySecond;
        first.angularVelocity = second.otherAngularVelocity = e.angularFirst;
        second.angularVelocity = first.otherAngularVelocity = e.angularSecond;
        Tell(*a, bodyA, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(first); });
        Tell(*b, bodyB, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(second); });
        return;
    }

    if (!pair->entered) return;
    // Cleared before the callbacks run. If the pair touches again already, its touching count
    // keeps it in the table for the next enter.
    pair->entered = false;
    pairsToDrop_ = true;
    // A side that is being destroyed still says goodbye: it is in memory
    // until the end of the frame.
    Collider2D* a = ResolveCollider(e.key.first, true);
    Collider2D* b = ResolveCollider(e.key.second, true);
    if (!a || !b) return;
    if (e.trigger) {
        Tell(*a, bodyA, "OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(*b); });
        Tell(*b, bodyB, "OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(*a); });
        return;
    }
    Collision2D first = MakeCollision(*a, *b, bodyA, bodyB);
    Collision2D second = MakeCollision(*b, *a, bodyB, bodyA);
    // Exits read the velocities at delivery time, so changes by earlier callbacks show; a side
    // without a body reports zero.
    first.velocity = second.otherVelocity = LiveVelocity(bodyA);
    second.velocity = first.otherVelocity = LiveVelocity(bodyB);
    Tell(*a, bodyA, "OnCollisionExit2D", [&](Component& c) { c.OnCollisionExit2D(first); });
    Tell(*b, bodyB, "OnCollisionExit2D", [&](Component& c) { c.OnCollisionExit2D(second); });
}

void ContactDispatcher::DeliverTriggerStays(std::int64_t step) {
    stayScratch_.clear();
    // Keys are copied first because callbacks may change pairs_. A pair entered in step 10 gets
    // its first stay in step 11, never in the step of its enter.
    for (const Pair& p : pairs_)
        if (p.trigger && p.entered && p.touching > 0 && p.enteredStep < step) stayScratch_.push_back(p.key);
    for (const PairKey& key : stayScratch_) {
        const Pair* pair = Find(key);
        // An earlier stay callback may have ended this contact, so the conditions are tested
        // again.
        if (!pair || !pair->entered || pair->touching == 0) continue;
        const ObjectId bodyA = pair->bodyFirst, bodyB = pair->bodySecond;
        Collider2D* a = ResolveCollider(key.first, false);
        Collider2D* b = ResolveCollider(key.second, false);
        if (!a || !b || a->shapeCount() == 0 || b->shapeCount() == 0) continue;
        Tell(*a, bodyA, "OnTriggerStay2D", [&](Component& c) { c.OnTriggerStay2D(*b); });
        Tell(*b, bodyB, "OnTriggerStay2D", [&](Component& c) { c.OnTriggerStay2D(*a); });
    }
}

void ContactDispatcher::Deliver(std::int64_t step) {
    lastStep_ = step;
    delivering_ = true;
    std::size_t i = 0;
    // Index loops: callbacks append (exits of colliders they switch off).
    for (; i < events_.size(); ++i) {
        // Copied, because a callback that queues an event may reallocate events_ while Handle
        // still uses this one.
        const Event e = events_[i];
        Handle(e, step);
    }
    DeliverTriggerStays(step);
    // Carries on from the same index, so it handles just the events that the stay callbacks
    // queued.
    for (; i < events_.size(); ++i) {
        const Event e = events_[i];
        Handle(e, step);
    }
    events_.clear();
    DropFinishedPairs();
    delivering_ = false;
}

void ContactDispatcher::DeliverIfIdle() {
    // During a delivery the running loop picks up new events itself, so a nested call returns at
    // once. Otherwise this delivers what was queued between steps, under the last step's number.
    if (delivering_ || events_.empty()) return;
    delivering_ = true;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        Handle(e, lastStep_);
    }
    events_.clear();
    DropFinishedPairs();
    delivering_ = false;
}

void ContactDispatcher::DropFinishedPairs() {
    if (!pairsToDrop_) return;
    pairsToDrop_ = false;
    // Both conditions matter: a pair still touching may get an end later, and one still entered is
    // owed its exit.
    std::erase_if(pairs_, [](const Pair& p) { return p.touching == 0 && !p.entered; });
}

}  // namespace engine
