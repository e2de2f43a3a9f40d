#include "game/level/LevelController.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/replay/Replay.h"
#include "game/core/BackgroundInfo.h"
#include "game/core/GameController.h"
#include "game/level/LevelBasicSettings.h"
#include "game/objects/WallRectangle.h"

// As a friend of LevelController this struct may name the protected BackgroundInfo_, and it passes
// the member pointer on to the registration below.
struct LevelControllerFields {
    static constexpr auto background = &LevelController::BackgroundInfo_;
};

// The concrete controller registers under its own name and takes these
// fields over with Base<LevelController>().
namespace {
// Replays played on another screen size map their presses through the area
// the levels are laid out in.
const bool kDesignedAspectNamed = (engine::Replay::SetDesignedAspect(LevelController::EXPECTED_RATIO), true);
}  // namespace

// The concrete controller registers under its own name and takes these
// fields over with Base<LevelController>().
ZARNEL_REGISTER(LevelController, "LevelController") {
    b.Field("pack", &LevelController::pack)
        .Field("levelNumber", &LevelController::levelNumber)
        .Field("sceneToLoad", &LevelController::sceneToLoad)
        .Field("levelSettings", &LevelController::levelSettings)
        .Field("colorUpdateTime", &LevelController::colorUpdateTime)
        .Field("BackgroundInfo", LevelControllerFields::background);
}

// Only red, green and blue are scaled, and the effect colour's own alpha is ignored: a channel of
// 0.5 at brightness 0.8 gives 0.4, with alpha 1.
engine::Color LevelController::GetColor() const {
    if (!BackgroundInfo_ || !levelSettings) {
        engine::Log::Error("Error: Level controller has no background info or level settings.");
        return engine::Color::White();
    }
    const engine::Color& c = BackgroundInfo_->effectColor;
    const float br = levelSettings->colorBrightness;
    return {c.r * br, c.g * br, c.b * br, 1.f};
}

// The flag is not a counter, so a single ResumeLevel ends the pause however often this was called.
void LevelController::PauseLevel() {
    levelPaused = true;
    GameController::StopTimeScales();
}

void LevelController::ResumeLevel() {
    levelPaused = false;
    GameController::ResetTimeScales();
}

const LevelBasicSettings& LevelController::wallSettings() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const LevelBasicSettings defaults;
    return levelSettings ? *levelSettings : defaults;
}

// With either tagW or the settings' tagWall off, the wall keeps its collider and body but gets no
// WallRectangle, so it blocks without being deadly.
engine::GameObject* LevelController::createWallObject(bool addRend, bool tagW) {
    const LevelBasicSettings& settings = wallSettings();
    engine::GameObject* wall = engine::World::Get().CreateGameObject("Wall");
    if (addRend) wall->AddComponent<engine::SpriteRenderer>()->sprite = settings.wallSprite;
    wall->AddComponent<engine::BoxCollider2D>();
    // Kinematic, so gravity and collisions do not move the wall.
    wall->AddComponent<engine::Rigidbody2D>()->SetIsKinematic(true);
    // Its Awake runs here and colours the renderer added above.
    if (tagW && settings.tagWall) wall->AddComponent<WallRectangle>();
    return wall;
}

namespace {

const char* WallName(Side side) {
    switch (side) {
        case Side::LEFT:
            return "Wall Left";
        case Side::RIGHT:
            return "Wall Right";
        case Side::UP:
            return "Wall Up";
        case Side::DOWN:
            return "Wall Down";
    }
    return "Wall";
}

}  // namespace

engine::GameObject* LevelController::createWall(Side side, bool addRend, bool tagW) {
    engine::GameObject* wall = createWallObject(addRend, tagW);
    wall->name = WallName(side);
    PlaceWall(*wall, side);
    return wall;
}

glm::vec2 LevelController::DesignedSize(float aspect, int screenWidth, int screenHeight) {
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    // Wider than the design: the whole height; taller: the whole width.
    if (aspect > EXPECTED_RATIO) return {width * EXPECTED_RATIO / aspect, height};
    if (aspect > 0.f && aspect < EXPECTED_RATIO) return {width, height * aspect / EXPECTED_RATIO};
    return {width, height};
}

void LevelController::PlaceWall(engine::GameObject& wall, Side side) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::Error("Error: No Main Camera found, the level's walls cannot be placed.");
        return;
    }
    const LevelBasicSettings& settings = wallSettings();
    const int W = engine::Screen::width();
    const int H = engine::Screen::height();
    const float w = settings.wallWidth;
    // The walls bound the designed 9:16 area, centred on the screen: on a
    // wider screen the side walls stand in from the edges, on a taller one
    // the top and bottom walls; on a 9:16 screen they lie on its edges.
    const glm::vec2 area = DesignedSize(cam->aspect(), W, H);
    // World point of a screen point, and a screen size as a world size.
    auto P = [cam](float x, float y) {
        const glm::vec3 p = cam->ScreenToWorldPoint({x, y, 0.f});
        return glm::vec3(p.x, p.y, 0.f);
    };
    const glm::vec3 origin = P(0.f, 0.f);
    auto D = [&](float x, float y) { return P(x, y) - origin; };
    const float halfW = static_cast<float>(W / 2);
    const float halfH = static_cast<float>(H / 2);
    const float left = halfW - 0.5f * area.x, right = halfW + 0.5f * area.x;
    const float bottom = halfH - 0.5f * area.y, top = halfH + 0.5f * area.y;

    glm::vec3 scale{1.f}, position{0.f};
    float turn = settings.wallRotation;
    switch (side) {
        case Side::LEFT:
            scale = D(area.y, w);
            position = P(left, halfH);
            turn += 90.f;
            break;
        case Side::RIGHT:
            scale = D(area.y, w);
            position = P(right, halfH);
            turn -= 90.f;
            break;
        case Side::UP:
            scale = D(area.x, w);
            position = P(halfW, top);
            break;
        case Side::DOWN:
            scale = D(area.x, w);
            position = P(halfW, bottom);
            turn += 180.f;
            break;
    }
    engine::Transform& t = wall.transform();
    // A wall already parented keeps its world place and size.
    if (engine::Transform* parent = t.parent()) {
        const glm::vec3 ps = parent->lossyScale();
        t.SetPosition(position);
        t.SetLocalScale({scale.x / ps.x, scale.y / ps.y, scale.z});
        t.SetEulerAngles({0.f, 0.f, turn});
        return;
    }
    t.SetLocalScale(scale);
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles({0.f, 0.f, turn});
}
