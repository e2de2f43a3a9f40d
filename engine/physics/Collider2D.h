#pragma once
// Collider2D: the base of the 2D collider kinds (box, circle, polygon).
//
// A collider gives its object a shape in the physics world. It attaches to
// the nearest enabled Rigidbody2D on its own object or up the hierarchy;
// without one it rides a static body of its own that follows the object's
// transform every fixed step (so tweens move, turn and scale it; see
// ShapeFrame.h for the projection rule). A collider whose scale leaves it
// too small for Box2D (an object growing from scale 0) stays out of the
// world until it has size again; shapeCount() then reads 0.
//
// Authored fields may be written at any time; they take effect at the next
// fixed step (or Physics2D::SyncTransforms()). Disabling the collider, or
// deactivating or destroying its object, takes it out of every contact at
// once: the other side gets its exit callback (see PhysicsWorld.h).
#include <cstdint>
#include <cstring>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/ShapeFrame.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
    ZARNEL_COMPONENT(Collider2D)
public:
    // A trigger reports overlaps (OnTrigger…2D) and blocks nothing.
    bool isTrigger = false;
    // Shape centre in the object's local space, world units before scale.
    glm::vec2 offset{0.f};
    // Surface; empty: the attached body's material, else friction 0.4, bounciness 0.
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial;

    // The body this collider moves with (nullptr: none above it, or not yet in the world).
    Rigidbody2D* attachedRigidbody() const;
    // Number of Box2D shapes in the world now (0 while disabled or too small).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }
    // Whether the world point lies in one of the collider's shapes as they
    // are now (transforms synced first).
    bool OverlapPoint(glm::vec2 worldPoint) const;
    float friction() const { return EffectiveMaterial().friction; }
    float bounciness() const { return EffectiveMaterial().bounciness; }
    // This collider's material, else its body's, else the default.
    const PhysicsMaterial2D& EffectiveMaterial() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class PhysicsWorld;
    friend class ContactDispatcher;

    // A hash of the authored values the shape depends on beyond the
    // transform; a change rebuilds the shape at the next sync.
    virtual std::uint64_t ShapeKey() const = 0;
    // Appends the collider's shapes in the host body's frame, leaving out
    // what is too small for Box2D.
    virtual void BuildShapes(const ShapeFrame& frame, std::vector<BuiltShape>& out) = 0;

    // FNV-1a over float bit patterns (a NaN hashes like itself).
    static std::uint64_t HashFloats(std::uint64_t h, const float* values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &values[i], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    }

private:
    // Box2D state, owned and kept consistent by PhysicsWorld.
    std::vector<b2Fixture*> fixtures_;
    b2Body* host_ = nullptr;           // the body the fixtures live on
    b2Body* ownBody_ = nullptr;        // a static body of its own, when no Rigidbody2D carries it
    Rigidbody2D* attached_ = nullptr;  // cleared by PhysicsWorld before that body goes
    std::uint32_t syncedVersion_ = 0;  // transform version the shapes were built from
    std::uint64_t syncedKey_ = 0;
    std::uint32_t attachEpoch_ = 0;
    int syncedLayer_ = -1;
    bool syncedTrigger_ = false;
    float syncedFriction_ = -1.f;
    float syncedBounciness_ = -1.f;
    bool registered_ = false;
    // Creation order: which side of a pair is "first", the same in every
    // run of the same setup (slot numbers are not).
    std::uint64_t serial_ = NextSerial();
    static std::uint64_t NextSerial();
};

}  // namespace engine
