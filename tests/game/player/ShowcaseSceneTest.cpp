// The shipped ball prefab in a small level played headless through the real
// level flow: it loads cleanly, is held through its start effect, flings,
// bounces off a rectangle, dies on a wall and comes back at its start.
#include <glm/geometric.hpp>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameController.h"
#include "game/player/PlayerCircle.h"

namespace ball_test {
namespace {

using engine::TouchPhase;

const std::string kScene = "tests/game/player/data/BallShowcase.json";

class ShowcaseScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
        engine::HeadlessOptions options;
        options.buildList = {kScene};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(kScene, &error)) << error;
        engine::GameObject* go = engine::World::Get().FindWithTag("Player");
        ASSERT_NE(go, nullptr);
        ball_ = go->GetComponent<PlayerCircle>();
        ASSERT_NE(ball_, nullptr);
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
    }
    // 192 pixels per world unit, origin at the screen's centre.
    static glm::vec2 Screen(glm::vec2 world) { return world * 192.f + glm::vec2(540.f, 960.f); }
    void Fling(glm::vec2 from, glm::vec2 to) {
        runner_->InjectTouch(0, TouchPhase::Began, Screen(from));
        runner_->Step();
        for (int i = 1; i <= 4; ++i) {
            runner_->InjectTouch(0, TouchPhase::Moved, Screen(from + (to - from) * (static_cast<float>(i) / 4.f)));
            runner_->Step();
        }
        runner_->InjectTouch(0, TouchPhase::Ended, Screen(to));
        runner_->Step();
    }
    glm::vec2 BallAt() const {
        const glm::vec3 p = ball_->transform().position();
        return {p.x, p.y};
    }

    std::unique_ptr<engine::HeadlessRunner> runner_;
    PlayerCircle* ball_ = nullptr;
};

TEST_F(ShowcaseScene, TheBallPlaysThroughTheLevelFlow) {
    const glm::vec2 start{0.f, -1.5f};
    EXPECT_FALSE(engine::Log::Contains("Error")) << "the prefab is complete";
    runner_->Step();
    EXPECT_TRUE(ball_->isDead()) << "held while the start effects play";
    runner_->Step(40);
    ASSERT_FALSE(ball_->isDead()) << "freed once the longest start effect is over";

    // Straight up into the top wall: a death, and back at the start.
    Fling(start, start + glm::vec2(0.f, -1.f));
    GameController* gc = GameController::Instance();
    for (int i = 0; i < 120 && ball_->numDeaths() == 0; ++i) runner_->Step();
    ASSERT_EQ(ball_->numDeaths(), 1);
    EXPECT_NEAR(glm::distance(BallAt(), start), 0.f, 1e-4f);
    runner_->Step(40);
    ASSERT_FALSE(ball_->isDead());

    // To the right, onto the tilted rectangle: one bounce at the fixed speed.
    Fling(start, start + glm::vec2(-1.f, 0.f));
    for (int i = 0; i < 60 && gc->GetNumOfBounces() == 0; ++i) runner_->Step();
    ASSERT_EQ(gc->GetNumOfBounces(), 1);
    EXPECT_NEAR(ball_->GetSpeed(), 5.f * 1.2f / 0.625f, 0.2f);
    EXPECT_EQ(ball_->numDeaths(), 1);
}

}  // namespace
}  // namespace ball_test
