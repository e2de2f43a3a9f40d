#pragma once
// Player: everything the level flow, the goals, the portals and the tutorials
// know of the ball. The ball (PlayerCircle) implements it; tests implement it
// with stand-ins.
//
// Revive only makes the routine: the caller starts it (on the level
// controller, so a revive outlives nothing it should not). Speeds are world
// units per second. Main thread only.
#include <cstdint>

#include "engine/core/Routine.h"
#include "engine/render/Gradient.h"

class Player {
public:
    virtual ~Player() = default;

    virtual void Die() = 0;
    virtual engine::Routine Revive(bool unblockMovement) = 0;
    // Holds the ball: no fling, no contact rule; with stopMovement its body stops too.
    virtual void BlockMovement(bool stopMovement) = 0;
    virtual void UnblockMovement(bool stopMovement) = 0;
    virtual void StopMovement() = 0;
    virtual void DisableTrail() = 0;
    virtual void EnableTrail() = 0;
    virtual void DisableTrailEmission() = 0;
    virtual void EnableTrailEmission() = 0;
    virtual void SetTrailGradient(const engine::Gradient& gradient) = 0;
    // Deaths of this ball since its scene was loaded.
    virtual std::int32_t GetNumberDeaths() const = 0;
    virtual float GetSpeed() const = 0;
};
