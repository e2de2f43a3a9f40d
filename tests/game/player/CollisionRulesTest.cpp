// The contact and trigger rules of the ball, one row per tag and colour
// situation, and the bounce budget. Contacts are handed to the ball's rules
// the way the physics world delivers them (post-step velocity, contact point),
// so each row sees exactly one contact.
#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "game/objects/BreakableColorRectangle.h"
#include "game/objects/ColorRectangle.h"
#include "game/objects/GhostRectangle.h"
#include "game/objects/PlayerColorUtils.h"
#include "game/player/ExplosionEffect.h"
#include "tests/game/player/BallFixture.h"

namespace ball_test {
namespace {

// An impulse of 5 × 1.2 = 6 over a mass of 0.625 gives 9.6 units/s. The contacts below leave the
// ball at 3 units/s, so a re-launch shows as a change of speed.
constexpr float kBounceSpeed = 5.f * 1.2f / 0.625f;
constexpr PlayerColor N = PlayerColor::NONE;  // "no colour controller" in the table

// The tests build a shape and a contact by hand and call the ball's rules directly, so the numbers
// they check come from ContactWith and not from a physics step.
class CollisionRules : public BallTest {
protected:
    // A shape tagged `tag` below the ball, with the rectangle component its
    // tag needs, painted `colour`.
    engine::GameObject* Shape(const std::string& tag, PlayerColor colour, bool trigger = false) {
        engine::GameObject* go = Box("shape", {0.f, -1.f}, {2.f, 0.4f}, tag, trigger);
        // These three tags take a colour; for any other tag the colour argument is ignored, which
        // is why the Wall, Enemy and Untagged shapes pass N.
        if (tag == "Color") go->AddComponent<ColorRectangle>()->insideColor = colour;
        if (tag == "BreakColor") go->AddComponent<BreakableColorRectangle>()->objectColor = colour;
        if (tag == "Ghost") go->AddComponent<GhostRectangle>()->color = colour;
        return go;
    }
    // The ball falling onto `shape`, as the step left it: bounced back up.
    static engine::Collision2D ContactWith(const Ball& b, engine::GameObject& shape) {
        // The velocity is the one left after the contact, 3 units/s upwards, and sets the
        // direction of the re-launch; relativeVelocity still points down, as the approach did.
        engine::Collision2D c;
        c.collider = b.object->GetComponent<engine::Collider2D>();
        c.otherCollider = shape.GetComponent<engine::Collider2D>();
        c.rigidbody = b.body;
        c.normal = {0.f, 1.f};
        c.contactCount = 1;
        // Off the ball's centre on both axes, so the burst's place halfway, (0.2, -0.4), can be
        // told from the centre and from the contact point itself.
        c.contacts[0].point = {0.4f, -0.8f};
        c.contacts[0].normal = {0.f, 1.f};
        c.relativeVelocity = {0.f, -3.f};
        c.velocity = {0.f, 3.f};
        return c;
    }
    // The live bursts, oldest first.
    static std::vector<ExplosionEffect*> Bursts() { return engine::World::Get().FindObjectsOfType<ExplosionEffect>(); }
    static engine::Color BurstColour(ExplosionEffect* burst) {
        // Reads the first particle system of the burst, so partSys must not be empty.
        return burst->partSys.front()->main.startColor.colorMin;
    }
};

struct RuleCase {
    const char* name;
    std::string tag;
    PlayerColor start;    // N: the ball has no colour controller
    // Differs from the start colour in some rows (WallKills has red and green), so a return to the
    // start can be told from a colour that was kept.
    PlayerColor current;  // the ball's colour when it touches
    PlayerColor shape;    // the shape's colour (tags that have one)
    bool held;            // the ball is held (start effects, a goal)
    bool dies;
    // No row sets both dies and bounces; with both false the velocity must stay as it was.
    bool bounces;
    // Not checked when start is N, because that ball has no controller to ask.
    PlayerColor after;  // the ball's colour afterwards
    bool burst;
    PlayerColor burstIn;  // N with a controller-less ball: white
    // The expected count of colour shifts: 1 where a changer gives a new colour, 0 where the ball
    // already had it or has no controller.
    int shifts;
};

class ContactRule : public CollisionRules, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRule, DoesWhatTheTagSays) {
    const RuleCase& r = GetParam();
    Ball b = SpawnBall();
    if (r.start == N) {
        // The rules hold their own pointer to the controller, so it is cleared along with the
        // component. b.colour becomes null too and serves below as the sign to skip the colour
        // checks.
        engine::World::Get().DestroyImmediate(b.colour);
        b.collisions->playerColorController = nullptr;
        b.colour = nullptr;
    } else {
        b.colour->startColor = r.start;
        b.colour->SetCurrentColor(r.current);
    }
    // The hold comes before the velocity is set, so the ball meets the contact with exactly the 3
    // units/s that a row without a re-launch expects to find again.
    if (r.held) b.circle->BlockMovement(false);
    b.body->SetVelocity({0.f, 3.f});
    engine::GameObject* shape = Shape(r.tag, r.shape);

    b.collisions->OnCollisionEnter2D(ContactWith(b, *shape));

    EXPECT_EQ(b.circle->numDeaths(), r.dies ? 1 : 0);
    if (r.bounces) {
        // The tolerance can be this tight because no frame runs between the contact and the check,
        // so drag has taken nothing off the speed.
        EXPECT_NEAR(glm::length(b.body->velocity()), kBounceSpeed, 1e-3f);
        EXPECT_GT(b.body->velocity().y, 0.f);
    } else if (!r.dies) {
        EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 3.f)) << "not re-launched";
    }
    EXPECT_EQ(gc_->GetNumOfBounces(), r.bounces ? 1 : 0);
    // The controller's value, the inner sprite and the trail must agree; a change that reached
    // just one of them would fail here.
    if (b.colour) {
        EXPECT_EQ(b.colour->currentColor, r.after);
        EXPECT_EQ(b.colour->innerSprite->color, PlayerColorUtils::GetColor(r.after));
        EXPECT_EQ(b.circle->trail->colorGradient, PlayerColorUtils::GetGradient(r.after));
    }
    EXPECT_EQ(gc_->GetNumColorShifts(), r.shifts);
    const std::vector<ExplosionEffect*> bursts = Bursts();
    // An assertion, not an expectation: front() below needs a burst to exist.
    ASSERT_EQ(bursts.size(), r.burst ? 1u : 0u);
    if (r.burst) {
        const engine::Color want = r.burstIn == N ? engine::Color::White() : PlayerColorUtils::GetColor(r.burstIn);
        const engine::Color got = BurstColour(bursts.front());
        EXPECT_EQ(glm::vec3(got.r, got.g, got.b), glm::vec3(want.r, want.g, want.b));
        EXPECT_FLOAT_EQ(got.a, 1.f) << "the burst keeps its own alpha";
        const glm::vec3 at = bursts.front()->transform().position();
        EXPECT_NEAR(at.x, 0.2f, 1e-4f) << "halfway from the ball's centre to the contact";
        EXPECT_NEAR(at.y, -0.4f, 1e-4f);
    }
}

using P = PlayerColor;
// Start and current colours differ where the order matters. WallKills bursts green, the colour at
// the touch, though the ball ends red: the burst precedes the reset. A breakable of another colour
// has it the other way round and bursts in the start colour, blue. A held ball still bursts on a
// plain shape, but not on a wall or a changer.
INSTANTIATE_TEST_SUITE_P(
    Table, ContactRule,
    ::testing::Values(
        //        name                        tag           start  current shape  held   dies   bounce after  burst  in
        //        shifts
        RuleCase{"WallKills", "Wall", P::RED, P::GREEN, N, false, true, false, P::RED, true, P::GREEN, 0},
        RuleCase{"EnemyKills", "Enemy", P::RED, P::RED, N, false, true, false, P::RED, true, P::RED, 0},
        RuleCase{"HeldBallIgnoresWalls", "Wall", P::RED, P::RED, N, true, false, false, P::RED, false, N, 0},
        RuleCase{"ChangerGivesItsColour", "Color", P::RED, P::RED, P::GREEN, false, false, true, P::GREEN, true,
                 P::GREEN, 1},
        RuleCase{"ChangerOfTheSameColourOnlyBounces", "Color", P::RED, P::GREEN, P::GREEN, false, false, true, P::GREEN,
                 true, P::GREEN, 0},
        RuleCase{"ChangerBouncesAColourlessBall", "Color", N, N, P::GREEN, false, false, true, N, true, N, 0},
        RuleCase{"HeldBallIgnoresChangers", "Color", P::RED, P::RED, P::GREEN, true, false, false, P::RED, false, N, 0},
        RuleCase{"BreakableOfTheSameColourBounces", "BreakColor", P::BLUE, P::GREEN, P::GREEN, false, false, true,
                 P::GREEN, true, P::GREEN, 0},
        // The death resets the colour before the burst, which shows the start colour.
        RuleCase{"BreakableOfAnotherColourKills", "BreakColor", P::BLUE, P::GREEN, P::RED, false, true, false, P::BLUE,
                 true, P::BLUE, 0},
        RuleCase{"BreakableIgnoresAColourlessBall", "BreakColor", N, N, P::RED, false, false, false, N, false, N, 0},
        RuleCase{"PlainShapeBounces", "Untagged", P::CYAN, P::CYAN, N, false, false, true, P::CYAN, true, P::CYAN, 0},
        RuleCase{"HeldBallOnAPlainShapeOnlyBursts", "Untagged", P::CYAN, P::CYAN, N, true, false, false, P::CYAN, true,
                 P::CYAN, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TriggerCase {
    const char* name;
    PlayerColor ball;  // N: no colour controller
    PlayerColor ghost;
    bool dies;
};

class GhostRule : public CollisionRules, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(GhostRule, LetsItsOwnColourThroughAndKillsTheRest) {
    const TriggerCase& r = GetParam();
    Ball b = SpawnBall();
    if (r.ball == N) {
        engine::World::Get().DestroyImmediate(b.colour);
        // Nothing below reads b.colour in this test, so clearing the rules' own pointer is enough.
        b.collisions->playerColorController = nullptr;
    } else {
        b.colour->startColor = r.ball;
        b.colour->SetCurrentColor(r.ball);
    }
    engine::GameObject* ghost = Shape("Ghost", r.ghost, true);
    // A trigger hands over just the collider, with no contact point, which is why the burst is
    // expected at the ball's centre and not halfway to a contact.
    b.collisions->OnTriggerEnter2D(*ghost->GetComponent<engine::Collider2D>());
    EXPECT_EQ(b.circle->numDeaths(), r.dies ? 1 : 0);
    const std::vector<ExplosionEffect*> bursts = Bursts();
    ASSERT_EQ(bursts.size(), r.dies ? 1u : 0u);
    if (r.dies) {
        const glm::vec3 at = bursts.front()->transform().position();
        EXPECT_NEAR(glm::length(glm::vec2(at.x, at.y)), 0.f, 1e-4f) << "at the ball's centre";
    }
}

// The colourless ball meets a white ghost on purpose: its bursts are white, yet having no colour
// does not count as being white, so it dies.
INSTANTIATE_TEST_SUITE_P(Table, GhostRule,
                         ::testing::Values(TriggerCase{"SameColourPasses", P::ORANGE, P::ORANGE, false},
                                           TriggerCase{"OtherColourKills", P::ORANGE, P::PURPLE, true},
                                           TriggerCase{"ColourlessBallDies", N, P::WHITE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionRules, AGoalHoldsTheBallWithoutStoppingItAndWallsNoLongerKill) {
    Ball b = SpawnBall();
    b.body->SetVelocity({1.f, 2.f});
    engine::GameObject* goal = Box("goal", {0.f, 0.f}, {1.f, 1.f}, "Goal", true);
    b.collisions->OnTriggerEnter2D(*goal->GetComponent<engine::Collider2D>());
    // isDead tells of the hold here, not of a death: numDeaths is still 0 at the end of the test.
    EXPECT_TRUE(b.circle->isDead());
    EXPECT_FALSE(b.movement->canMove);
    EXPECT_EQ(b.body->velocity(), glm::vec2(1.f, 2.f)) << "held, not stopped";
    engine::GameObject* wall = Shape("Wall", N);
    b.collisions->OnCollisionEnter2D(ContactWith(b, *wall));
    EXPECT_EQ(b.circle->numDeaths(), 0);
}

TEST_F(CollisionRules, ColourChangeReportsTheShiftAchievementsInOrder) {
    Ball b = SpawnBall();
    auto* hud = engine::World::Get().CreateGameObject("Hud")->AddComponent<BallTestHud>();
    engine::GameObject* changer = Shape("Color", P::YELLOW);
    // Yellow has to be new to the ball, since a changer of the colour it already has counts no
    // shift. The comparison below fixes the order of the reports and allows no extra one.
    b.collisions->OnCollisionEnter2D(ContactWith(b, *changer));
    EXPECT_EQ(hud->reports,
              (std::vector<std::string>{"shifter", "MasterCamouflage", "BouncingAround", "GettingDizzy"}));
}

TEST_F(CollisionRules, TheColourReturnsToTheStartAtDeathAndMidReload) {
    Ball b = SpawnBall();
    b.colour->startColor = P::MAGENTA;
    b.colour->SetCurrentColor(P::GREEN);
    level_->InvokeMiddleReload();
    EXPECT_EQ(b.colour->currentColor, P::MAGENTA);
    // Painted green again, so the check after Die sees a second reset and not what the reload
    // left.
    b.colour->SetCurrentColor(P::GREEN);
    b.circle->Die();
    EXPECT_EQ(b.colour->currentColor, P::MAGENTA);
}

// maxBounces 2: two contacts go through, the third kills and restores the
// budget; deadly contacts spend it too.
TEST_F(CollisionRules, TheBounceBudgetKillsAtTheContactThatFindsItEmpty) {
    Ball b = SpawnBall();
    b.collisions->maxBounces = 2;
    // Awake is run by hand after the change so that 2 becomes the budget the rules restore when it
    // is used up.
    b.collisions->Awake();  // as authored
    engine::GameObject* plain = Shape("Untagged", N);
    // Each pair is the budget left and the deaths so far. From 2 the first two contacts leave 1
    // and 0; the third finds 0, kills and restores 2; the next three repeat the cycle.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}, {2, 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Without this the sixth contact would find an empty budget on a held ball, which restores
        // the budget but kills nobody, and the deaths would stay at 1.
        b.circle->UnblockMovement(false);  // the revive would free it after its start effect
        b.collisions->OnCollisionEnter2D(ContactWith(b, *plain));
        EXPECT_EQ(b.collisions->maxBounces, expected[i].first);
        EXPECT_EQ(b.circle->numDeaths(), expected[i].second);
    }
    // An empty budget meeting a held ball restores itself without a death.
    b.collisions->maxBounces = 0;
    b.circle->BlockMovement(false);
    b.collisions->OnCollisionEnter2D(ContactWith(b, *plain));
    EXPECT_EQ(b.collisions->maxBounces, 2);
    // Still the two deaths of the loop above.
    EXPECT_EQ(b.circle->numDeaths(), 2);
}

TEST_F(CollisionRules, AnUnlimitedBudgetNeverRunsOut) {
    Ball b = SpawnBall();
    engine::GameObject* plain = Shape("Untagged", N);
    for (int i = 0; i < 5; ++i) b.collisions->OnCollisionEnter2D(ContactWith(b, *plain));
    // A negative budget is the unlimited one. It is counted down all the same, from -1 to -6 over
    // five contacts, and moves away from the 0 at which a contact kills.
    EXPECT_EQ(b.collisions->maxBounces, -6);
    EXPECT_EQ(b.circle->numDeaths(), 0);
}

}  // namespace
}  // namespace ball_test
