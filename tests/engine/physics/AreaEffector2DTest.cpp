// Air fields: a directional push and a pull to the centre, each fixed step,
// only on dynamic bodies inside the field.
#include <numbers>

#include "engine/physics/AreaEffector2D.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

class AreaEffector : public PhysicsTest {
protected:
    // The last argument makes the box a trigger, so bodies pass through the field instead of
    // bouncing off it.
    AreaEffector2D& MakeField(glm::vec2 position, glm::vec2 size) {
        GameObject* go = MakeBox("field", position, size, true);
        return *go->AddComponent<AreaEffector2D>();
    }
};

struct PushCase {
    const char* name;
    float fieldTurn;  // degrees about z
    float forceAngle;
    bool global;
    glm::vec2 direction;
};

// GetParam comes from WithParamInterface because the fixture already derives from Test through
// PhysicsTest; TestWithParam would bring in a second Test base.
class DirectionalPush : public AreaEffector, public ::testing::WithParamInterface<PushCase> {};

TEST_P(DirectionalPush, AcceleratesAlongTheAngle) {
    AreaEffector2D& field = MakeField({0.f, 0.f}, {20.f, 20.f});
    // The turn matters only for a local angle: 90 degrees of turn plus a force angle of 90 gives
    // 180, which points to (-1, 0). With the global angle the push stays at 90, (0, 1).
    field.transform().SetEulerAngles({0.f, 0.f, GetParam().fieldTurn});
    field.forceMagnitude = 2.f;
    field.forceAngle = GetParam().forceAngle;
    field.useGlobalAngle = GetParam().global;
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    Steps(51);  // the first step finds the overlap; then one second of push
    // 2 N on 1 kg for one second.
    const glm::vec2 v = Body(ball).velocity();
    EXPECT_NEAR(v.x, 2.f * GetParam().direction.x, 1e-3f);
    EXPECT_NEAR(v.y, 2.f * GetParam().direction.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, DirectionalPush,
                         ::testing::Values(PushCase{"Right", 0.f, 0.f, false, {1.f, 0.f}},
                                           PushCase{"Up", 0.f, 90.f, false, {0.f, 1.f}},
                                           PushCase{"LocalAngleTurnsWithTheField", 90.f, 90.f, false, {-1.f, 0.f}},
                                           PushCase{"GlobalAngleIgnoresTheTurn", 90.f, 90.f, true, {0.f, 1.f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaEffector, PushStopsWhenTheBodyLeaves) {
    AreaEffector2D& field = MakeField({0.f, 0.f}, {2.f, 2.f});
    field.forceMagnitude = 5.f;
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    // The field ends at x = 1. At 5 N on 1 kg the ball is clear of it in well under the two
    // seconds simulated here, so the speed read next is already final.
    Steps(100);
    const float speed = Body(ball).velocity().x;
    EXPECT_GT(speed, 2.f);
    Steps(20);
    // Exact equality works because no force or drag acts on the ball any more; a single further
    // push would add 0.1.
    EXPECT_FLOAT_EQ(Body(ball).velocity().x, speed) << "outside the field nothing pushes";
    EXPECT_GT(Body(ball).position().x, 3.f);
}

TEST_F(AreaEffector, NegativePointForcePullsToTheCentre) {
    GameObject* go = World::Get().CreateGameObject("hole");
    go->transform().SetPosition({5.f, 5.f, 0.f});
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->radius = 3.f;
    circle->isTrigger = true;
    auto* field = go->AddComponent<AreaEffector2D>();
    field->mode = EffectorMode2D::Point;
    field->forceMagnitude = -4.f;
    GameObject* east = MakeBall("east", {7.f, 5.f});
    GameObject* north = MakeBall("north", {5.f, 6.5f});
    // Four units from the centre, beyond the radius of 3, so this ball must stay exactly at rest.
    GameObject* away = MakeBall("away", {9.f, 5.f});
    // One step to find the overlap and ten of pull: 4 N on 1 kg for 0.2 s gives about 0.8 towards
    // the centre, comfortably past the 0.5 checked.
    Steps(11);
    EXPECT_LT(Body(east).velocity().x, -0.5f);
    EXPECT_NEAR(Body(east).velocity().y, 0.f, 1e-4f);
    EXPECT_LT(Body(north).velocity().y, -0.5f);
    EXPECT_EQ(Body(away).velocity(), glm::vec2(0.f, 0.f));
    // Positive pushes out instead.
    field->forceMagnitude = 4.f;
    // The ball is still moving inwards, so it is stopped first; otherwise the old speed could hide
    // the outward push.
    Body(east).SetVelocity({0.f, 0.f});
    Steps(5);
    EXPECT_GT(Body(east).velocity().x, 0.f);
}

TEST_F(AreaEffector, InverseModesWeakenWithDistance) {
    // ForceAt works from the effector's own fields and the two points, so this one needs no game
    // object, collider or step.
    AreaEffector2D effector;
    effector.mode = EffectorMode2D::Point;
    effector.forceMagnitude = -8.f;
    effector.forceMode = EffectorForceMode2D::InverseSquared;
    // Inverse squared divides by the distance twice: 8 / 2² = 2 and 8 / 4² = 0.5. The linear mode
    // divides once, 8 / 4 = 2. The sign of the magnitude keeps the pull towards the first point.
    EXPECT_NEAR(effector.ForceAt({0, 0}, {2, 0}).x, -2.f, 1e-5f);
    EXPECT_NEAR(effector.ForceAt({0, 0}, {4, 0}).x, -0.5f, 1e-5f);
    effector.forceMode = EffectorForceMode2D::InverseLinear;
    EXPECT_NEAR(effector.ForceAt({0, 0}, {0, 4}).y, -2.f, 1e-5f);
    // Here the distance is zero, so normalising or dividing by it would give NaN or infinity,
    // which would then spread into the body's velocity.
    EXPECT_EQ(effector.ForceAt({1, 1}, {1, 1}), glm::vec2(0.f)) << "no direction at the very centre";
}

TEST_F(AreaEffector, DragSlowsBodiesInsideOnly) {
    AreaEffector2D& field = MakeField({0.f, 0.f}, {40.f, 40.f});
    field.drag = 2.f;
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {4.f, 0.f});
    Steps(51);
    // dv/dt = -2 v for one second: about 4 / e².
    EXPECT_NEAR(Body(ball).velocity().x, 4.f * std::exp(-2.f), 0.05f);
}

TEST_F(AreaEffector, LeavesKinematicAndMaskedBodiesAlone) {
    AreaEffector2D& field = MakeField({0.f, 0.f}, {10.f, 10.f});
    field.forceMagnitude = 3.f;
    // Every layer except 5. The masked ball gets its layer before the first step, so it is never
    // pushed as a member of another layer.
    field.colliderMask = ~(1 << 5);
    GameObject* masked = MakeBall("masked", {0.f, 0.f});
    masked->layer = 5;
    GameObject* kinematic = MakeBodyBox("kin", {2.f, 2.f}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
    // The control: without a body that does move, the two zero checks would also pass with a field
    // that does nothing.
    GameObject* pushed = MakeBall("pushed", {-2.f, -2.f});
    Steps(20);
    EXPECT_EQ(Body(masked).velocity(), glm::vec2(0.f));
    EXPECT_EQ(Body(kinematic).velocity(), glm::vec2(0.f));
    EXPECT_GT(Body(pushed).velocity().x, 0.f);
}

}  // namespace
}  // namespace physics_test
