#include "tests/game/player/BallFixture.h"

#include <filesystem>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/objects/PlayerColorUtils.h"
#include "game/player/TouchOverUI.h"

namespace ball_test {

ZARNEL_REGISTER(BallTestLevel, "BallTestLevel") { b.Base<LevelController>(); }
ZARNEL_REGISTER(BallTestHud, "BallTestHud") {}

void BallTestLevel::PlayerDied() {
    InvokePlayerDied();
    engine::GameObject* ball = engine::World::Get().FindWithTag("Player");
    if (Player* pc = ball ? ball->GetComponent<Player>() : nullptr) StartRoutine(pc->Revive(true));
}

void BallTest::SetUp() {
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
    level_ = world.CreateGameObject("Level")->AddComponent<BallTestLevel>();
    engine::Log::SetEnabled(true);  // the controller silences the game's log outside debug mode
}

void BallTest::TearDown() {
    session_.reset();
    engine::Log::SetEcho(true);
}

Ball BallTest::SpawnBall(glm::vec2 at, bool release) {
    std::vector<std::string> errors;
    std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read("content/prefabs/Ball.json", errors);
    EXPECT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
    Ball b;
    if (!prefab) return b;
    b.rig = prefab->Instantiate({at, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    b.object = b.rig->transform().Find("Player") ? &b.rig->transform().Find("Player")->gameObject() : nullptr;
    EXPECT_NE(b.object, nullptr);
    if (!b.object) return b;
    b.circle = b.object->GetComponent<PlayerCircle>();
    b.movement = b.object->GetComponent<PlayerMovement>();
    b.collisions = b.object->GetComponent<PlayerCollisions>();
    b.colour = b.object->GetComponent<PlayerColorController>();
    b.body = b.object->GetComponent<engine::Rigidbody2D>();
    b.aim = b.rig->GetComponentInChildren<CustomAim>();
    Frames(1);
    if (release) b.circle->UnblockMovement(false);
    return b;
}

void BallTest::Frames(int n) {
    for (int i = 0; i < n; ++i) session_->StepFrame(1.0 / 60.0);
}

glm::vec2 BallTest::Screen(glm::vec2 world) { return world * kPixelsPerUnit + glm::vec2(540.f, 960.f); }
glm::vec2 BallTest::World(glm::vec2 screen) { return (screen - glm::vec2(540.f, 960.f)) / kPixelsPerUnit; }

void BallTest::Touch(engine::TouchPhase phase, glm::vec2 world, int finger) {
    engine::Input::Inject(finger, phase, Screen(world));
}

void BallTest::Drag(glm::vec2 from, glm::vec2 to, int steps, int finger) {
    Touch(engine::TouchPhase::Began, from, finger);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
        Touch(engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
              finger);
        Frames(1);
    }
    Touch(engine::TouchPhase::Ended, to, finger);
    Frames(1);
}

PlayerMovSettings& BallTest::Settings() {
    engine::LoadContext ctx;
    return *engine::AssetCache::Load<PlayerMovSettings>("content/settings/PlayerMovDefault.json", ctx);
}

engine::GameObject* BallTest::Box(const std::string& name, glm::vec2 centre, glm::vec2 size, const std::string& tag,
                                  bool trigger) {
    engine::GameObject* go = engine::World::Get().CreateGameObject(name);
    go->tag = tag;
    go->layer = 8;
    go->transform().SetPosition({centre, 0.f});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
}

}  // namespace ball_test
