#pragma once
// The menu suites' fixture: the UI fixture (a 1080×1920 screen, the input
// step) over a build list laid out as the game's — 0 the start-up scene,
// 1 the menu, then levels, the end scene, and one more level whose file name
// another level shares — with a game controller, a data folder of the
// case's own and the null audio backend.
#include <memory>
#include <string>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameController.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TempDataFolder.h"

namespace menutest {

inline const std::string kStart = "tests/content/fixtures/menu/start.json";
inline const std::string kMenu = "tests/content/fixtures/game/menu.json";
inline const std::string kLevelA = "tests/content/fixtures/game/level_a.json";
inline const std::string kLevelB = "tests/content/fixtures/game/level_b.json";
inline const std::string kEnd = "tests/content/fixtures/game/end.json";
inline const std::string kOtherLevelA = "tests/content/fixtures/menu/level_a.json";
constexpr int kStartIndex = 0, kMenuIndex = 1, kLevelAIndex = 2, kLevelBIndex = 3, kEndIndex = 4, kOtherIndex = 5;

class MenuFixture : public uitest::UiFixture {
protected:
    MenuFixture() {
        QuietLog();
        engine::TweenSystem::Install();
        engine::AnimatorSystem::Install();
        engine::Audio::Use(std::make_unique<engine::NullAudio>());
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::SetBuildList({kStart, kMenu, kLevelA, kLevelB, kEnd, kOtherLevelA}, &error))
            << error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kMenu, &error)) << error;
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        gc = world.CreateGameObject("GameController")->AddComponent<GameController>();
        gc->mainMenu = {kMenu};
        gc->endScene = {kEnd};
        gc->firstLevel = {kLevelA};
        gc->debugMode = true;  // keeps the game's log on
        world.EndBatch();
        engine::Log::ClearBuffer();
    }

    static const std::string& ActivePath() { return engine::SceneManager::GetActiveScene().path; }

    enginetest::TempDataFolder data_{"zarnel-menu"};
    GameController* gc = nullptr;
};

}  // namespace menutest
