/*
 * Hands the component's gravity to the physics world when it is enabled and zeroes the world's
 * gravity when disabled.
 */
#include "engine/physics/Physics2DSettings.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

ZARNEL_REGISTER(Physics2DSettings, "Physics2DSettings") { b.Field("gravity", &Physics2DSettings::gravity); }

void Physics2DSettings::OnEnable() { PhysicsWorld::Get().SetGravity(gravity); }
void Physics2DSettings::OnDisable() { PhysicsWorld::Get().SetGravity({0.f, 0.f}); }

}  // namespace engine
