// The showcase level: one of every level object in a real level plays its
// start effects, frees the ball, idles, and ends with every end effect,
// without a single error on the way.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/effects/EffectManager.h"
#include "game/level/LevelController.h"

namespace {

const char* kShowcase = "tests/content/fixtures/objects/Showcase.json";

TEST(Showcase, EveryObjectPlaysItsStartIdleAndEndEffectsWithoutAnError) {
    engine::HeadlessOptions options;
    options.seed = 3;
    options.buildList = {kShowcase};
    options.persistent = std::vector<std::string>{};
    engine::HeadlessRunner runner(options);
    engine::Log::SetEcho(false);
    engine::Log::ClearBuffer();
    std::string error;
    ASSERT_TRUE(runner.LoadScene(kShowcase, &error)) << error;
    engine::Log::SetEnabled(true);  // the level's game controller switches the log off outside debug mode

    LevelController* level = LevelController::Instance();
    ASSERT_NE(level, nullptr);
    runner.Step(2);
    EXPECT_TRUE(level->loadingLevel) << "the start effects hold the ball";
    EXPECT_GT(EffectManager::maxStartEffectDuration(), 0.f);
    runner.Step(180);
    EXPECT_FALSE(level->loadingLevel) << "the start effects are over and the ball is free";

    bool ended = false;
    level->finishedEnd.AddListener([&] { ended = true; });
    level->StartRoutine(level->EndLevel());
    runner.Step(150);
    EXPECT_TRUE(ended);
    EXPECT_EQ(EffectManager::maxEndEffectDuration(), 0.f) << "the end routine resets the waits";

    for (const engine::LogEntry& e : engine::Log::Buffer()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    engine::Log::SetEcho(true);
}

}  // namespace
