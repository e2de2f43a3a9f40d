#pragma once
// Physics2D: the game's face of the physics world, in the engine's voice
// (Physics2D::IgnoreCollision(a, b)). Everything forwards to PhysicsWorld.
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

class Collider2D;

class Physics2D {
public:
    // Layers 0..31; the matrix is symmetric and starts with every pair colliding.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The two colliders never touch (no contact, no callback) until asked
    // again with ignore = false; pairs already touching end at the next step.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    static glm::vec2 gravity();
    static void SetGravity(glm::vec2 gravity);
    static void SyncTransforms();
    static Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask = 0xFFFFFFFFu);
};

}  // namespace engine
