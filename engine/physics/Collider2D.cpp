/*
 * Ties a collider to the physics world: enabling registers it, disabling unregisters it, and the
 * queries read the fixtures and attachment that the world's sync left on it. The cached attachment
 * counts only while its epoch matches the world's; otherwise the target is searched for again.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/SessionState.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

ZARNEL_REGISTER(Collider2D, "Collider2D") {
    b.Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Field("sharedMaterial", &Collider2D::sharedMaterial);
}

GameObject* Collision2D::gameObject() const {
    Collider2D* other = otherCollider.Get();
    return other ? &other->gameObject() : nullptr;
}

namespace {
struct ColliderSerials {
    std::uint64_t last = 0;
};
}  // namespace

// The counter lives in the current session's state and is raised before use, so the first serial
// is 1 and a later collider of that session compares as greater.
std::uint64_t Collider2D::NextSerial() { return ++SessionState::Current().Get<ColliderSerials>().last; }

void Collider2D::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Collider2D::OnDisable() { PhysicsWorld::Get().Unregister(*this); }
void Collider2D::OnDestroy() { PhysicsWorld::Get().Forget(*this); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!registered_) return nullptr;
    if (host_ && attachEpoch_ == PhysicsWorld::Get().attachEpoch()) return attached_;
    // Not synced since it was enabled or a body came or went: where it will go.
    return PhysicsWorld::FindAttachTarget(*this);
}

bool Collider2D::OverlapPoint(glm::vec2 worldPoint) const {
    if (!registered_) return false;
    // Has to come before the loop, because a sync may rebuild the fixtures that the loop walks.
    PhysicsWorld::Get().SyncTransforms();
    const b2Vec2 p(worldPoint.x, worldPoint.y);
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(p)) return true;
    return false;
}

const PhysicsMaterial2D& Collider2D::EffectiveMaterial() const {
    // Static, so the returned reference outlives the call.
    static const PhysicsMaterial2D fallback{};
    if (sharedMaterial) return *sharedMaterial;
    // Synced: the body it rides is known without a search up the hierarchy.
    Rigidbody2D* body = host_ ? attached_ : attachedRigidbody();
    if (body && body->sharedMaterial) return *body->sharedMaterial;
    return fallback;
}

}  // namespace engine
