#pragma once
// Transform shortcuts of the tween library. Each tween's target is the
// transform, so it dies quietly once its object is destroyed.
//
// World units for positions, degrees (z-x-y order, as Transform uses) for
// Euler angles. World forms read and write world values (a parent that moves
// meanwhile is followed); positions are not snapped to whole units.
//
// Rotations come in two modes:
//   FollowAngles  tweens the Euler angles as plain numbers from the current
//                 ones (as Transform reports them, 0..360) to the end ones
//                 and sets the rotation from them every update: from z = 0 an
//                 end z of 720 turns twice, from 10 an end of 370 turns once.
//   ShortestTurn  turns along the shortest arc to the end orientation: an end
//                 z of 370 from 10 does not turn at all.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

enum class RotateMode : std::uint8_t { FollowAngles, ShortestTurn };

TweenHandle TweenPosition(Transform& transform, const glm::vec3& end, float duration);
TweenHandle TweenLocalPosition(Transform& transform, const glm::vec3& end, float duration);
TweenHandle TweenLocalScale(Transform& transform, const glm::vec3& end, float duration);
TweenHandle TweenEulerAngles(Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode);
TweenHandle TweenLocalEulerAngles(Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode);

}  // namespace engine

ZARNEL_ENUM(engine::RotateMode, {"FollowAngles", engine::RotateMode::FollowAngles},
            {"ShortestTurn", engine::RotateMode::ShortestTurn});
