// TutorialAccelerating on a level of its own (tests/content/fixtures/game/ui/
// AcceleratingLesson.json): a real level flow, the shipped ball and real
// flings made with touches, as a player makes them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "game/ui/TutorialAccelerating.h"

namespace {

const std::string kDir = "tests/content/fixtures/game/ui/";
const std::string kLesson = kDir + "AcceleratingLesson.json";

class AcceleratingLessonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::HeadlessOptions options;
        options.buildList = {kDir + "Menu.json", kDir + "Level.json", kLesson, "content/scenes/End.json"};
        options.persistent = std::vector<std::string>{kDir + "TestGame.json"};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(kLesson, &error)) << error;
        t_ = engine::World::Get().FindObjectOfType<TutorialAccelerating>();
        ASSERT_NE(t_, nullptr);
        ASSERT_TRUE(StepUntil([this] { return t_->canAnimate; })) << "the level never finished loading";
        runner_->Step();
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
    }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) runner_->Step();
        return done();
    }
    // A fling: press at `from`, drag to `to` in three frames, release (drawable pixels).
    void Fling(glm::vec2 from, glm::vec2 to) {
        runner_->InjectTouch(0, engine::TouchPhase::Began, from);
        runner_->Step();
        for (int i = 1; i <= 3; ++i) {
            runner_->InjectTouch(0, engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 3.f));
            runner_->Step();
        }
        EXPECT_FALSE(t_->handShown()) << "the drag hides the hand";
        runner_->InjectTouch(0, engine::TouchPhase::Ended, to);
        runner_->Step();
    }
    glm::vec2 BallAt() const {
        const glm::vec3 p = t_->player->transform().position();
        return {p.x, p.y};
    }

    std::unique_ptr<engine::HeadlessRunner> runner_;
    TutorialAccelerating* t_ = nullptr;
};

TEST_F(AcceleratingLessonTest, TwoFlingsThroughTheZoneAsAPlayerMakesThem) {
    EXPECT_TRUE(t_->startedAnimate1) << "the first gesture loops while the ball rests";
    EXPECT_TRUE(t_->handShown());

    // The ball rests at (0, -3), 384 pixels up the screen: pull down, let go.
    Fling({540.f, 384.f}, {540.f, 84.f});
    EXPECT_EQ(t_->numMoves, 1);
    ASSERT_TRUE(StepUntil([this] { return t_->InZone(BallAt()); }, 60));
    runner_->Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.006f);
    EXPECT_TRUE(t_->sequenceSecond.IsActive());
    EXPECT_TRUE(t_->handShown()) << "the second gesture shows in the slow motion";

    // The second fling, sideways, made in the zone: normal time again.
    ASSERT_TRUE(t_->InZone(BallAt()));
    Fling({540.f, 960.f}, {700.f, 960.f});
    EXPECT_EQ(t_->numMoves, 2);
    ASSERT_TRUE(t_->InZone(BallAt()));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    runner_->Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(t_->handShown());
}

}  // namespace
