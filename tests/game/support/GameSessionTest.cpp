/*
 * Builds a small running game for a case, with a camera and a controller, places a ball read from
 * its prefab file in it and steps it at a fixed 60 frames a second. Spawning and stepping both
 * need the session made in `SetUp`. The ball comes back as plain pointers into the world's
 * objects, which the caller does not own.
 */
#include "tests/game/support/GameSessionTest.h"

#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace gametest {

void GameSessionTest::SetUp() {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(true);
    engine::Log::ClearBuffer();
    session_ = std::make_unique<engine::Session>(engine::SessionOptions{});
    engine::World& world = engine::World::Get();
    engine::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    cam->AddComponent<engine::Camera>()->orthographicSize = 5.f;
    gc_ = world.CreateGameObject("GameController")->AddComponent<GameController>();
    engine::Log::SetEnabled(true);  // the controller silences the game's log outside debug mode
}

void GameSessionTest::TearDown() {
    // The session ends while echo is still off, so lines logged during its shutdown stay off the
    // console.
    session_.reset();
    engine::Log::SetEcho(true);
}

// An unreadable prefab or a missing "Player" child fails the test but still returns, with the ball
// only partly filled.
ShippedBall GameSessionTest::SpawnBall(glm::vec2 at, bool release) {
    std::vector<std::string> errors;
    std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read("content/prefabs/Ball.json", errors);
    EXPECT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
    ShippedBall b;
    if (!prefab) return b;
    b.rig = prefab->Instantiate({at, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Transform* player = b.rig->transform().Find("Player");
    EXPECT_NE(player, nullptr);
    if (!player) return b;
    b.object = &player->gameObject();
    b.circle = b.object->GetComponent<PlayerCircle>();
    b.movement = b.object->GetComponent<PlayerMovement>();
    b.collisions = b.object->GetComponent<PlayerCollisions>();
    b.colour = b.object->GetComponent<PlayerColorController>();
    b.body = b.object->GetComponent<engine::Rigidbody2D>();
    b.aim = b.rig->GetComponentInChildren<CustomAim>();
    // Components get one frame before the release.
    Frames(1);
    if (release) b.circle->UnblockMovement(false);
    return b;
}

void GameSessionTest::Frames(int n) {
    for (int i = 0; i < n; ++i) session_->StepFrame(1.0 / 60.0);
}

}  // namespace gametest
