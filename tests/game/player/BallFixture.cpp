/*
 * Builds the world the ball's tests play in and feeds it input. SetUp starts the game session and
 * adds a level whose PlayerDied brings the ball back. Tests think in world points: Touch turns one
 * into pixels and injects it, and Drag runs a frame after each event so the game meets press,
 * moves and release one by one.
 */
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
    // Listeners hear of the death before the revival starts. With no tagged ball, or one without a
    // Player, nothing is revived.
    InvokePlayerDied();
    engine::GameObject* ball = engine::World::Get().FindWithTag("Player");
    if (Player* pc = ball ? ball->GetComponent<Player>() : nullptr) StartRoutine(pc->Revive(true));
}

void BallTest::SetUp() {
    // The session comes first, since the level is created in its world.
    GameSessionTest::SetUp();
    level_ = engine::World::Get().CreateGameObject("Level")->AddComponent<BallTestLevel>();
}

// The world origin sits at pixel (540, 960), so (1, −1) becomes (732, 768).
glm::vec2 BallTest::Screen(glm::vec2 world) { return world * kPixelsPerUnit + glm::vec2(540.f, 960.f); }
glm::vec2 BallTest::World(glm::vec2 screen) { return (screen - glm::vec2(540.f, 960.f)) / kPixelsPerUnit; }

void BallTest::Touch(engine::TouchPhase phase, glm::vec2 world, int finger) {
    engine::Input::Inject(finger, phase, Screen(world));
}

void BallTest::Drag(glm::vec2 from, glm::vec2 to, int steps, int finger) {
    Touch(engine::TouchPhase::Began, from, finger);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
        // Three steps touch 1/3, 2/3 and the end; zero steps give a press and release without a
        // move.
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
