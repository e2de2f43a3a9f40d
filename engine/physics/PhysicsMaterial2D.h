#pragma once
// PhysicsMaterial2D: how a collider's surface rubs and bounces.
//
// A record asset shared by path ("content/physics/Bouncy.json" holding
// {"type": "PhysicsMaterial2D", "fields": {"friction": 0, "bounciness": 1}}),
// or written inline where a collider or body names its material:
//   "sharedMaterial": "content/physics/Bouncy.json"
//   "sharedMaterial": {"friction": 0, "bounciness": 1}
// Box2D mixes two touching surfaces as sqrt(frictionA * frictionB) and
// max(bouncinessA, bouncinessB).
#include <memory>

#include "engine/content/Fields.h"

namespace engine {

struct PhysicsMaterial2D {
    ZARNEL_RECORD(PhysicsMaterial2D)
    // Coulomb friction coefficient, 0 = ice.
    float friction = 0.4f;
    // Restitution, 0 = no bounce, 1 = keeps its normal speed.
    float bounciness = 0.f;
};

// A material field accepts a path (shared asset) or an inline object (a
// material of this field's own).
template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial2D>> {
    static std::string Name() { return "PhysicsMaterial2D (asset path or inline)"; }
    static void Read(std::shared_ptr<PhysicsMaterial2D>& out, const json& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<PhysicsMaterial2D>& s, std::shared_ptr<PhysicsMaterial2D>& d,
                     CloneContext&) {
        d = s;
    }
};

}  // namespace engine
