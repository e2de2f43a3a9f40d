#pragma once
// ContactDispatcher: Box2D's contact listener and filter for the physics
// world, and the delivery of contact and trigger callbacks to components.
//
// Box2D forbids changing the world inside its callbacks, so during a step
// this only records: which collider pairs started or stopped touching, with
// the contact points and the velocities as the bodies met. After the step
// PhysicsWorld asks for delivery, which runs the records in the order Box2D
// reported them (deterministic for the same inputs) and then the trigger
// stays. Pairs are collider pairs: a polygon split into several pieces
// touches another collider once, however many pieces touch.
//
// A callback sees what earlier callbacks of the same step did: an enter
// whose collider was disabled, deactivated or destroyed meanwhile is dropped
// (and then no exit follows); every enter that was delivered gets exactly
// one exit, also when a side leaves the world by being disabled or destroyed.
// Internal to engine/physics.
#include <box2d/box2d.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Collider2D;
class Component;
class GameObject;
struct Collision2D;

class ContactDispatcher final : public b2ContactListener, public b2ContactFilter {
public:
    struct PairKey {
        ObjectId first, second;  // ordered: the earlier registered collider first
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const;
    };
    static PairKey KeyOf(const Collider2D& a, const Collider2D& b);

    // ---- filter: the layer matrix and ignored pairs ----
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    void SetPairIgnored(const Collider2D& a, const Collider2D& b, bool ignored);
    bool PairIgnored(const Collider2D& a, const Collider2D& b) const;
    void ForgetCollider(ObjectId collider);

    // ---- listener ----
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // After the step and before any callback: the bodies' velocities as the
    // step left them, into the records made during it.
    void CapturePostStepVelocities();
    // Delivers every record, then the trigger stays of `step`, then what
    // those callbacks caused.
    void Deliver(std::int64_t step);
    // Delivers exits recorded outside a step (a collider disabled from
    // Update); does nothing while a delivery is running, which picks them up.
    void DeliverIfIdle();
    bool delivering() const { return delivering_; }

    // Calls fn(first, second) for every collider pair that overlaps now
    // with at least one trigger side, whether or not its enter was delivered.
    template <typename F>
    void ForEachTouchingTrigger(F&& fn) const {
        for (const Pair& p : pairs_)
            if (p.trigger && p.touching > 0) fn(p.key.first, p.key.second);
    }

    // Everything forgotten except the layer matrix and ignored pairs.
    void ClearContacts();
    void ResetFilters();

private:
    struct Event {
        enum class Kind : std::uint8_t { Begin, End } kind = Kind::Begin;
        bool trigger = false;
        bool needsVelocities = false;
        PairKey key{};
        b2Body* bodyFirst = nullptr;  // valid only until the step's callbacks run
        b2Body* bodySecond = nullptr;
        glm::vec2 normal{0.f};  // from first towards second
        int pointCount = 0;
        glm::vec2 points[b2_maxManifoldPoints]{};
        float separations[b2_maxManifoldPoints]{};
        glm::vec2 relativeVelocity{0.f};  // first minus second, as they met
        glm::vec2 velocityFirst{0.f}, velocitySecond{0.f};
        float angularFirst = 0.f, angularSecond = 0.f;
    };
    struct Pair {
        PairKey key{};
        int touching = 0;  // Box2D contacts of this pair now touching
        bool trigger = false;
        bool entered = false;  // an enter was delivered and no exit yet
        std::int64_t enteredStep = -1;
        // The bodies the two colliders rode when they met: their objects
        // hear the pair too, also after a collider has left its body.
        ObjectId bodyFirst{}, bodySecond{};
    };

    Pair* Find(const PairKey& key);
    void Record(b2Contact* contact, bool begin);
    void Handle(const Event& e, std::int64_t step);
    void DeliverTriggerStays(std::int64_t step);
    void DropFinishedPairs();
    // Every receiver of one side: components of the collider's object and,
    // when the collider sits on a child, of its body's object.
    template <typename F>
    void Tell(Collider2D& side, ObjectId body, const char* what, F&& fn);

    // A plain list searched in order: a level has tens of touching pairs,
    // and a list allocates nothing once it has grown.
    std::vector<Pair> pairs_;
    std::vector<Event> events_;
    std::vector<PairKey> stayScratch_;
    std::unordered_set<PairKey, PairHash> ignored_;
    std::uint32_t layerMask_[32];
    bool delivering_ = false;
    bool pairsToDrop_ = false;
    std::int64_t lastStep_ = 0;

public:
    ContactDispatcher() {
        // Room for a busy level's pairs and a step's events from the start,
        // so a step with more contacts than any before it still allocates
        // nothing.
        pairs_.reserve(kReservedPairs);
        events_.reserve(kReservedPairs);
        stayScratch_.reserve(kReservedPairs);
        ResetFilters();
    }
    static constexpr std::size_t kReservedPairs = 256;
};

}  // namespace engine
