#pragma once
// A headless session over the level tests' own build list, with their
// stand-in of the game's persistent prefab (a game controller in debug mode,
// so the log stays on, and the game's audio manager). Each case starts a
// fresh session: new world, clock (1/60 s frames), private data folder and
// settings, so the save file a case writes is its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/effects/EffectManager.h"
#include "game/level/BasicLevelController.h"
#include "tests/game/level/LevelTestDoubles.h"

namespace level_test {

inline const std::string kDir = "tests/content/fixtures/game/level/";
inline const std::string kMenu = kDir + "Menu.json";
inline const std::string kLevel = kDir + "Level.json";
inline const std::string kTwoGoals = kDir + "TwoGoals.json";
inline const std::string kNoPlayer = kDir + "NoPlayer.json";
inline const std::string kNoNext = kDir + "NoNextScene.json";
inline const std::string kNext = kDir + "Next.json";
inline const std::string kEnd = kDir + "End.json";
inline const std::string kGame = kDir + "TestGame.json";

class LevelSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
        LevelTestWinScreen::shown = 0;
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(true);
        engine::Log::ClearBuffer();
    }

    // Loads `scene` (its Awakes run; its first frame has not).
    void Open(const std::string& scene, int width = 1080, int height = 1920) {
        runner_.reset();
        engine::HeadlessOptions options;
        options.width = width;
        options.height = height;
        options.buildList = {kMenu, kLevel, kTwoGoals, kNoPlayer, kNoNext, kNext, kEnd};
        options.persistent = std::vector<std::string>{kGame};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(scene, &error)) << error;
    }

    void Step(int frames = 1) { runner_->Step(frames); }
    // Steps until `done` holds (checked after each frame); false after maxFrames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runner_->Step();
        }
        return done();
    }

    static BasicLevelController* Level() { return engine::World::Get().FindObjectOfType<BasicLevelController>(); }
    static LevelTestBall* Ball() { return engine::World::Get().FindObjectOfType<LevelTestBall>(true); }
    static std::string ActivePath() { return engine::SceneManager::GetActiveScene().path; }
    static double Now() { return engine::Time::time(); }

    // The start routine is over and the ball is free.
    bool StepUntilPlaying() {
        return StepUntil([] { return Level() && Level()->player && !Level()->loadingLevel; });
    }
    // Teleports the ball onto the named goal; the trigger reports it after the next physics step.
    static void MoveBallTo(const char* objectName) {
        engine::GameObject* target = engine::World::Get().Find(objectName);
        ASSERT_NE(target, nullptr) << objectName;
        Ball()->transform().SetPosition(target->transform().position());
    }

    std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace level_test
