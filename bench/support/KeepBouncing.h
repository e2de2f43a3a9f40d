#pragma once
// The benches' way to keep a level in play: once the fling's flight is spent
// the ball would lie still until the next fling; KeepBouncing sends it off
// again (a fixed speed, the direction turned by the golden angle each time),
// so every frame is one of play: contacts, sounds, pooled bursts, the trail.
// Call it before each frame. Main thread only.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

namespace zarnel_bench {

inline engine::Rigidbody2D* BallBody() {
    engine::GameObject* ball = engine::World::Get().FindWithTag("Player");
    return ball ? ball->GetComponent<engine::Rigidbody2D>() : nullptr;
}

inline void KeepBouncing() {
    static float angle = 0.f;
    engine::Rigidbody2D* body = BallBody();
    if (!body || glm::length(body->velocity()) > 3.f) return;
    angle += 2.39996323f;
    body->SetVelocity({7.f * std::cos(angle), 7.f * std::sin(angle)});
}

// The ball is moving.
inline bool BallAwake() {
    engine::Rigidbody2D* body = BallBody();
    return body && glm::length(body->velocity()) > 0.01f;
}

}  // namespace zarnel_bench
