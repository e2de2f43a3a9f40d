// Portals: a body entering one portal is carried to its partner (x offset
// from the centre kept, the partner's height, velocity unchanged) and does
// not bounce back; a later entry into the partner goes back; a journey
// called off by the ball's death, or one that lands outside a partner of
// another size, leaves no mark that would swallow the next entry.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/objects/PortalController.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

class PortalTest : public LevelObjectsTest {
protected:
    struct Pair {
        PortalController* a;
        PortalController* b;
    };

    // Two trigger portals, linked before they wake as a loaded scene has them.
    static Pair MakePair(glm::vec2 posA, glm::vec2 sizeA, glm::vec2 posB, glm::vec2 sizeB,
                         const std::function<void(PortalController&)>& configureA = {}) {
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        PortalController* a = MakePortal("PortalA", posA, sizeA);
        PortalController* b = MakePortal("PortalB", posB, sizeB);
        a->connectedPortal = b;
        b->connectedPortal = a;
        if (configureA) configureA(*a);
        world.EndBatch();
        return {a, b};
    }
    static PortalController* MakePortal(const char* name, glm::vec2 pos, glm::vec2 size) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->transform().SetPosition({pos, 0.f});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->size = size;
        box->isTrigger = true;
        return go->AddComponent<PortalController>();
    }
    // Frames until the object's x jumps by more than a unit (a teleport); false after `limit` frames.
    static bool RunUntilJump(engine::GameObject* go, int limit = 120) {
        const float x = go->transform().position().x;
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (std::abs(go->transform().position().x - x) > 1.f) return true;
        }
        return false;
    }
    static glm::vec2 Pos(engine::GameObject* go) { return glm::vec2(go->transform().position()); }
};

// A at (-1, 2), B at (1.5, -2), both 1.4 × 0.4; the ball 0.3 right of A's centre, rising.
constexpr glm::vec2 kA{-1.f, 2.f}, kB{1.5f, -2.f}, kSize{1.4f, 0.4f};

TEST_F(PortalTest, CarriesTheBallKeepingItsOffsetAndVelocityAndDoesNotBounceBack) {
    Pair p = MakePair(kA, kSize, kB, kSize);
    engine::GameObject* ball = MakeBall({kA.x + 0.3f, 0.8f}, {0.f, 3.f});
    auto* stand = ball->GetComponent<TestBall>();

    // The entry: the trail stops at once, the partner waits for the arrival.
    for (int i = 0; i < 120 && stand->emissionStops == 0; ++i) Frames(1);
    ASSERT_EQ(stand->emissionStops, 1) << "the ball never entered portal A";
    EXPECT_FALSE(stand->trailEmitting);
    EXPECT_TRUE(p.b->recievingObject);
    EXPECT_NEAR(Pos(ball).x, kA.x + 0.3f, 1e-4f) << "the jump waits one frame";

    ASSERT_TRUE(RunUntilJump(ball, 2));
    EXPECT_NEAR(Pos(ball).x, kB.x + 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Pos(ball).y, kB.y);
    EXPECT_NEAR(Body(ball).velocity().x, 0.f, 1e-5f);
    EXPECT_NEAR(Body(ball).velocity().y, 3.f, 1e-5f);
    EXPECT_FALSE(stand->trailEmitting) << "no trail segment across the jump";
    EXPECT_EQ(engine::Log::Count("Teleported Object"), 1u);

    Frames(1);
    EXPECT_TRUE(stand->trailEmitting);

    // It rises out of B and on: the arrival was swallowed, nothing sends it back.
    Frames(60);
    EXPECT_NEAR(Pos(ball).x, kB.x + 0.3f, 1e-4f);
    EXPECT_GT(Pos(ball).y, kB.y + 0.6f);
    EXPECT_FALSE(p.b->recievingObject);
    EXPECT_FALSE(p.a->recievingObject);
    EXPECT_EQ(engine::Log::Count("Teleported Object"), 1u);
    EXPECT_EQ(stand->emissionStops, 1);
    EXPECT_EQ(stand->emissionStarts, 1);
}

TEST_F(PortalTest, ALaterEntryIntoThePartnerGoesBack) {
    MakePair(kA, kSize, kB, kSize);
    engine::GameObject* ball = MakeBall({kA.x + 0.3f, 0.8f}, {0.f, 3.f});
    ASSERT_TRUE(RunUntilJump(ball));
    Frames(40);  // out of B above it
    ASSERT_GT(Pos(ball).y, kB.y + 0.6f);

    Body(ball).SetVelocity({0.f, -3.f});
    ASSERT_TRUE(RunUntilJump(ball));
    EXPECT_NEAR(Pos(ball).x, kA.x + 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Pos(ball).y, kA.y);
    EXPECT_NEAR(Body(ball).velocity().y, -3.f, 1e-5f);
}

TEST_F(PortalTest, CarriesAnyBodyWhateverItsTag) {
    MakePair(kA, kSize, kB, kSize);
    engine::GameObject* crate = MakeBall({kA.x - 0.2f, 0.8f}, {0.f, 3.f}, true);
    ASSERT_TRUE(RunUntilJump(crate));
    EXPECT_NEAR(Pos(crate).x, kB.x - 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(Pos(crate).y, kB.y);
}

TEST_F(PortalTest, DeathDuringTheJumpCallsTheJourneyOff) {
    Pair p = MakePair(kA, kSize, kB, kSize);
    engine::GameObject* ball = MakeBall({kA.x + 0.3f, 0.8f}, {0.f, 3.f});
    auto* stand = ball->GetComponent<TestBall>();
    for (int i = 0; i < 120 && stand->emissionStops == 0; ++i) Frames(1);
    ASSERT_EQ(stand->emissionStops, 1);

    level->PlayerDied();  // raises playerDied, as the ball's death does
    EXPECT_FALSE(p.b->recievingObject) << "a mark left behind would swallow the next real entry";
    EXPECT_TRUE(stand->trailEmitting) << "the trail would stay dark for the rest of the level";
    EXPECT_FALSE(p.a->transportRoutine.IsRunning());
    Frames(10);
    EXPECT_NEAR(Pos(ball).x, kA.x + 0.3f, 1e-4f) << "the stopped jump must not happen later";

    // The next entry into B is a journey of its own.
    ball->transform().SetPosition({kB.x + 0.3f, kB.y - 1.2f, 0.f});
    Body(ball).SetVelocity({0.f, 3.f});
    ASSERT_TRUE(RunUntilJump(ball));
    EXPECT_NEAR(Pos(ball).x, kA.x + 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Pos(ball).y, kA.y);
}

TEST_F(PortalTest, APortalSwitchedOffDuringTheJumpCallsItOff) {
    Pair p = MakePair(kA, kSize, kB, kSize);
    engine::GameObject* ball = MakeBall({kA.x + 0.3f, 0.8f}, {0.f, 3.f});
    auto* stand = ball->GetComponent<TestBall>();
    for (int i = 0; i < 120 && stand->emissionStops == 0; ++i) Frames(1);
    ASSERT_EQ(stand->emissionStops, 1);
    p.a->gameObject().SetActive(false);
    EXPECT_FALSE(p.b->recievingObject);
    EXPECT_TRUE(stand->trailEmitting);
    Frames(5);
    EXPECT_NEAR(Pos(ball).x, kA.x + 0.3f, 1e-4f);
}

TEST_F(PortalTest, AnArrivalOutsideANarrowPartnerLeavesNoMark) {
    // A is 3 wide, B 0.6: a ball entering A 1.2 right of its centre lands
    // beside B, never inside it.
    Pair p = MakePair(kA, {3.f, 0.4f}, kB, {0.6f, 0.4f});
    engine::GameObject* ball = MakeBall({kA.x + 1.2f, 0.8f}, {0.f, 3.f});
    ASSERT_TRUE(RunUntilJump(ball));
    EXPECT_NEAR(Pos(ball).x, kB.x + 1.2f, 1e-4f);
    Steps(3);
    EXPECT_FALSE(p.b->recievingObject);

    ball->transform().SetPosition({kB.x, kB.y - 1.2f, 0.f});
    Body(ball).SetVelocity({0.f, 3.f});
    ASSERT_TRUE(RunUntilJump(ball)) << "the stale mark swallowed a real entry";
    EXPECT_NEAR(Pos(ball).x, kA.x, 1e-4f);
}

TEST_F(PortalTest, IgnoredCollidersPassThrough) {
    engine::GameObject* ball = MakeBall({kA.x, 0.8f}, {0.f, 3.f});
    auto* ballCollider = ball->GetComponent<engine::Collider2D>();
    MakePair(kA, kSize, kB, kSize, [&](PortalController& a) { a.collidersToIgnore = {ballCollider}; });
    Frames(60);
    EXPECT_NEAR(Pos(ball).x, kA.x, 1e-4f);
    EXPECT_GT(Pos(ball).y, kA.y + 0.5f) << "it went through A untouched";
    EXPECT_EQ(ball->GetComponent<TestBall>()->emissionStops, 0);
}

TEST_F(PortalTest, APortalWithoutPartnerSaysSoAndCarriesNothing) {
    engine::World& world = engine::World::Get();
    world.BeginBatch();
    MakePortal("Lonely", kA, kSize);
    world.EndBatch();
    EXPECT_TRUE(
        engine::Log::Contains("Error: Portal does not have a connected portal, teleporting will be impossible."));
    engine::GameObject* ball = MakeBall({kA.x, 0.8f}, {0.f, 3.f});
    Frames(60);
    EXPECT_NEAR(Pos(ball).x, kA.x, 1e-4f);
    EXPECT_GT(Pos(ball).y, kA.y + 0.5f);
    EXPECT_TRUE(ball->GetComponent<TestBall>()->trailEmitting);
}

}  // namespace
}  // namespace objects_test
