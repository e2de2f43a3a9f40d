// LevelController's base: its events, pause and resume of the global time,
// and the per-scene instance lookup, through a minimal concrete level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "tests/game/support/StubLevel.h"
#include "tests/support/EngineTest.h"

namespace {

// Checks the base behaviour of a level controller on stub levels placed into small fixture scenes.
// SetUp registers the three scenes as the build list and then loads level A, in that order, so
// each test begins in a level that has no controller until MakeLevel adds one. The event tests run
// from a table that pairs each event with the method that raises it. The others look at the global
// time values, or switch scenes and ask LevelController::Instance() what it finds.
const std::string kMenu = "tests/content/fixtures/game/menu.json";
const std::string kLevelA = "tests/content/fixtures/game/level_a.json";
const std::string kLevelB = "tests/content/fixtures/game/level_b.json";

class LevelControllerTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::SetBuildList({kMenu, kLevelA, kLevelB}, &error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelA, &error)) << error;
    }
    static StubLevel* MakeLevel(const char* name = "Level") {
        return engine::World::Get().CreateGameObject(name)->AddComponent<StubLevel>();
    }
};

using Event = engine::Event<> LevelController::*;
using Raise = void (StubLevel::*)();
// Pointers to members let one loop treat the nine events alike; a new event needs just one more
// row in the table below.
struct EventCase {
    const char* name;
    Event event;
    Raise raise;
};
const EventCase kEvents[] = {
    {"startedLoad", &LevelController::startedLoad, &StubLevel::InvokeStartedLoad},
    {"finishedLoad", &LevelController::finishedLoad, &StubLevel::InvokeFinishedLoad},
    {"startedReload", &LevelController::startedReload, &StubLevel::InvokeStartedReload},
    {"middleReload", &LevelController::middleReload, &StubLevel::InvokeMiddleReload},
    {"finishedReload", &LevelController::finishedReload, &StubLevel::InvokeFinishedReload},
    {"startedEnd", &LevelController::startedEnd, &StubLevel::InvokeStartedEnd},
    {"finishedEnd", &LevelController::finishedEnd, &StubLevel::InvokeFinishedEnd},
    {"playerDied", &LevelController::playerDied, &StubLevel::InvokePlayerDied},
    {"playerWon", &LevelController::playerWon, &StubLevel::InvokePlayerWon},
};

TEST_F(LevelControllerTest, EachInvokeRaisesOnlyItsOwnEventInOrderOfAdding) {
    StubLevel* level = MakeLevel();
    // Raising with nobody listening does nothing.
    for (const EventCase& c : kEvents) (level->*c.raise)();

    std::vector<std::string> heard;
    // Listeners go onto all nine events before any is raised, so a method that raised a wrong or
    // additional event would leave a foreign name in `heard`.
    for (const EventCase& c : kEvents) {
        // Each listener captures its own copy of the name, as this local is gone by the time the
        // event is raised.
        const std::string name = c.name;
        (level->*c.event).AddListener([&heard, name] { heard.push_back(name + "#1"); });
        (level->*c.event).AddListener([&heard, name] { heard.push_back(name + "#2"); });
    }
    for (const EventCase& c : kEvents) {
        SCOPED_TRACE(c.name);
        // Clearing before each raise lets the comparison demand exactly two entries, for example
        // "playerDied#1" and then "playerDied#2".
        heard.clear();
        (level->*c.raise)();
        const std::string name = c.name;
        EXPECT_EQ(heard, (std::vector<std::string>{name + "#1", name + "#2"}));
    }
}

TEST_F(LevelControllerTest, ListenerAddedTwiceIsCalledTwiceAndRemovedOnce) {
    StubLevel* level = MakeLevel();
    int calls = 0;
    auto count = [&calls] { ++calls; };
    // Each adding returns its own id, even for the same callable. Removing the first id leaves the
    // second registration, so the count goes from 2 to 3 and not to 4.
    const engine::ListenerId first = level->playerDied.AddListener(count);
    level->playerDied.AddListener(count);
    level->InvokePlayerDied();
    EXPECT_EQ(calls, 2);
    level->playerDied.RemoveListener(first);
    level->InvokePlayerDied();
    EXPECT_EQ(calls, 3);
}

TEST_F(LevelControllerTest, PauseStopsTimeAndResumeGivesNormalTimeEvenFromSlowMotion) {
    StubLevel* level = MakeLevel();
    EXPECT_FALSE(level->isLevelPaused());
    // Aim slow motion in progress when the pause comes.
    GameController::SetTime(0.4f);
    // The fixed step shrinks with the time scale: 0.4 × 0.02 = 0.008.
    GameController::SetFixedTime(0.008f);
    level->PauseLevel();
    EXPECT_TRUE(level->isLevelPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.f);
    // Resuming sets fixed values, 1 and 0.02, instead of going back to the 0.4 and 0.008 that held
    // before the pause.
    level->ResumeLevel();
    EXPECT_FALSE(level->isLevelPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(engine::World::Get().FindObjectsOfType<GameController>(true).empty())
        << "pausing needs no game controller and makes none";
}

TEST_F(LevelControllerTest, DefaultsAndDesignRatio) {
    StubLevel* level = MakeLevel();
    EXPECT_FLOAT_EQ(LevelController::EXPECTED_RATIO, 9.f / 16.f);
    EXPECT_FLOAT_EQ(level->colorUpdateTime, 1.f);
    EXPECT_FALSE(level->loadingLevel);
    EXPECT_FALSE(level->player);
}

TEST_F(LevelControllerTest, EachSceneFindsItsOwnControllerAndTheMenuNone) {
    StubLevel* first = MakeLevel("First");
    EXPECT_EQ(LevelController::Instance(), first);
    // The object was created as "First", so its name was replaced along the way; code must not
    // look for a controller's object by the name it was given.
    EXPECT_EQ(first->gameObject().name, "LevelController");

    std::string error;
    // Loading another scene destroys the level's objects, so `first` must not be used from here
    // on.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kMenu, &error)) << error;
    EXPECT_EQ(LevelController::Instance(), nullptr) << "gone with its scene, and none is made";

    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelB, &error)) << error;
    StubLevel* second = MakeLevel("Second");
    // The lookup has to find the new scene's controller, although it has already answered with one
    // from level A and with null in the menu.
    EXPECT_EQ(LevelController::Instance(), second);
}

TEST_F(LevelControllerTest, TwoControllersInOneSceneGiveNone) {
    // Both objects live in the same scene. The lookup then picks neither and logs the clash, so a
    // null result can mean two controllers as well as none.
    MakeLevel("A");
    MakeLevel("B");
    EXPECT_EQ(LevelController::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Class LevelController exists multiple times"));
}

}  // namespace
