// The end scene: its return to the main menu after 1 s of real time, whatever
// the time scale, started once however often it is asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ui/LastSceneManager.h"

namespace {

const std::string kDir = "tests/content/fixtures/game/ui/";
const std::string kEnd = "content/scenes/End.json";
// Built from kDir when the program starts, so it has to stay below it.
const std::string kMenu = kDir + "Menu.json";

class LastSceneTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::HeadlessOptions options;
        options.buildList = {kMenu, kDir + "Level.json", kDir + "BrokenMenu.json", kEnd};
        options.persistent = std::vector<std::string>{kDir + "TestGame.json"};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(runner_->LoadScene(kEnd, &error)) << error;
    }
    void TearDown() override {
        // The runner goes first, so that whatever it logs while shutting down is not echoed.
        runner_.reset();
        engine::Log::SetEcho(true);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().path; }

    std::unique_ptr<engine::HeadlessRunner> runner_;
};

TEST_P(LastSceneTest, ReturnsToTheMenuAfterOneSecondOfRealTime) {
    runner_->Step(10);
    // Belongs to the end scene, so it must not be used once the menu has loaded.
    auto* end = engine::World::Get().FindObjectOfType<LastSceneManager>();
    ASSERT_NE(end, nullptr);
    engine::Time::SetTimeScale(GetParam());
    int loads = 0;
    // Added after the end scene's own load, so only loads caused by the return are counted.
    engine::SceneManager::sceneLoaded->AddListener([&loads](const engine::SceneInfo&) { ++loads; });
    end->ReturnToMenu();
    end->ReturnToMenu();  // a double click
    runner_->Step(1);
    EXPECT_TRUE(end->anim->IsInState("Closing"));
    // With steps of 1/60 s, this makes 59 since the call, or 0.983 s; the two after it make 61, or
    // 1.017 s.
    runner_->Step(58);
    EXPECT_EQ(Active(), kEnd) << "still within the second";
    runner_->Step(2);
    EXPECT_EQ(Active(), kMenu);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f) << "the menu never opens frozen";
    // Another 1.5 s, longer than the wait, so a second return started by the double click would
    // have loaded by now.
    runner_->Step(90);
    EXPECT_EQ(loads, 1) << "one return, not two loads";
}

// Scale 0 would never finish a wait in game time, so it shows that the second is real time.
INSTANTIATE_TEST_SUITE_P(TimeScales, LastSceneTest, ::testing::Values(1.f, 0.f));

}  // namespace
