// The four boundary walls the level builds before its first frame: where
// they sit on screens of the designed shape, narrower and wider, and what
// the level settings make of them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectManagerLevel.h"
#include "game/level/LevelBasicSettings.h"
#include "game/objects/WallRectangle.h"
#include "tests/game/level/LevelTestSession.h"

namespace level_test {
namespace {

const std::array<const char*, 4> kWallNames = {"Wall Left", "Wall Right", "Wall Up", "Wall Down"};

engine::GameObject* Wall(int side) { return engine::World::Get().Find(kWallNames[static_cast<std::size_t>(side)]); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

float TurnOf(const engine::GameObject& wall) {
    // Degrees about z in (-180, 180].
    float z = std::fmod(wall.transform().eulerAngles().z, 360.f);
    if (z > 180.f) z -= 360.f;
    if (z <= -180.f) z += 360.f;
    return z;
}

class LevelWallsTest : public LevelSessionTest {
protected:
    // Opens the test level, gives it `settings` before its first frame and runs that frame.
    void Build(const LevelBasicSettings& settings, int width = 1080, int height = 1920) {
        Open(kLevel, width, height);
        Level()->levelSettings = std::make_shared<LevelBasicSettings>(settings);
        Step();
    }
};

// The camera is authored at half height 5 and fitted by its CameraResizer.
// Scales are world sizes, all walls 5 px thick. The walls bound the designed
// 9:16 area, 5.625 × 10 world units around the camera, on every screen: on
// a wider one the side walls stand in from its edges (0.5625 × H pixels
// apart), on a taller one (whose camera grows to keep the width) the top and
// bottom walls do, so every level is the same puzzle on every screen.
struct WallCase {
    const char* name;
    int width, height;
    float cameraSize;  // the fitted half height
    float thickness;   // 5 px in world units
};
const WallCase kWallCases[] = {
    // 9:16, 192 px per unit: exactly on the edges.
    {"9:16", 1080, 1920, 5.f, 5.f / 192.f},
    // 9:19.5: the camera grows to keep the width; 1.09375 units above and below the area.
    {"9:19.5", 1080, 2340, 6.09375f, 5.f / 192.f},
    // 3:4, 204.8 px per unit: 1152 px apart, 192 px in from each edge.
    {"3:4", 1536, 2048, 5.f, 5.f / 204.8f},
    // 16:10 landscape, 80 px per unit: 450 px apart in the middle of 1280.
    {"16:10", 1280, 800, 5.f, 5.f / 80.f},
    // 1:1, 100 px per unit.
    {"1:1", 1000, 1000, 5.f, 5.f / 100.f},
};

void ExpectWallsOnTheDesignedArea(const WallCase& c) {
    constexpr float kHalfWidth = 2.8125f, kWidth = 5.625f, kHalfHeight = 5.f, kHeight = 10.f;
    const glm::vec3 positions[] = {
        {-kHalfWidth, 0.f, 0.f}, {kHalfWidth, 0.f, 0.f}, {0.f, kHalfHeight, 0.f}, {0.f, -kHalfHeight, 0.f}};
    const glm::vec3 scales[] = {{kHeight, c.thickness, 0.f},
                                {kHeight, c.thickness, 0.f},
                                {kWidth, c.thickness, 0.f},
                                {kWidth, c.thickness, 0.f}};
    const float turns[] = {90.f, -90.f, 0.f, 180.f};
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(kWallNames[static_cast<std::size_t>(side)]);
        engine::GameObject* wall = Wall(side);
        ASSERT_NE(wall, nullptr);
        ExpectNear(wall->transform().position(), positions[side], "position");
        ExpectNear(wall->transform().lossyScale(), scales[side], "scale");
        EXPECT_NEAR(TurnOf(*wall), turns[side], 1e-3f);
    }
}

TEST_F(LevelWallsTest, WallsStandOnTheEdgesOfTheDesignedArea) {
    for (const WallCase& c : kWallCases) {
        SCOPED_TRACE(c.name);
        Build(LevelBasicSettings{}, c.width, c.height);
        ExpectWallsOnTheDesignedArea(c);
        EXPECT_NEAR(engine::Camera::main()->orthographicSize, c.cameraSize, 1e-4f);
    }
}

// A window resized during play: the camera refits and the walls move in the
// frame that sees the new size, from the designed shape to each other shape.
TEST_F(LevelWallsTest, WallsAndCameraFollowAResizeInTheSameFrame) {
    for (const WallCase& c : kWallCases) {
        SCOPED_TRACE(c.name);
        Build(LevelBasicSettings{}, 1080, 1920);
        Step(5);
        runner_->session().SetScreenSize(c.width, c.height);
        Step();
        ExpectWallsOnTheDesignedArea(c);
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_NEAR(cam->orthographicSize, c.cameraSize, 1e-4f);
        EXPECT_NEAR(cam->ViewHalfExtents().y, c.cameraSize, 1e-4f);
    }
}

TEST_F(LevelWallsTest, WallRotationTurnsEveryWallFromItsSidesTurn) {
    LevelBasicSettings s;
    s.wallRotation = 10.f;
    Build(s);
    const float turns[] = {100.f, -80.f, 10.f, -170.f};
    for (int side = 0; side < 4; ++side) EXPECT_NEAR(TurnOf(*Wall(side)), turns[side], 1e-3f) << kWallNames[side];
}

TEST_F(LevelWallsTest, SettingsDecideWhichWallsAreDrawnDeadlyAndAnimated) {
    struct Case {
        const char* name;
        void (*configure)(LevelBasicSettings&);
        std::array<bool, 4> drawn, deadly, effects;
    };
    const Case cases[] = {
        {"defaults", [](LevelBasicSettings&) {}, {}, {true, true, true, true}, {}},
        {"left shown without visibleWalls",
         [](LevelBasicSettings& s) { s.visibleLeft = true; },
         {},
         {true, true, true, true},
         {true, false, false, false}},
        {"visibleWalls and the top shown",
         [](LevelBasicSettings& s) {
             s.visibleWalls = true;
             s.visibleUp = true;
         },
         {false, false, true, false},
         {true, true, true, true},
         {false, false, true, false}},
        {"visibleWalls alone draws nothing",
         [](LevelBasicSettings& s) { s.visibleWalls = true; },
         {},
         {true, true, true, true},
         {}},
        {"tagWall off", [](LevelBasicSettings& s) { s.tagWall = false; }, {}, {}, {}},
        {"bottom untagged", [](LevelBasicSettings& s) { s.tagDown = false; }, {}, {true, true, true, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelBasicSettings s;
        c.configure(s);
        Build(s);
        for (std::size_t side = 0; side < 4; ++side) {
            SCOPED_TRACE(kWallNames[side]);
            engine::GameObject* wall = Wall(static_cast<int>(side));
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->transform().parent(), &Level()->transform());
            EXPECT_EQ(wall->GetComponent<engine::SpriteRenderer>() != nullptr, c.drawn[side]);
            EXPECT_EQ(wall->GetComponent<WallRectangle>() != nullptr, c.deadly[side]);
            EXPECT_EQ(wall->tag, c.deadly[side] ? "Wall" : "Untagged");
            EXPECT_EQ(wall->layer, c.deadly[side] ? 8 : 0);
            EXPECT_EQ(wall->GetComponent<EffectManagerLevel>() != nullptr, c.effects[side]);
            ASSERT_NE(wall->GetComponent<engine::BoxCollider2D>(), nullptr);
            auto* body = wall->GetComponent<engine::Rigidbody2D>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic());
        }
    }
}

// Each shown wall gets copies of the settings' effects of its own (its
// manager writes the wall's place into them), and the level's start waits
// for the longest of them.
TEST_F(LevelWallsTest, ShownWallsTakeCopiesOfTheWallEffectsAndTheStartWaitsForThem) {
    LevelBasicSettings s;
    s.visibleLeft = s.visibleRight = true;
    EffectPropertiesBase grow;
    grow.effect = Effect::RESIZE;
    grow.effectTime = 0.5f;
    grow.startScale = {0.f, 0.f};
    s.wallStartEffects.push_back(grow);
    EffectPropertiesBase shrink = grow;
    shrink.effectTime = 0.25f;
    s.wallEndEffects.push_back(shrink);
    Open(kLevel);
    Level()->levelSettings = std::make_shared<LevelBasicSettings>(s);
    double finished = -1;
    Level()->finishedLoad.AddListener([&] { finished = engine::Time::time(); });
    const double opened = engine::Time::time();
    Step();

    auto* left = Wall(0)->GetComponent<EffectManagerLevel>();
    auto* right = Wall(1)->GetComponent<EffectManagerLevel>();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(Wall(2)->GetComponent<EffectManager>(), nullptr);
    ASSERT_EQ(left->startEffects.size(), 1u);
    ASSERT_EQ(left->endEffects.size(), 1u);
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 0.5f);
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 0.25f);

    ASSERT_TRUE(StepUntil([&] { return finished >= 0; }));
    EXPECT_GE(finished - opened, 0.5 - 1e-6);
    EXPECT_LE(finished - opened, 0.5 + 2.0 / 60.0 + 1e-6);
    // Each manager wrote its own wall's place into its own copy.
    EXPECT_NEAR(left->startEffects[0].endPosition.x, -2.8125f, 1e-4f);
    EXPECT_NEAR(right->startEffects[0].endPosition.x, 2.8125f, 1e-4f);
    EXPECT_NEAR(left->startEffects[0].endScale.x, 10.f, 1e-4f);
    EXPECT_EQ(Level()->levelSettings->wallStartEffects[0].endPosition, glm::vec2(0.f, 0.f)) << "the settings untouched";
    Step(5);
    EXPECT_NEAR(Wall(0)->transform().localScale().x, 10.f, 1e-3f) << "grown back to its place";
}

}  // namespace
}  // namespace level_test
