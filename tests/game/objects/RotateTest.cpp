// The rotator: 100 degrees per second of game time about the vertical axis,
// from the object's own start rotation, slower in slow motion, still at
// time scale 0; the kept angle stays within a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/objects/Rotate.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

struct RateCase {
    const char* name;
    float timeScale;
    int frames;
    float expectedTurn;  // degrees about y
};

class RotateRate : public LevelObjectsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RotateRate, TurnsOnGameTime) {
    const RateCase& c = GetParam();
    engine::GameObject* go = engine::World::Get().CreateGameObject("Spinner");
    go->transform().SetEulerAngles({0.f, 0.f, 30.f});
    auto* rotate = go->AddComponent<Rotate>();
    Frames(1);  // Start takes the authored rotation, the first Update turns
    const float startTurn = rotate->angle.y;
    EXPECT_NEAR(startTurn, 100.f / 60.f, 1e-3f);
    EXPECT_NEAR(rotate->angle.z, 30.f, 1e-3f) << "the authored z turn is kept";

    engine::Time::SetTimeScale(c.timeScale);
    Frames(c.frames);
    EXPECT_NEAR(rotate->angle.y, std::fmod(startTurn + c.expectedTurn, 360.f), 1e-2f);
    const glm::quat expected = engine::Transform::FromEuler(rotate->angle);
    EXPECT_NEAR(std::abs(glm::dot(go->transform().rotation(), expected)), 1.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateRate,
                         ::testing::Values(RateCase{"NormalTime", 1.f, 60, 100.f},
                                           RateCase{"SlowMotion", 0.75f, 60, 75.f}, RateCase{"Paused", 0.f, 60, 0.f},
                                           RateCase{"ManyTurnsStayWithinOne", 1.f, 60 * 20, 2000.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace objects_test
