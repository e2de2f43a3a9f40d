// Air fields, from the shipped prefabs: a speed pad pushes the ball along
// its own turned +y, a black hole pulls it to its centre; the field's loop
// fades in on every entry of the ball (only the ball), fades out when it
// leaves, when the level is won, or when the field goes away around it; each
// entry is counted and reported to the achievement rules in order.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/AreaEffector2D.h"
#include "game/objects/AirThingController.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

class AirFieldTest : public LevelObjectsTest {
protected:
    static engine::GameObject* Place(const char* prefab, glm::vec2 position, float turn = 0.f) {
        std::vector<std::string> errors;
        auto p = engine::Prefab::Read(prefab, errors);
        EXPECT_TRUE(p) << (errors.empty() ? "" : errors.front());
        if (!p) return nullptr;
        return p->Instantiate({position, 0.f}, engine::Transform::FromEuler({0.f, 0.f, turn}));
    }
    engine::AudioSource& Wave() const { return *audio->GetSource("wave"); }
    TestAchievements* MakeRules() {
        return engine::World::Get().CreateGameObject("Rules")->AddComponent<TestAchievements>();
    }
};

constexpr const char* kPad = "content/prefabs/SpeedPad.json";
constexpr const char* kHole = "content/prefabs/BlackHole.json";

struct PushCase {
    const char* name;
    float turn;           // degrees about z
    glm::vec2 direction;  // of the push in the world
};

class SpeedPadPush : public AirFieldTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SpeedPadPush, AlongItsTurnedUp) {
    Place(kPad, {0.f, 0.f}, GetParam().turn);
    engine::GameObject* ball = MakeBall({0.f, 0.f}, {0.f, 0.f});
    Steps(6);
    const glm::vec2 v = Body(ball).velocity();
    ASSERT_GT(glm::length(v), 1.f) << "the pad did not push";
    EXPECT_NEAR(glm::dot(glm::normalize(v), GetParam().direction), 1.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Turns, SpeedPadPush,
                         ::testing::Values(PushCase{"Upright", 0.f, {0.f, 1.f}},
                                           PushCase{"QuarterTurn", 90.f, {-1.f, 0.f}},
                                           PushCase{"Diagonal", -45.f, {0.70710678f, 0.70710678f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AirFieldTest, ABlackHolePullsTowardsItsCentre) {
    Place(kHole, {1.f, 1.f});
    // The prefab's disc is 2.4 across: both balls start inside it.
    engine::GameObject* east = MakeBall({1.8f, 1.f}, {0.f, 0.f});
    engine::GameObject* south = MakeBall({1.f, 0.3f}, {0.f, 0.f});
    Steps(6);
    EXPECT_LT(Body(east).velocity().x, -0.5f);
    EXPECT_NEAR(Body(east).velocity().y, 0.f, 1e-3f);
    EXPECT_GT(Body(south).velocity().y, 0.5f);
    EXPECT_NEAR(Body(south).velocity().x, 0.f, 1e-3f);
}

struct EntryCase {
    const char* name;
    const char* prefab;
    std::vector<std::string> calls;  // per entry, in order
    int pads, holes;                 // counted per entry
};

class FieldEntry : public AirFieldTest, public ::testing::WithParamInterface<EntryCase> {};

// The ball crosses the field twice (out and back): two fade-ins, two
// fade-outs, two counts, the rules told twice in order.
TEST_P(FieldEntry, EveryEntryFadesInCountsAndReports) {
    const EntryCase& c = GetParam();
    TestAchievements* rules = MakeRules();
    engine::GameObject* field = Place(c.prefab, {0.f, 0.f});
    field->GetComponent<engine::AreaEffector2D>()->SetEnabled(false);  // a steady crossing
    // 3 units per second: inside the pad for 0.57 s, the hole for 0.97 s.
    engine::GameObject* ball = MakeBall({-3.f, 0.f}, {3.f, 0.f});

    EXPECT_FALSE(Wave().isPlaying());
    for (int i = 0; i < 90 && !Wave().isPlaying(); ++i) Frames(1);
    ASSERT_TRUE(Wave().isPlaying()) << "the entry played nothing";
    EXPECT_LT(Wave().volume, 0.2f) << "it fades in from silence";
    EXPECT_EQ(rules->calls, c.calls);
    EXPECT_EQ(controller->GetNumPushSpeedPad(), c.pads);
    EXPECT_EQ(controller->GetNumPushBlackHole(), c.holes);
    Frames(24);  // 0.4 s: the 0.3 s fade is over, the ball still inside
    EXPECT_NEAR(Wave().volume, 1.f, 1e-3f);

    // Out on the far side: faded out over 0.3 s, then stopped.
    Frames(60);
    ASSERT_GT(ball->transform().position().x, 1.5f);
    EXPECT_FALSE(Wave().isPlaying());

    // And back through: counted and reported again.
    Body(ball).SetVelocity({-3.f, 0.f});
    for (int i = 0; i < 90 && !Wave().isPlaying(); ++i) Frames(1);
    EXPECT_TRUE(Wave().isPlaying());
    std::vector<std::string> twice = c.calls;
    twice.insert(twice.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(rules->calls, twice);
    EXPECT_EQ(controller->GetNumPushSpeedPad(), 2 * c.pads);
    EXPECT_EQ(controller->GetNumPushBlackHole(), 2 * c.holes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FieldEntry,
                         ::testing::Values(EntryCase{"SpeedPad", kPad, {"Windy", "SpeedIsKey"}, 1, 0},
                                           EntryCase{"BlackHole", kHole, {"BeatifulAndDangerous", "CantPullMe"}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AirFieldTest, OnlyTheBallCounts) {
    TestAchievements* rules = MakeRules();
    Place(kPad, {0.f, 0.f});
    MakeBall({0.f, 0.f}, {0.f, 0.f}, true);  // an untagged body: pushed, not counted
    Steps(10);
    EXPECT_FALSE(Wave().isPlaying());
    EXPECT_TRUE(rules->calls.empty());
    EXPECT_EQ(controller->GetNumPushSpeedPad(), 0);
}

TEST_F(AirFieldTest, WinningInsideTheFieldFadesItsSoundOut) {
    Place(kHole, {0.f, 0.f});
    MakeBall({0.f, 0.f}, {0.f, 0.f});
    Steps(3);
    ASSERT_TRUE(Wave().isPlaying());
    level->RaisePlayerWon();
    Frames(30);
    EXPECT_FALSE(Wave().isPlaying());
}

TEST_F(AirFieldTest, AFieldThatGoesAwayAroundTheBallStopsItsSound) {
    engine::GameObject* field = Place(kHole, {0.f, 0.f});
    MakeBall({0.f, 0.f}, {0.f, 0.f});
    Steps(3);
    ASSERT_TRUE(Wave().isPlaying());
    engine::World::Get().Destroy(field);
    Frames(30);
    EXPECT_FALSE(Wave().isPlaying()) << "the loop would outlive the level";
}

TEST_F(AirFieldTest, LeavingForAnOverlappingFieldOfTheSameSoundKeepsItPlaying) {
    engine::GameObject* first = Place(kPad, {0.f, 0.f}, -90.f);  // pushes along +x
    engine::GameObject* second = Place(kPad, {1.f, 0.f}, -90.f);
    for (engine::GameObject* f : {first, second}) f->GetComponent<engine::AreaEffector2D>()->SetEnabled(false);
    engine::GameObject* ball = MakeBall({-0.2f, 0.f}, {3.f, 0.f});
    Steps(3);
    ASSERT_TRUE(first->GetComponent<AirThingController>()->holdsPlayer());
    // Through the overlap and out of the first pad only.
    while (ball->transform().position().x < 1.6f) Frames(1);
    Body(ball).SetVelocity({0.f, 0.f});
    Steps(2);
    ASSERT_FALSE(first->GetComponent<AirThingController>()->holdsPlayer());
    ASSERT_TRUE(second->GetComponent<AirThingController>()->holdsPlayer());
    Frames(30);
    EXPECT_TRUE(Wave().isPlaying());
}

}  // namespace
}  // namespace objects_test
