/*
 * Passes each static call on to the single PhysicsWorld, which Get creates on first use, so no
 * state is kept here.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layerA, layerB);
}
void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}
bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    return PhysicsWorld::Get().GetIgnoreCollision(a, b);
}
glm::vec2 Physics2D::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics2D::SetGravity(glm::vec2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
// Null when no live collider on a layer in the mask holds the point; of several, the one
// registered first is returned.
Collider2D* Physics2D::OverlapPoint(glm::vec2 point, std::uint32_t layerMask) {
    return PhysicsWorld::Get().OverlapPoint(point, layerMask);
}

}  // namespace engine
