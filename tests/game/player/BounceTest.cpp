// The bounce re-launch and the ball's death: a fixed speed along the velocity
// the contact left, a death for a contact that leaves the ball too slow, and
// the revive that puts the ball back at its start, still, in the same frame.
#include <functional>
#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/player/BallFixture.h"

namespace ball_test {
namespace {

constexpr float kBounceSpeed = 5.f * 1.2f / 0.625f;  // shootSpeed × colMultiplier over the mass, units/s

class Bounce : public BallTest {};

// Real contacts with a ceiling, hit at a slant, under both aim options.
class CeilingBounce : public Bounce, public ::testing::WithParamInterface<bool> {};

TEST_P(CeilingBounce, LeavesAtTheFixedSpeedAlongTheMirrorAndBouncesOnce) {
    Ball b = SpawnBall();
    gc_->inverseAim = GetParam();
    Box("ceiling", {0.f, 3.f}, {6.f, 0.4f});
    b.body->SetVelocity({2.f, 6.f});
    bool seen = false;
    for (int frame = 0; frame < 60 && !seen; ++frame) {
        Frames(1);
        seen = gc_->GetNumOfBounces() == 1;
    }
    ASSERT_TRUE(seen);
    const glm::vec2 v = b.body->velocity();
    EXPECT_NEAR(glm::length(v), kBounceSpeed, 0.2f) << "at most a frame of drag off the re-launch";
    EXPECT_GT(v.x, 0.f) << "the slant is kept";
    EXPECT_LT(v.y, 0.f) << "away from the ceiling";
    EXPECT_NEAR(v.x / v.y, -2.f / 6.f, 1e-3f) << "along the mirror of the approach";
    Seconds(1.f);
    EXPECT_EQ(gc_->GetNumOfBounces(), 1) << "one contact, one bounce: the ball is not driven back into the shape";
    EXPECT_LT(b.position().y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(AimOptions, CeilingBounce, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "InverseAim" : "DirectAim"); });

TEST_F(Bounce, ReLaunchTakesTheContactVelocityNotTheLiveOne) {
    Ball b = SpawnBall();
    // An earlier callback of the same step has already re-launched the ball.
    b.body->SetVelocity({0.f, -50.f});
    b.movement->ShootBody(1.2f, {3.f, 4.f});
    const glm::vec2 v = b.body->velocity();
    EXPECT_NEAR(v.x, kBounceSpeed * 0.6f, 1e-3f);
    EXPECT_NEAR(v.y, kBounceSpeed * 0.8f, 1e-3f);
    EXPECT_EQ(gc_->GetNumOfBounces(), 1);
}

TEST_F(Bounce, AHeldBallIsNotReLaunchedAndCountsNothing) {
    Ball b = SpawnBall();
    int raised = 0;
    b.movement->onBounce.AddListener([&raised] { ++raised; });
    b.circle->BlockMovement(false);
    b.body->SetVelocity({1.f, 0.f});
    b.movement->ShootBody(1.2f, {-1.f, 0.f});
    EXPECT_EQ(b.body->velocity(), glm::vec2(1.f, 0.f));
    EXPECT_EQ(gc_->GetNumOfBounces(), 0);
    EXPECT_EQ(raised, 0) << "no bounce event for a bounce not counted";
    EXPECT_EQ(b.circle->numDeaths(), 0);
}

TEST_F(Bounce, AContactThatLeavesTheBallTooSlowKillsIt) {
    Ball b = SpawnBall({0.f, -2.f});
    b.body->linearDrag = 0.f;
    Box("block", {0.f, -1.f}, {2.f, 0.4f});
    // Creeping in: too slow for restitution, so the contact stops the ball dead.
    b.body->SetVelocity({0.f, 0.6f});
    int raised = 0;
    b.movement->onBounce.AddListener([&raised] { ++raised; });
    for (int frame = 0; frame < 120 && b.circle->numDeaths() == 0; ++frame) Frames(1);
    EXPECT_EQ(b.circle->numDeaths(), 1);
    EXPECT_EQ(gc_->GetNumOfBounces(), 1) << "the slow contact was a bounce first";
    EXPECT_EQ(raised, 1) << "the ball's bounce event goes with the counted bounce, the killing one too";
    EXPECT_NEAR(glm::distance(b.where(), glm::vec2(0.f, -2.f)), 0.f, 1e-5f) << "back at its start";
}

// Death and revival within one frame. Without a start effect the revive
// frees the ball inside the death itself; the re-launch of the contact that
// killed it must not fling the revived ball.
class DeathAndRevive : public Bounce, public ::testing::WithParamInterface<bool> {};

TEST_P(DeathAndRevive, BallIsBackAtItsStartStillAndWithFullMovesInTheSameFrame) {
    const bool withStartEffect = GetParam();
    Settings().maxMoves = 3;
    Ball b = SpawnBall({0.5f, -1.f});
    if (!withStartEffect) b.circle->effMan = nullptr;
    Drag({0.5f, -1.f}, {0.5f, -2.f});  // flung upwards
    ASSERT_EQ(b.movement->currentMoves, 2);
    ASSERT_FALSE(b.movement->firstAim);

    b.body->SetPosition({1.5f, 2.f});
    b.body->SetVelocity({0.f, 0.05f});
    b.movement->ShootBody(1.2f, b.body->velocity());  // a contact that left it crawling

    EXPECT_EQ(b.circle->numDeaths(), 1);
    EXPECT_EQ(gc_->GetNumOfDeaths(), 1);
    EXPECT_NEAR(glm::distance(b.where(), glm::vec2(0.5f, -1.f)), 0.f, 1e-5f);
    EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 0.f)) << "the re-launch of the killing contact is discarded";
    EXPECT_TRUE(b.circle->rend->enabled());
    EXPECT_EQ(b.movement->currentMoves, 3);
    EXPECT_TRUE(b.movement->firstAim);
    EXPECT_EQ(b.circle->trail->gameObject().activeSelf(), !withStartEffect) << "the trail comes back with the release";
    EXPECT_EQ(b.circle->isDead(), withStartEffect) << "held only while its start effect plays";

    Seconds(0.5f);  // longer than the ball's start effect
    EXPECT_FALSE(b.circle->isDead());
    EXPECT_TRUE(b.movement->canMove);
    EXPECT_TRUE(b.circle->trail->gameObject().activeSelf());
    for (int i = 0; i < b.circle->trail->positionCount(); ++i) {
        const glm::vec3 p = b.circle->trail->GetPosition(i);
        EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.y), glm::vec2(0.5f, -1.f)), 0.f, 1e-4f)
            << "no streak from where the ball died";
    }
    EXPECT_NEAR(glm::distance(b.position(), glm::vec2(0.5f, -1.f)), 0.f, 1e-5f) << "and it stayed there";
    EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(b.object->transform().localScale().y, 0.5f) << "the start effect played to its end";
}

INSTANTIATE_TEST_SUITE_P(StartEffect, DeathAndRevive, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "WithStartEffect" : "WithoutOne"); });

// Runs `contacts` once, from inside the next fixed step (where the physics
// world delivers contacts).
class OneStep final : public engine::Component {
    ZARNEL_COMPONENT(OneStep)
public:
    std::function<void()> contacts;
    void FixedUpdate() override {
        if (contacts) std::exchange(contacts, nullptr)();
    }
};
ZARNEL_REGISTER(OneStep, "BallTestOneStep") {}

TEST_F(Bounce, TheStepThatKilledTheBallReLaunchesNothingAfterwards) {
    Ball b = SpawnBall({0.5f, -1.f});
    b.circle->effMan = nullptr;  // the revive frees the ball inside the death
    engine::GameObject* wall = Box("wall", {0.f, -3.f}, {4.f, 0.4f}, "Wall");
    engine::GameObject* plain = Box("plain", {1.f, -3.f}, {4.f, 0.4f});
    auto contactWith = [&](engine::GameObject& other) {
        engine::Collision2D c;
        c.otherCollider = other.GetComponent<engine::Collider2D>();
        c.contactCount = 1;
        c.contacts[0].point = {0.5f, -2.75f};
        c.velocity = {0.f, 3.f};
        return c;
    };
    auto* step = engine::World::Get().CreateGameObject("step")->AddComponent<OneStep>();
    step->contacts = [&] {
        b.collisions->OnCollisionEnter2D(contactWith(*wall));
        ASSERT_TRUE(b.movement->canMove) << "revived and freed at once";
        b.collisions->OnCollisionEnter2D(contactWith(*plain));
    };
    for (int i = 0; i < 3 && step->contacts; ++i) Frames(1);  // not every 1/60 s frame has a 0.02 s step
    EXPECT_EQ(b.circle->numDeaths(), 1);
    EXPECT_EQ(gc_->GetNumOfBounces(), 0);
    EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 0.f));
    Frames(5);
    EXPECT_NEAR(glm::distance(b.position(), glm::vec2(0.5f, -1.f)), 0.f, 1e-5f);
    // The next step's contacts are the revived ball's own again.
    b.movement->ShootBody(1.2f, {0.f, 3.f});
    EXPECT_NEAR(glm::length(b.body->velocity()), kBounceSpeed, 1e-3f);
}

TEST_F(Bounce, DeathEndsSlowMotionAndRaisesTheLevelsEvent) {
    Ball b = SpawnBall();
    int died = 0;
    level_->playerDied.AddListener([&died] { ++died; });
    GameController::SetTime(0.75f);
    GameController::SetFixedTime(0.015f);
    b.circle->Die();
    EXPECT_EQ(died, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace ball_test
