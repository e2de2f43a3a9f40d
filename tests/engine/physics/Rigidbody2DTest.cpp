// Bodies: frozen axes, kinematic motion, teleports, ignored pairs and the
// fields a scene authors.
#include <nlohmann/json.hpp>

#include "engine/content/Fields.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DSettings.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

// Adds nothing to the fixture; it only gives these cases their own suite name.
class Rigidbody2DTest : public PhysicsTest {};

struct FreezeCase {
    const char* name;
    RigidbodyConstraints2D constraints;
    // Which axes must stay exactly still under `constraints`; the test picks its checks from these
    // two flags.
    bool xHeld, yHeld;
};

class FrozenBody : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenBody, StaysPutAlongFrozenAxesUnderAnImpulse) {
    // Gravity pulls against the upward part of the impulse, so a frozen y has to resist both.
    Physics2D::SetGravity({0.f, -9.81f});
    GameObject* ball = MakeBall("ball", {1.f, 2.f});
    Rigidbody2D& body = Body(ball);
    body.SetConstraints(GetParam().constraints);
    // At unit mass this gives 3 and 4 units/s. Ten steps are 0.2 s, so a free x gains about 0.6
    // and passes the 1.5 checked below, while a free y gains about 0.8 less some 0.2 lost to
    // gravity.
    body.AddForce({3.f, 4.f}, ForceMode2D::Impulse);
    Steps(10);

    const glm::vec2 p = body.position();
    const glm::vec2 v = body.velocity();
    if (GetParam().xHeld) {
        // Exact comparison on purpose: a held axis may not drift even by a rounding error, and its
        // velocity has to read zero as well.
        EXPECT_EQ(p.x, 1.f);
        EXPECT_EQ(v.x, 0.f);
    } else {
        EXPECT_GT(p.x, 1.5f);
    }
    if (GetParam().yHeld) {
        EXPECT_EQ(p.y, 2.f);
        EXPECT_EQ(v.y, 0.f);
    } else {
        EXPECT_GT(p.y, 2.f);
    }
    // The transform follows the body, frozen or not.
    EXPECT_EQ(ball->transform().position().x, p.x);
    EXPECT_EQ(ball->transform().position().y, p.y);
}

INSTANTIATE_TEST_SUITE_P(Axes, FrozenBody,
                         ::testing::Values(FreezeCase{"Both", RigidbodyConstraints2D::FreezePosition, true, true},
                                           FreezeCase{"XOnly", RigidbodyConstraints2D::FreezePositionX, true, false},
                                           FreezeCase{"YOnly", RigidbodyConstraints2D::FreezePositionY, false, true},
                                           FreezeCase{"None", RigidbodyConstraints2D::None, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rigidbody2DTest, FrozenBallIsNotPushedByAnotherBody) {
    GameObject* still = MakeBall("still", {0.f, 0.f});
    Body(still).SetConstraints(RigidbodyConstraints2D::FreezePosition);
    // The centres touch at 0.5 apart, so the hitter covers 1.5 units at 6 units/s and arrives
    // after about 0.25 s, well within the 40 steps.
    MakeBall("hitter", {-2.f, 0.f}, {6.f, 0.f});
    Steps(40);
    EXPECT_EQ(Body(still).position(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(Count("still", "CollisionEnter"), 1);
    // Unfreezing lets it move again.
    Body(still).SetConstraints(RigidbodyConstraints2D::None);
    // Sent only after the constraint is lifted, so the movement checked below comes from this
    // impulse and not from the earlier hit.
    Body(still).AddForce({1.f, 0.f}, ForceMode2D::Impulse);
    Steps(5);
    EXPECT_GT(Body(still).position().x, 0.f);
}

// The mover's front face starts at 0.25 and the ball's near edge at 0.55, so they meet after about
// 0.3 s. After one second the face is at 1.25, which puts a ball still ahead of it at 1.5 or more.
TEST_F(Rigidbody2DTest, KinematicBodyMovesByItsVelocityAndIsNotPushed) {
    GameObject* mover = MakeBodyBox("mover", {0.f, 0.f}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
    Body(mover).SetVelocity({1.f, 0.f});
    GameObject* ball = MakeBall("ball", {0.8f, 0.f});
    Steps(50);  // one second
    EXPECT_NEAR(Body(mover).position().x, 1.f, 1e-4f);
    // Exact equality: the collision may not take any speed from the mover.
    EXPECT_EQ(Body(mover).velocity(), glm::vec2(1.f, 0.f));
    EXPECT_NEAR(mover->transform().position().x, 1.f, 1e-4f);
    // The ball in its way was pushed ahead of it.
    EXPECT_GT(Body(ball).position().x, 1.2f);
    // The kinematic side gets the callback too, and only once, whether the ball stays against the
    // face or flies off ahead.
    EXPECT_EQ(Count("mover", "CollisionEnter"), 1);
}

TEST_F(Rigidbody2DTest, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {2.f, 0.f});
    Steps(5);
    ball->transform().SetPosition({10.f, 5.f, 0.f});
    Steps(1);
    // The new transform position is taken over before the step moves the body, so that same step
    // adds 2 * 0.02 = 0.04 to x.
    EXPECT_NEAR(Body(ball).position().x, 10.f + 2.f * 0.02f, 1e-4f);
    EXPECT_NEAR(Body(ball).position().y, 5.f, 1e-5f);
    EXPECT_EQ(Body(ball).velocity(), glm::vec2(2.f, 0.f));
}

TEST_F(Rigidbody2DTest, TouchingTheTransformWithoutTurningItKeepsTheExactAngle) {
    // A component that rescales the object every frame (the ball's squash)
    // must not nudge the body's angle to the transform's rounded copy of it.
    GameObject* free = MakeBall("free", {-2.f, 0.f});
    GameObject* squashed = MakeBall("squashed", {2.f, 0.f});
    // Both balls get the same spin; the one whose transform is left alone is the reference for the
    // other.
    Body(free).SetAngularVelocity(33.3f);
    Body(squashed).SetAngularVelocity(33.3f);
    for (int i = 0; i < 50; ++i) {
        // Alternates between 1 and 0.999, so from the second pass on the scale really changes
        // before each step.
        squashed->transform().SetLocalScale({1.f - 0.001f * static_cast<float>(i % 2), 1.f, 1.f});
        Steps(1);
    }
    // Compared without tolerance, since even one rounded write-back from the transform would show
    // up here. The transform's own angle is only held to 0.01 degrees below.
    EXPECT_EQ(Body(squashed).rotation(), Body(free).rotation());
    EXPECT_GT(Body(free).rotation(), 30.f);  // a second at 33.3 deg/s, less the default angular drag
    EXPECT_NEAR(squashed->transform().eulerAngles().z, Body(squashed).rotation(), 0.01f);
}

TEST_F(Rigidbody2DTest, SceneGravityLastsWhileItsSettingsLive) {
    GameObject* settings = World::Get().CreateGameObject("settings");
    // The field is written after the component was added, so switching the object off and on is
    // what makes the new value count.
    settings->AddComponent<Physics2DSettings>()->gravity = {0.f, -10.f};
    settings->SetActive(false);
    settings->SetActive(true);  // applied when enabled
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    Steps(50);
    // One second at -10 units/s² from rest gives -10 units/s.
    EXPECT_NEAR(Body(ball).velocity().y, -10.f, 1e-3f);
    Destroy(settings);
    Steps(1);
    // With its settings object destroyed, gravity is back at zero rather than staying at the
    // scene's value.
    EXPECT_EQ(Physics2D::gravity(), glm::vec2(0.f));
}

TEST_F(Rigidbody2DTest, SettingPositionMovesBodyAndTransformAtOnce) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {2.f, 0.f});
    Body(ball).SetPosition({-3.f, 1.f});
    // Checked before any step runs: SetPosition on the body writes the transform itself, unlike a
    // transform write, which the body takes over at the next step.
    EXPECT_EQ(ball->transform().position(), glm::vec3(-3.f, 1.f, 0.f));
    Steps(1);
    EXPECT_NEAR(Body(ball).position().x, -3.f + 0.04f, 1e-5f);
}

TEST_F(Rigidbody2DTest, TeleportedPastAWallItDoesNotHitIt) {
    // A portal moves the ball's object; the body must not sweep the way there.
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {2.f, 0.f});
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Steps(2);
    // The ball is still near x = 0.08 here and the wall spans 1.75 to 2.25. A sweep from there to
    // 4 would cross the wall and record an Enter.
    ball->transform().SetPosition({4.f, 0.f, 0.f});
    Steps(10);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 0);
    EXPECT_GT(Body(ball).position().x, 4.f);
}

TEST_F(Rigidbody2DTest, MovePositionSweepsAKinematicBodyThere) {
    GameObject* mover = MakeBodyBox("mover", {0.f, 0.f}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
    GameObject* ball = MakeBall("ball", {1.f, 0.f});
    // Covering 1.5 units in one 0.02 s step amounts to 75 units/s. The ball at x = 1 lies on the
    // way, so a teleport would leave it without that push.
    Body(mover).MovePosition({1.5f, 0.f});
    Steps(1);
    EXPECT_EQ(Body(mover).position(), glm::vec2(1.5f, 0.f));
    // The speed needed for the sweep does not remain: the body reads as standing still once it has
    // arrived.
    EXPECT_EQ(Body(mover).velocity(), glm::vec2(0.f, 0.f));
    EXPECT_GT(Body(ball).velocity().x, 0.f) << "swept into the ball, so it was pushed";
}

struct IgnoreCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case table may not capture anything. It is
    // called once both objects exist but before the first step.
    void (*ignore)(GameObject& ball, GameObject& wall);
};

class IgnoredPair : public PhysicsTest, public ::testing::WithParamInterface<IgnoreCase> {};

TEST_P(IgnoredPair, NeverTouchesAndPassesThrough) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    GameObject* wall = MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    GetParam().ignore(*ball, *wall);
    // The ball would reach the wall after 1.5 units, about 15 steps. Forty steps carry it 4 units,
    // beyond the wall's far face at 2.25.
    Steps(40);
    // Ball and wall both carry recorders, so this covers callbacks on either side.
    EXPECT_TRUE(Entries().empty());
    EXPECT_NEAR(Body(ball).position().x, 4.f, 1e-3f);
    EXPECT_EQ(Body(ball).velocity(), glm::vec2(5.f, 0.f));
}

INSTANTIATE_TEST_SUITE_P(Ways, IgnoredPair,
                         ::testing::Values(IgnoreCase{"Colliders",
                                                      [](GameObject& b, GameObject& w) {
                                                          Physics2D::IgnoreCollision(Col(&b), Col(&w));
                                                      }},
                                           IgnoreCase{"Layers",
                                                      [](GameObject& b, GameObject& w) {
                                                          // The layers change after the colliders were added,
                                                          // so filtering has to use the current layer and not
                                                          // the one at creation.
                                                          b.layer = 3;
                                                          w.layer = 8;
                                                          // Given as (8, 3) although the ball is on 3 and the
                                                          // wall on 8: the order of the pair must not matter.
                                                          Physics2D::IgnoreLayerCollision(8, 3);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rigidbody2DTest, IgnoringAPairThatTouchesEndsIt) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    GameObject* block = MakeBox("block", {0.5f, 0.f}, {1.f, 1.f});
    // The ball overlaps the block by 0.25. Freezing it keeps it from being pushed out, so the
    // contact can only end through the ignore call.
    Body(ball).SetConstraints(RigidbodyConstraints2D::FreezePosition);
    Steps(3);
    ASSERT_EQ(Count("ball", "CollisionEnter"), 1);
    Physics2D::IgnoreCollision(Col(block), Col(ball));
    Steps(3);
    // Ignoring a touching pair reports a normal Exit, and the overlap that remains must not bring
    // a second Enter.
    EXPECT_EQ(Count("ball", "CollisionExit"), 1);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
}

TEST_F(Rigidbody2DTest, IgnoringCanBeUndone) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    GameObject* wall = MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Physics2D::IgnoreCollision(Col(ball), Col(wall));
    // Asked with the colliders swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(Col(wall), Col(ball)));
    Physics2D::IgnoreCollision(Col(ball), Col(wall), false);
    Steps(40);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
}

TEST_F(Rigidbody2DTest, ColliderAddedBeforeTheBodyRidesIt) {
    // The walls are built collider first, then a kinematic body.
    GameObject* wall = MakeBox("wall", {0.f, 0.f}, {1.f, 1.f});
    // This step lets the box run as a static collider first, so adding the body has to move an
    // existing shape over to it.
    Steps(1);
    auto* body = wall->AddComponent<Rigidbody2D>();
    body->SetIsKinematic(true);
    body->SetVelocity({0.f, 1.f});
    Steps(50);
    EXPECT_EQ(Col(wall).attachedRigidbody(), body);
    // After one second at 1 unit/s the box spans y from 0.5 to 1.5, so it covers the new centre
    // and no longer the old one.
    EXPECT_TRUE(Col(wall).OverlapPoint({0.f, 1.f}));
    EXPECT_FALSE(Col(wall).OverlapPoint({0.f, 0.f}));
}

TEST_F(Rigidbody2DTest, SimulatedOffLeavesTheContactsAndKeepsTheState) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Body(ball).SetSimulated(false);
    // A simulated ball would have travelled 4 units in this time and struck the wall.
    Steps(40);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Body(ball).position(), glm::vec2(0.f, 0.f));
    Body(ball).SetSimulated(true);
    // No new velocity is given here; the ball reaches the wall only because the one set at
    // creation was kept.
    Steps(40);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
}

TEST_F(Rigidbody2DTest, AuthoredMassSetsTheImpulseResponse) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    Body(ball).mass = 2.f;  // a direct field write takes effect at the next step
    Steps(1);
    EXPECT_FLOAT_EQ(Body(ball).effectiveMass(), 2.f);
    // Impulse over mass is 4 / 2 = 2 units/s, and the velocity shows it at once, without a step in
    // between.
    Body(ball).AddForce({4.f, 0.f}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(Body(ball).velocity().x, 2.f);
}

TEST_F(Rigidbody2DTest, SceneFieldsReadByName) {
    const TypeInfo* type = Registry::Get().Find("Rigidbody2D");
    ASSERT_NE(type, nullptr);
    // Not attached to any object, so reading the fields has to work on a bare component.
    Rigidbody2D body;
    LoadContext ctx;
    const json fields = json::parse(R"({"bodyType": "Kinematic", "mass": 3, "linearDrag": 0.5,
        "gravityScale": 0, "freezePositionX": true, "freezeRotation": true, "sleepMode": "NeverSleep",
        "collisionDetection": "Continuous", "simulated": false,
        "sharedMaterial": {"friction": 0.1, "bounciness": 0.8}})");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Looked up by the key a scene would use; a name the type does not register stops the test
        // and prints that key.
        const FieldInfo* f = type->FindField(it.key());
        ASSERT_NE(f, nullptr) << it.key();
        f->read(&body, it.value(), ctx);
    }
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.mass, 3.f);
    // Two separate booleans in the scene end up as bits of one constraints value, so reading the
    // second may not overwrite the first.
    EXPECT_EQ(body.constraints(), RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(body.sleepMode, RigidbodySleepMode2D::NeverSleep);
    EXPECT_EQ(body.collisionDetection, CollisionDetectionMode2D::Continuous);
    EXPECT_FALSE(body.simulated);
    ASSERT_TRUE(body.sharedMaterial);
    EXPECT_FLOAT_EQ(body.sharedMaterial->bounciness, 0.8f);

    // Only checks that the names are registered; no values are read into these colliders.
    for (const char* name : {"BoxCollider2D", "CircleCollider2D", "PolygonCollider2D"}) {
        const TypeInfo* t = Registry::Get().Find(name);
        ASSERT_NE(t, nullptr) << name;
        for (const char* field : {"isTrigger", "offset", "sharedMaterial"})
            EXPECT_NE(t->FindField(field), nullptr) << name << "." << field;
    }
    EXPECT_NE(Registry::Get().Find("BoxCollider2D")->FindField("size"), nullptr);
    EXPECT_NE(Registry::Get().Find("CircleCollider2D")->FindField("radius"), nullptr);
    EXPECT_NE(Registry::Get().Find("PolygonCollider2D")->FindField("points"), nullptr);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {
using namespace engine;

// A fling given while a scene is still being built (before the body exists
// in Box2D) must not be lost.
TEST_F(Rigidbody2DTest, AnImpulseGivenBeforeTheBodyExistsIsAppliedWhenItIsMade) {
    // The ball is made and pushed inside the batch, so the impulse has to be held until EndBatch
    // or later.
    World::Get().BeginBatch();
    GameObject* ball = MakeBall("early", {0.f, 0.f});
    Body(ball).AddForce({2.f, 0.f}, ForceMode2D::Impulse);
    World::Get().EndBatch();
    Steps(5);
    // At unit mass the impulse gives 2 units/s, or 0.2 units over five steps. Both limits are a
    // quarter of that, so they test that the push arrived, not its exact size.
    EXPECT_GT(Body(ball).velocity().x, 0.5f);
    EXPECT_GT(Body(ball).position().x, 0.05f);
}

}  // namespace
}  // namespace physics_test
