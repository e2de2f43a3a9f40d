#pragma once
// What PhysicsWorld's body sync (PhysicsBodySync.cpp), shape sync
// (PhysicsShapeSync.cpp) and step share. Internal to engine/physics.
#include <box2d/box2d.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/physics/ShapeFrame.h"

namespace engine::detail {

inline float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Bit equality: a NaN authored once is not "changed" again every step.
inline bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Where a transform puts a body on the plane; not valid when any part of it
// is not a finite number.
struct Pose {
    b2Vec2 position;
    float angle;
    bool valid;
};

inline Pose PoseOf(const Transform& t) {
    const glm::vec3 p = t.position();
    const float a = ProjectedAngle(t.rotation());
    return {b2Vec2(p.x, p.y), a, std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(a)};
}

}  // namespace engine::detail
