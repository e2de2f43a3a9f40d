/*
 * Builds the small running level that the object tests act on, then gives them ways to move time
 * and add bodies. SetUp puts tweens and silent audio in place first, loads a scene, and only then
 * creates the controller, audio manager and level whose pointers the tests use. Frames counts
 * frames while Steps counts physics steps, so a test picks the clock its assertion depends on.
 */
#include "tests/game/objects/ObjectsFixture.h"

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/game/support/SilentSound.h"

namespace objects_test {

ZARNEL_REGISTER(TestLevel, "ObjectsTestLevel") { b.Base<LevelController>(); }
ZARNEL_REGISTER(TestBall, "ObjectsTestBall") {}
ZARNEL_REGISTER(TestAchievements, "ObjectsTestAchievements") {}

namespace {

const std::string kLevelA = "tests/content/fixtures/game/level_a.json";
const std::string kLevelB = "tests/content/fixtures/game/level_b.json";

}  // namespace

void LevelObjectsTest::SetUp() {
    engine::TweenSystem::Install();
    engine::Audio::Use(std::make_unique<engine::NullAudio>());
    std::string error;
    // The build list is set before the load. A failed assertion returns from SetUp, and GoogleTest
    // then skips the test body, so no test runs with the pointers still null.
    ASSERT_TRUE(engine::SceneManager::SetBuildList({kLevelA, kLevelB}, &error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelA, &error)) << error;

    engine::World& world = engine::World::Get();
    world.BeginBatch();
    controller = world.CreateGameObject("GameController")->AddComponent<GameController>();
    controller->mainMenu = {kLevelB};
    controller->endScene = {kLevelB};
    controller->firstLevel = {kLevelA};
    controller->debugMode = true;  // keeps the log on

    const Sound wave = gametest::SilentLoop("wave", "wave");
    ASSERT_TRUE(wave.clip);
    audio = world.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    audio->sounds = {wave};

    level = world.CreateGameObject("Level")->AddComponent<TestLevel>();
    world.EndBatch();
}

void LevelObjectsTest::Frames(int n) { RunFrames(n); }

void LevelObjectsTest::Steps(int steps) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get();
    const std::int64_t target = physics.stepCount() + steps;
    // Frames of 1/60 s are shorter than steps of 0.02 s, so a frame runs at most one step and the
    // target can't be overshot. Six steps take about 8 frames; the guard allows 24, so a stalled
    // physics loop ends in the assertion below instead of hanging.
    for (int guard = 0; physics.stepCount() < target && guard < steps * 4; ++guard) engine::Engine::Get().RunFrame();
    ASSERT_EQ(physics.stepCount(), target) << "the frame loop ran no physics steps";
}

engine::GameObject* LevelObjectsTest::MakeBall(glm::vec2 position, glm::vec2 velocity, bool plain) {
    engine::World& world = engine::World::Get();
    world.BeginBatch();
    engine::GameObject* go = world.CreateGameObject(plain ? "Crate" : "Ball");
    if (!plain) go->tag = "Player";
    go->transform().SetPosition({position, 0.f});
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
    if (!plain) go->AddComponent<TestBall>();
    body->SetVelocity(velocity);
    world.EndBatch();
    return go;
}

}  // namespace objects_test
