#pragma once
// The shared set-up of the game's component suites: a headless session
// (input, physics, tweens, the null renderer) on the simulated clock at
// 1/60 s per frame, a 1080×1920 screen under an orthographic camera of half
// height 5 (192 pixels per world unit, the world origin at the screen's
// centre), a game controller in the session's private data folder with the
// game's log switched back on after it, and the shipped ball prefab on call.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/app/Session.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameController.h"
#include "game/player/CustomAim.h"
#include "game/player/PlayerCircle.h"
#include "game/player/PlayerCollisions.h"
#include "game/player/PlayerColorController.h"
#include "game/player/PlayerMovement.h"

namespace gametest {

// The parts of a copy of content/prefabs/Ball.json.
struct ShippedBall {
    engine::GameObject* rig = nullptr;     // the prefab's root
    engine::GameObject* object = nullptr;  // tagged "Player"
    PlayerCircle* circle = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerCollisions* collisions = nullptr;
    PlayerColorController* colour = nullptr;
    engine::Rigidbody2D* body = nullptr;
    CustomAim* aim = nullptr;
    // Where the body is now (the physics world's view, moved by fixed steps).
    glm::vec2 position() const { return body->position(); }
    // Where the ball's object is (teleports show here at once, in the body at the next step).
    glm::vec2 where() const {
        const glm::vec3 p = object->transform().position();
        return {p.x, p.y};
    }
};

class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shipped prefab at `at`, its first frame run, free to be flung
    // unless `release` is false.
    ShippedBall SpawnBall(glm::vec2 at = {0.f, 0.f}, bool release = true);
    void Frames(int n = 1);
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.f))); }

    std::unique_ptr<engine::Session> session_;
    GameController* gc_ = nullptr;
};

}  // namespace gametest
