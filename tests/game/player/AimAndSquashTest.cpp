// The dotted aim guide (laying out, following the finger, the last dot on its
// target) and the ball's squash along its velocity, including a stopped clock.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/game/player/BallFixture.h"

namespace ball_test {
namespace {

using engine::TouchPhase;

glm::vec2 At(engine::GameObject* dot) {
    const glm::vec3 p = dot->transform().position();
    return {p.x, p.y};
}
glm::vec2 Up(engine::GameObject* dot) {
    const glm::vec3 u = dot->transform().up();
    return {u.x, u.y};
}
// Checks both coordinates, since a 0/0 may spoil just one of them.
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

class AimGuide : public BallTest {};

// Eight dots leave seven gaps, so a line of length 7 puts dot i exactly i units from the start:
// dot 3 at (1, −2).
TEST_F(AimGuide, SetValuesLaysTheDotsEvenlyAlongTheLine) {
    Ball b = SpawnBall();
    CustomAim& aim = *b.aim;
    aim.setStart({1.f, 1.f});
    aim.setEnd({1.f, -6.f});
    aim.setValues();
    ASSERT_EQ(aim.dots.size(), 8u);
    for (std::size_t i = 0; i < aim.dots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::distance(At(aim.dots[i].Get()), glm::vec2(1.f, 1.f - static_cast<float>(i))), 0.f, 1e-5f);
        EXPECT_NEAR(Up(aim.dots[i].Get()).y, -1.f, 1e-5f) << "up along the line";
        EXPECT_EQ(aim.dots[i]->transform().position().z, 0.f);
    }
}

TEST_F(AimGuide, UpdateValuesClosesAShareThatGrowsWithTheIndexAndTheLastDotLands) {
    Ball b = SpawnBall();
    CustomAim& aim = *b.aim;
    aim.moveSpeed = 6.f;  // with 1/60 s frames: dot i closes 0.1 / (1 − i/7) of its distance
    aim.setStart({0.f, 0.f});
    aim.setEnd({7.f, 0.f});
    aim.setValues();
    // Moving the end leaves the dots where they are; updateValues is what carries them towards the
    // new line.
    aim.setEnd({0.f, 7.f});  // the finger jumped
    // Copied before the update, because both the remaining distances and the look direction are
    // measured from the old positions.
    std::vector<glm::vec2> before;
    for (auto& dot : aim.dots) before.push_back(At(dot.Get()));
    aim.updateValues();
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const glm::vec2 target{0.f, static_cast<float>(i)};
        // Dot 0 closes 0.1 of its distance, dot 3 closes 0.175 and dot 6 closes 0.7. For dot 7 the
        // divisor is 0 and the quotient infinite, so the minimum makes it a full share.
        const float share = std::min(1.f, 0.1f / (1.f - static_cast<float>(i) / 7.f));
        const float left = glm::distance(before[i], target) * (1.f - share);
        EXPECT_NEAR(glm::distance(At(aim.dots[i].Get()), target), left, 1e-4f);
    }
    // Compared exactly, since a full share must land on the target and not merely near it.
    EXPECT_EQ(At(aim.dots[7].Get()), glm::vec2(0.f, 7.f)) << "the last dot sits on its target at once";
    // Each dot but the last looks at where the next one stood before this pass.
    const glm::vec2 look = glm::normalize(before[2] - At(aim.dots[1].Get()));
    // Dot 1 has already moved here, while dot 2 counts at its old place (2, 0); using dot 2's new
    // position would turn the direction.
    EXPECT_NEAR(glm::dot(Up(aim.dots[1].Get()), look), 1.f, 1e-4f);

    // Again with the last dot already on its target: nothing turns into 0/0.
    aim.updateValues();
    for (auto& dot : aim.dots) EXPECT_TRUE(Finite(At(dot.Get())) && Finite(Up(dot.Get())));
    EXPECT_EQ(At(aim.dots[7].Get()), glm::vec2(0.f, 7.f));
}

TEST_F(AimGuide, TheDotsStandStillWhileTimeIsStopped) {
    Ball b = SpawnBall();
    CustomAim& aim = *b.aim;
    aim.setStart({0.f, 0.f});
    aim.setEnd({7.f, 0.f});
    aim.setValues();
    aim.setEnd({0.f, 7.f});
    engine::Time::SetTimeScale(0.f);
    aim.updateValues();
    // With no time passing the share is 0, and for the last dot the formula would be 0 / 0. It too
    // must stay at (7, 0), neither jumping to the new end nor turning into NaN.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(At(aim.dots[i].Get()), glm::vec2(static_cast<float>(i), 0.f));
}

TEST_F(AimGuide, WhileDraggingTheGuideRunsFromTheBallToTheFinger) {
    Ball b = SpawnBall({0.5f, 0.5f});
    Touch(TouchPhase::Began, {0.5f, 0.5f});
    Frames(1);
    EXPECT_FALSE(b.aim->dotsObject->activeSelf()) << "no guide before the drag passes the threshold";
    // Twenty steps of (0.1, −0.1) from (0.5, 0.5) end at (2.5, −1.5), with one frame for each
    // move.
    for (int i = 1; i <= 20; ++i) {
        Touch(TouchPhase::Moved, {0.5f + 0.1f * static_cast<float>(i), 0.5f - 0.1f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_TRUE(b.aim->dotsObject->activeSelf());
    // The last dot closes its whole distance in a frame, so it needs no extra frames to catch up
    // with the finger.
    EXPECT_NEAR(glm::distance(At(b.aim->dots[7].Get()), glm::vec2(2.5f, -1.5f)), 0.f, 1e-4f) << "under the finger";
    EXPECT_NEAR(glm::distance(At(b.aim->dots[0].Get()), glm::vec2(0.5f, 0.5f)), 0.f, 1e-4f) << "on the ball";
    const glm::vec3 aimAt = b.aim->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(aimAt.x, aimAt.y), glm::vec2(0.5f, 0.5f)), 0.f, 1e-5f);
    Touch(TouchPhase::Ended, {2.5f, -1.5f});
    Frames(1);
    EXPECT_FALSE(b.aim->dotsObject->activeSelf());
}

TEST_F(AimGuide, AGuideOfAnotherLengthIsReported) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("aim");
    // Kept inactive while the component is added and filled, so that activation finds all five
    // dots in place and reports them without a frame being run.
    go->SetActive(false);
    auto* aim = go->AddComponent<CustomAim>();
    aim->dotsObject = go;
    for (int i = 0; i < 5; ++i) aim->dots.emplace_back(engine::World::Get().CreateGameObject("dot"));
    go->SetActive(true);
    EXPECT_TRUE(engine::Log::Contains("Warning: Custom Aim has 5 dots"));
}

class Squash : public BallTest {
protected:
    // The ball after its start effect, moving at `velocity` with no drag.
    Ball Moving(glm::vec2 velocity) {
        Settings().deformSpeed = 1.2f;
        Settings().deformMultiplier = 1.f;
        Settings().maxDeformPercent = 0.6f;
        Ball b = SpawnBall();
        Seconds(0.5f);
        // Without drag the speed stays at 8, so the ball doesn't slow down and widen again during
        // the frames a test counts.
        b.body->linearDrag = 0.f;
        b.body->SetVelocity(velocity);
        return b;
    }
};

TEST_F(Squash, TheBallNarrowsAcrossItsPathAtTheSettingsRateDownToTheLimit) {
    Ball b = Moving({8.f, 0.f});
    Frames(5);
    engine::Transform& t = b.object->transform();
    // Each frame takes 1.2 / 60 = 0.02 off the width, so five frames bring 0.5 down to 0.4. The
    // ball's up axis follows the velocity, which makes local x the width across the path.
    EXPECT_NEAR(t.localScale().x, 0.5f - 5.f * 1.2f / 60.f, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().y, 0.5f);
    EXPECT_NEAR(glm::dot(glm::vec2(t.up().x, t.up().y), glm::vec2(1.f, 0.f)), 1.f, 1e-5f) << "up along the velocity";
    // Thirty more frames would take off another 0.6; the limit of 0.6 · 0.5 = 0.3 is reached after
    // ten in all.
    Frames(30);
    EXPECT_NEAR(t.localScale().x, 0.3f, 1e-5f) << "never narrower than maxDeformPercent of its width";
    // Slower than 1 / deformMultiplier: back to its full width.
    b.body->SetVelocity({0.f, 0.5f});
    Frames(30);
    EXPECT_NEAR(t.localScale().x, 0.5f, 1e-5f);
}

TEST_F(Squash, AStoppedClockSquashesNothing) {
    Ball b = Moving({8.f, 0.f});
    // Three frames leave the width near 0.44, between limit and full width, so a change in either
    // direction would show.
    Frames(3);
    const glm::vec3 scale = b.object->transform().localScale();
    engine::Time::SetTimeScale(0.f);
    // The physics step is zeroed along with the game clock, so neither can move the squash on.
    engine::Time::SetFixedDeltaTime(0.f);
    Frames(5);
    EXPECT_EQ(b.object->transform().localScale(), scale);
    EXPECT_TRUE(std::isfinite(b.object->transform().localScale().x));
}

TEST_F(Squash, APausedLevelSquashesNothing) {
    Ball b = Moving({8.f, 0.f});
    Frames(3);
    const glm::vec3 scale = b.object->transform().localScale();
    // Uses the level's own pause, without the test touching the clock.
    level_->PauseLevel();
    Frames(5);
    EXPECT_EQ(b.object->transform().localScale(), scale);
}

}  // namespace
}  // namespace ball_test
