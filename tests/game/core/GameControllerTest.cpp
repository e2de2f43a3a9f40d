// GameController over a build list of four empty scenes (menu, two levels,
// end scene), a save folder and a settings store in a temporary folder, and
// the null audio backend. Frames are 1/60 s of simulated time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"
#include "game/core/SaveSystem.h"
#include "game/level/LevelController.h"
#include "tests/game/support/SilentSound.h"
#include "tests/game/support/SlowEndLevel.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using Tolvane::Utils::PrefsNames;
using Tolvane::Utils::SaveData;
using Tolvane::Utils::SaveSystem;
using Tolvane::Utils::SceneReference;

namespace {

const std::string kMenu = "tests/content/fixtures/game/menu.json";
const std::string kLevelA = "tests/content/fixtures/game/level_a.json";
const std::string kLevelB = "tests/content/fixtures/game/level_b.json";
const std::string kEnd = "tests/content/fixtures/game/end.json";
// Fifth in the build list, at index 4. It holds an authored controller, so one test loads it
// instead of making a controller in code.
const std::string kBoot = "tests/content/fixtures/game/boot.json";
// These must match the order of the build list in SetUp, since the saved level is a build index.
constexpr int kMenuIndex = 0, kLevelAIndex = 1, kLevelBIndex = 2, kEndIndex = 3;

SceneReference Ref(const std::string& path) { return SceneReference{path}; }

// Starts each test in the menu scene with silent audio and no controller, so the test decides when
// one wakes and which save, settings and active scene it finds then.
class GameControllerTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override {
        engine::TweenSystem::Install();
        engine::Audio::Use(std::make_unique<engine::NullAudio>());
        std::string error;
        ASSERT_TRUE(engine::SceneManager::SetBuildList({kMenu, kLevelA, kLevelB, kEnd, kBoot}, &error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kMenu, &error)) << error;
        // A static count outlives the test that raised it, so it starts again from zero.
        SlowEndLevel::endsFinished = 0;
    }

    // A controller whose fields are set before it wakes, as its scene has
    // them. Debug mode keeps the log on so messages can be checked.
    static GameController* Make(const std::function<void(GameController&)>& configure = {}) {
        engine::World& world = engine::World::Get();
        // Holds back waking until EndBatch. Without the batch the component could wake before its
        // scenes and debug mode are set.
        world.BeginBatch();
        engine::GameObject* go = world.CreateGameObject("Controller");
        auto* gc = go->AddComponent<GameController>();
        gc->mainMenu = Ref(kMenu);
        gc->endScene = Ref(kEnd);
        gc->firstLevel = Ref(kLevelA);
        gc->debugMode = true;
        // Runs after the defaults above, so a test can override them, and before EndBatch, so the
        // controller sees the result when it wakes.
        if (configure) configure(*gc);
        world.EndBatch();
        return gc;
    }
    static AudioManager* MakeAudio() {
        const Sound music = gametest::SilentLoop("mainMusic", "music");
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        auto* m = world.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        m->sounds = {music};
        world.EndBatch();
        return m;
    }
    static void Frames(int n) { RunFrames(n); }
    static const std::string& ActivePath() { return engine::SceneManager::GetActiveScene().path; }
    static SaveData SavedState(int currentLevel) {
        SaveData d;
        d.currentLevel = currentLevel;
        return d;
    }

    // A member, so the temporary folder exists before SetUp runs and lasts until the fixture is
    // destroyed.
    enginetest::TempDataFolder data_{"zarnel-gc"};
};

TEST_F(GameControllerTest, NewStateStartsAtFirstLevelWithNothingCounted) {
    // Uses the second level, so an index of 2 must come from the field and not from a fixed start
    // at the first playable scene.
    GameController* gc = Make([](GameController& g) { g.firstLevel = Ref(kLevelB); });
    ASSERT_FALSE(fs::exists(SaveSystem::SavePath()));
    EXPECT_EQ(gc->GetCurrentLevel(), kLevelBIndex);
    EXPECT_TRUE(GameController::gameState().levelsCleared.empty());
    EXPECT_EQ(GameController::gameState().achievements, Tolvane::Utils::AchievementData{});
    EXPECT_FALSE(gc->GetConsent());
    EXPECT_FALSE(gc->HasPlayerReviewed());
    EXPECT_TRUE(gc->firstLoad);
    EXPECT_FALSE(gc->leavingLevel);
    EXPECT_EQ(GameController::Instance(), gc);
    EXPECT_TRUE(engine::Log::Contains("Warning: Game is in Debug Mode!"));
}

TEST_F(GameControllerTest, LoadLevelSavesFirstThenOpensTheSceneAskedFor) {
    // scene is what is opened, stored is the index the save must hold afterwards. They differ for
    // the menu and the end scene, which are not levels to continue at.
    struct Case {
        std::string scene;
        int stored;
    };
    const Case cases[] = {
        {kMenu, kLevelAIndex},    // the menu continues at the first level
        {kEnd, kLevelAIndex},     // so does the end scene after the last level
        {kLevelB, kLevelBIndex},  // a level is itself
    };
    GameController* gc = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The flags and time values start away from what LoadLevel must leave, so each reset
        // shows. 0.006 goes with 0.3 because the fixed step is scaled alike: 0.02 * 0.3.
        gc->firstLoad = true;
        gc->leavingLevel = true;
        GameController::SetTime(0.3f);
        GameController::SetFixedTime(0.006f);
        gc->LoadLevel(Ref(c.scene));
        EXPECT_EQ(gc->GetCurrentLevel(), c.stored);
        // Saved before the scene changes, not at the end of the frame.
        EXPECT_EQ(SaveSystem::LoadGame(kLevelAIndex).currentLevel, c.stored);
        EXPECT_FALSE(gc->firstLoad);
        EXPECT_FALSE(gc->leavingLevel);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        Frames(1);
        EXPECT_EQ(ActivePath(), c.scene);
        ASSERT_EQ(GameController::Instance(), gc) << "the controller survives the scene load";
    }
}

TEST_F(GameControllerTest, LoadLevelOfEmptyOrUnknownSceneIsRefusedAndSavesNothing) {
    GameController* gc = Make();
    for (const std::string& scene : {std::string(), std::string("tests/content/fixtures/game/missing.json")}) {
        SCOPED_TRACE(scene);
        engine::Log::ClearBuffer();
        gc->leavingLevel = true;
        gc->LoadLevel(Ref(scene));
        Frames(1);
        EXPECT_TRUE(engine::Log::Contains("Error: Cannot load level"));
        EXPECT_FALSE(fs::exists(SaveSystem::SavePath()));
        EXPECT_EQ(gc->GetCurrentLevel(), kLevelAIndex);
        EXPECT_TRUE(gc->leavingLevel) << "a refused load changes no flag";
        EXPECT_EQ(ActivePath(), kMenu);
    }
}

TEST_F(GameControllerTest, FailedSaveKeepsProgressInMemoryAndStillLoads) {
    GameController* gc = Make();
    // A folder where the save file belongs: the rename over it fails.
    fs::create_directories(SaveSystem::SavePath());
    // The count never reaches the disk, so reading 1 below shows that the state in memory is kept
    // after a failed write.
    gc->IncNumOfDeaths(1);
    gc->LoadLevel(Ref(kLevelB));
    EXPECT_TRUE(engine::Log::Contains("Error: Could not save the game"));
    EXPECT_EQ(gc->GetCurrentLevel(), kLevelBIndex);
    EXPECT_EQ(gc->GetNumOfDeaths(), 1);
    Frames(1);
    EXPECT_EQ(ActivePath(), kLevelB);
}

TEST_F(GameControllerTest, CurrentLevelOutsideThePlayableScenesBecomesFirstLevel) {
    struct Case {
        int saved;
        int expected;
    };
    // -5 and 999 lie outside the build list. The menu (0) and the end scene (3) are inside it but
    // are not levels. Of these values, 1 and 2 are kept as saved.
    const Case cases[] = {{-5, kLevelAIndex},        {999, kLevelAIndex},          {kMenuIndex, kLevelAIndex},
                          {kEndIndex, kLevelAIndex}, {kLevelBIndex, kLevelBIndex}, {kLevelAIndex, kLevelAIndex}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Drops the previous case's controller and state. The save must then be written before
        // Make, because the controller loads it while waking.
        enginetest::StartCaseAfresh();
        ASSERT_TRUE(SaveSystem::SaveGame(SavedState(c.saved)));
        GameController* gc = Make();
        EXPECT_EQ(gc->GetCurrentLevel(), c.expected);
    }
}

TEST_F(GameControllerTest, CheckLevelCompletionFollowsAddLevelCompleted) {
    GameController* gc = Make();
    // AddLevelCompleted takes a SceneInfo and CheckLevelCompletion a scene reference; the path
    // ties the two together, as the key of the pack's map.
    const engine::SceneInfo levelA{0, kLevelA, kLevelAIndex};
    EXPECT_FALSE(gc->CheckLevelCompletion(PackName::PULSATING, Ref(kLevelA))) << "pack with nothing cleared";

    gc->AddLevelCompleted(PackName::PULSATING, levelA);
    gc->AddLevelCompleted(PackName::PULSATING, levelA);
    struct Case {
        PackName pack;
        std::string scene;
        bool cleared;
    };
    const Case cases[] = {
        {PackName::PULSATING, kLevelA, true},
        {PackName::PULSATING, kLevelB, false},     // another level of a pack with one cleared
        {PackName::ACCELERATING, kLevelA, false},  // the same scene in another pack
        {PackName::PULSATING, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(gc->CheckLevelCompletion(c.pack, Ref(c.scene)), c.cleared);
    }
    // The questions above included a pack with nothing cleared, so a size of one also shows that
    // asking adds no empty entry.
    const auto& cleared = GameController::gameState().levelsCleared;
    ASSERT_EQ(cleared.size(), 1u);
    ASSERT_EQ(cleared.at(PackName::PULSATING).size(), 1u) << "twice for one level leaves one entry";
    EXPECT_TRUE(cleared.at(PackName::PULSATING).at(kLevelA));
}

TEST_F(GameControllerTest, HasPlayedFirstAnimIsFalseOnceThenTrueAcrossScenes) {
    GameController* gc = Make();
    // A question that changes its own answer: the first call returns false and sets the flag, so a
    // later caller, even after scene loads, gets true.
    EXPECT_FALSE(gc->hasPlayedFirstAnim());
    EXPECT_TRUE(gc->hasPlayedFirstAnim());
    gc->LoadLevel(Ref(kLevelA));
    Frames(1);
    gc->LoadLevel(Ref(kMenu));
    Frames(1);
    ASSERT_EQ(GameController::Instance(), gc);
    EXPECT_TRUE(gc->hasPlayedFirstAnim());
}

TEST_F(GameControllerTest, StopThenResetRestoresNormalTimeWhateverCameBefore) {
    struct Case {
        // step is the fixed step that goes with the speed, 0.02 * scale: 0.7 gives 0.014.
        float scale, step;
    };
    // Normal, aim slow motion, the tutorial's slow motion, already stopped.
    const Case cases[] = {{1.f, 0.02f}, {0.3f, 0.006f}, {0.7f, 0.014f}, {0.f, 0.f}};
    // The time functions are static. The controller is made for its debug mode, which keeps the
    // log on for the messages checked at the end.
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        GameController::SetTime(c.scale);
        GameController::SetFixedTime(c.step);
        EXPECT_FLOAT_EQ(GameController::getCurrentTime(), c.scale);
        EXPECT_FLOAT_EQ(GameController::getCurrentFixedTime(), c.step);
        GameController::StopTimeScales();
        EXPECT_EQ(GameController::getCurrentTime(), 0.f);
        EXPECT_EQ(GameController::getCurrentFixedTime(), 0.f);
        // Reset goes to fixed values, not to those before the stop: after 0.3 and 0.006 the result
        // is still 1 and 0.02.
        GameController::ResetTimeScales();
        EXPECT_FLOAT_EQ(GameController::getCurrentTime(), 1.f);
        EXPECT_FLOAT_EQ(GameController::getCurrentFixedTime(), 0.02f);
    }
    EXPECT_TRUE(engine::Log::Contains("Stopping Time Scales."));
    EXPECT_TRUE(engine::Log::Contains("Resuming Time Scales."));
}

TEST_F(GameControllerTest, SecondControllerDestroysItsOwnObjectAndChangesNothing) {
    GameController* first = Make();
    first->SetCurrentLevel(kLevelBIndex);
    ASSERT_TRUE(SaveSystem::SaveGame(SavedState(kEndIndex)));
    // Debug mode is off here, so if the later controller applied its own switch the log would be
    // disabled, which is checked below.
    GameController* second = Make([](GameController& g) {
        g.firstLevel = Ref(kLevelB);
        g.debugMode = false;
    });
    engine::Ref<engine::GameObject> secondObject(&second->gameObject());
    EXPECT_FALSE(secondObject) << "the later controller's object is gone";
    EXPECT_EQ(GameController::Instance(), first);
    EXPECT_EQ(first->GetCurrentLevel(), kLevelBIndex) << "the state was not loaded again";
    EXPECT_TRUE(engine::Log::Enabled()) << "the later controller's debug switch is not applied";
    Frames(1);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<GameController>(true).size(), 1u);
}

TEST_F(GameControllerTest, CountersAddToTheirOwnFieldAndSaturate) {
    struct Case {
        const char* name;
        std::function<void(GameController&, std::int32_t)> inc;
        std::function<std::int32_t(const GameController&)> get;
    };
// Builds a table row from two member names. The wrapping lambdas give the counters one common
// signature, so a single loop can drive all seven.
#define ZARNEL_COUNTER(name_, inc_, get_)                                                                             \
    Case {                                                                                                            \
        name_, [](GameController& g, std::int32_t n) { g.inc_(n); }, [](const GameController& g) { return g.get_(); } \
    }
    const std::vector<Case> cases = {
        ZARNEL_COUNTER("deaths", IncNumOfDeaths, GetNumOfDeaths),
        ZARNEL_COUNTER("bounces", IncNumOfBounces, GetNumOfBounces),
        ZARNEL_COUNTER("impulses", IncNumOfImpulses, GetNumOfImpulses),
        ZARNEL_COUNTER("speed pads", IncNumPushSpeedPad, GetNumPushSpeedPad),
        ZARNEL_COUNTER("black holes", IncNumPushBlackHole, GetNumPushBlackHole),
        ZARNEL_COUNTER("colour shifts", IncNumColorShifts, GetNumColorShifts),
        ZARNEL_COUNTER("first-try clears", IncNumOfFirstTryClears, GetNumOfFirstTryClears),
    };
#undef ZARNEL_COUNTER
    GameController* gc = Make();
    // Counter i gets i + 1, so a method wired to another field shows.
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (std::size_t k = 0; k <= i; ++k) cases[i].inc(*gc, 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cases[i].get(*gc), static_cast<std::int32_t>(i + 1));
        // Adding INT32_MAX to a count that is already i + 1 goes past the 32-bit range, so the
        // counter must be held at the maximum; the further 1 must then change nothing.
        cases[i].inc(*gc, INT32_MAX);
        cases[i].inc(*gc, 1);
        EXPECT_EQ(cases[i].get(*gc), INT32_MAX) << "a long-played game never reads a negative count";
    }
}

TEST_F(GameControllerTest, CompletionFlagsSetOnlyTheirOwn) {
    struct Case {
        const char* name;
        std::function<void(GameController&)> set;
        std::function<bool(const GameController&)> get;
    };
#define ZARNEL_FLAG(name_, set_, get_)                                                               \
    Case {                                                                                           \
        name_, [](GameController& g) { g.set_(); }, [](const GameController& g) { return g.get_(); } \
    }
    const std::vector<Case> cases = {
        ZARNEL_FLAG("pulsating", SetPackPulsatingComplete, GetCompletedPackPulsating),
        ZARNEL_FLAG("accelerating", SetPackAcceleratingComplete, GetCompletedPackAccelerating),
        ZARNEL_FLAG("shifting", SetPackShiftingComplete, GetCompletedPackShifting),
        ZARNEL_FLAG("collapsing", SetPackCollapsingComplete, GetCompletedPackCollapsing),
        ZARNEL_FLAG("game", SetGameComplete, GetCompletedGame),
    };
#undef ZARNEL_FLAG
    GameController* gc = Make();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].set(*gc);
        // No flag is cleared in between, so after step i exactly the first i + 1 are set. After
        // accelerating (i = 1), pulsating and accelerating read true and the other three false.
        for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(cases[k].get(*gc), k <= i) << cases[k].name;
    }
    EXPECT_FALSE(fs::exists(SaveSystem::SavePath())) << "flags are not a save point";
}

TEST_F(GameControllerTest, OnlySavePointsReachTheFile) {
    GameController* gc = Make();
    gc->IncNumOfBounces(1);
    gc->SetCurrentLevel(kLevelBIndex);
    gc->AddLevelCompleted(PackName::SHIFTING, engine::SceneInfo{0, kLevelA, kLevelAIndex});
    EXPECT_FALSE(fs::exists(SaveSystem::SavePath()));

    // Consent is a save point and writes the whole state, so the bounce, the level and the cleared
    // scene from before reach the file with it.
    gc->SetConsent(true);
    SaveData saved = SaveSystem::LoadGame(kLevelAIndex);
    EXPECT_TRUE(saved.personalizedAds);
    EXPECT_EQ(saved.achievements.numberOfBounces, 1);
    EXPECT_EQ(saved.currentLevel, kLevelBIndex);
    EXPECT_EQ(saved.levelsCleared, GameController::gameState().levelsCleared);

    // The reviewed flag is saved both when set and when taken back; reading the file after each
    // call shows that.
    gc->PlayerReviewed();
    EXPECT_TRUE(SaveSystem::LoadGame(kLevelAIndex).playerHasReviewed);
    EXPECT_TRUE(engine::Log::Contains("Player Reviewed"));
    gc->RemovePlayerRevied();
    EXPECT_FALSE(SaveSystem::LoadGame(kLevelAIndex).playerHasReviewed);
    EXPECT_FALSE(gc->HasPlayerReviewed());
    EXPECT_TRUE(engine::Log::Contains("Removed Reviewed"));
}

TEST_F(GameControllerTest, StoredVolumesReachTheListenerAndTheMusic) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // sound and music are the stored slider values, listener and musicMult the volumes they must
    // lead to. Values are held to 0 to 10 and divided by 10: 5 gives 0.5, 2.5 gives 0.25, 15 is
    // held to 10 and gives 1, -3 is held to 0.
    struct Case {
        const char* name;
        bool store;
        float sound, music;
        float listener, musicMult;
    };
    const Case cases[] = {
        {"absent", false, 0.f, 0.f, 1.f, 1.f},
        {"half and quarter", true, 5.f, 2.5f, 0.5f, 0.25f},
        {"not a number reads as the default", true, nan, nan, 1.f, 1.f},
        {"infinite reads as the default", true, -inf, inf, 1.f, 1.f},
        {"held to the slider", true, 15.f, -3.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::StartCaseAfresh();
        engine::SettingsStore& store = engine::SettingsStore::Get();
        store.DeleteAll();
        if (c.store) {
            store.SetFloat(PrefsNames::settingsSound, c.sound);
            store.SetFloat(PrefsNames::settingsMusic, c.music);
        }
        // Neither the default nor any expected value, so a listener at 1 in the absent case must
        // have been set by the controller.
        engine::AudioListener::SetVolume(0.123f);
        // The manager must be in the scene by the time the controller looks for it. The volumes
        // are checked after one frame.
        AudioManager* audio = MakeAudio();
        Make();
        Frames(1);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.listener);
        EXPECT_FLOAT_EQ(audio->sounds[0].volumeMult, c.musicMult);
        ASSERT_TRUE(audio->GetSource("mainMusic"));
        // Expected even in the last case, where the multiplier is 0: muted music keeps running.
        EXPECT_TRUE(audio->GetSource("mainMusic")->isPlaying());
    }
}

TEST_F(GameControllerTest, MissingAudioManagerIsReportedAndSkipped) {
    // 4 / 10 gives the 0.4 expected below. No manager is made, so the music part must report that
    // without holding back the listener's volume.
    engine::SettingsStore::Get().SetFloat(PrefsNames::settingsSound, 4.f);
    Make();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("Error: Audio Manager is Null!"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f) << "the sound volume does not need the manager";
}

TEST_F(GameControllerTest, DebugSwitchDrivesTheLogAndTheDebugObject) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        enginetest::StartCaseAfresh();
        // Switched on before the controller wakes, so in the case without debug mode a disabled
        // log is the controller's doing.
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
        engine::GameObject* debugObject = engine::World::Get().CreateGameObject("Debug");
        // Starts in the opposite state, so in both cases the controller has to change it.
        debugObject->SetActive(!debug);
        Make([&](GameController& g) {
            g.debugMode = debug;
            g.debugObject = debugObject;
        });
        Frames(1);
        EXPECT_EQ(engine::Log::Enabled(), debug);
        EXPECT_EQ(debugObject->activeSelf(), debug);
        EXPECT_EQ(engine::Log::Contains("Warning: Game is in Debug Mode!"), debug);
    }
}

TEST_F(GameControllerTest, AuthoredControllerReadsItsFieldsAndSurvivesSceneLoads) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kBoot, &error)) << error;
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->gameObject().name, "GameController");
    EXPECT_EQ(gc->firstLevel.Path(), kLevelB);
    EXPECT_EQ(gc->GetCurrentLevel(), kLevelBIndex);
    EXPECT_FALSE(gc->scaleAim || gc->saveAndLoad || gc->inverseAim || gc->relativeAim);
    ASSERT_EQ(gc->prefabs.size(), 1u);
    ASSERT_TRUE(gc->prefabs[0].prefab);
    // The count comes from the entry in the scene, and the copies exist as soon as the scene is
    // loaded, before the first frame.
    EXPECT_EQ(engine::ObjectPool::Get().CopyCount(*gc->prefabs[0].prefab), 2);
    Frames(1);
    ASSERT_TRUE(gc->debugObject);
    EXPECT_TRUE(gc->debugObject->activeSelf()) << "shown in debug mode";
    // The controller came from the boot scene, so this load would remove it, and the template
    // under it, if it were not kept across scenes.
    gc->LoadLevel(gc->firstLevel);
    Frames(1);
    EXPECT_EQ(ActivePath(), kLevelB);
    EXPECT_EQ(GameController::Instance(), gc);
    EXPECT_TRUE(gc->prefabs[0].prefab) << "the template lives under the controller";
}

TEST_F(GameControllerTest, PoolWarmUpMakesCopiesUnderTheControllerAndSkipsBadEntries) {
    engine::World& world = engine::World::Get();
    engine::GameObject* ring = world.CreateGameObject("Ring");
    engine::GameObject* burst = world.CreateGameObject("Burst");
    ring->SetActive(false);
    burst->SetActive(false);
    GameController* gc = Make([&](GameController& g) {
        // A good entry, one without a template, one with a negative count, and a repeat of the
        // first. A count is a total, not an addition: ring already has 3 copies when the repeat
        // asks for 2, so none are made.
        g.prefabs = {{ring, 3}, {nullptr, 2}, {burst, -1}, {ring, 2}};
    });
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    EXPECT_EQ(pool.CopyCount(*ring), 3) << "a second entry for a template asks for no more";
    EXPECT_EQ(pool.CopyCount(*burst), 0);
    EXPECT_EQ(&pool.Root(), &gc->transform());
    EXPECT_TRUE(engine::Log::Contains("Error: Pool entry 1 has no prefab!"));
    EXPECT_TRUE(engine::Log::Contains("Warning: Pool entry 2 asks for -1 copies"));
}

TEST_F(GameControllerTest, ReloadSceneOpensTheActiveSceneAgainAtNormalTime) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelB, &error)) << error;
    GameController* gc = Make();
    // Ref follows this one object. After the reload it is empty while a search for the same name
    // succeeds, which tells a newly loaded scene from one left as it was.
    engine::Ref<engine::GameObject> marker(engine::World::Get().Find("Marker_level_b"));
    ASSERT_TRUE(marker);
    GameController::StopTimeScales();
    gc->ReloadScene();
    Frames(1);
    EXPECT_EQ(ActivePath(), kLevelB);
    EXPECT_FALSE(marker) << "the old scene's objects are gone";
    EXPECT_TRUE(engine::World::Get().Find("Marker_level_b"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(engine::Log::Contains("Reloaded Current Scene"));
}

TEST_F(GameControllerTest, ReturnToMenuWithoutLevelControllerLoadsMenuAndResetsTime) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelA, &error)) << error;
    GameController* gc = Make();
    // Set to false because the return must make it true again; LoadLevel does the reverse.
    gc->firstLoad = false;
    gc->IncNumOfDeaths(2);
    GameController::StopTimeScales();
    // The routine runs up to its first wait inside StartRoutine, so the flag and the save are
    // checked without a frame. With no level controller there is no end routine to wait for, and
    // one frame brings the menu even though time was stopped.
    gc->StartRoutine(gc->ReturnMenuCoroutine());
    EXPECT_TRUE(gc->leavingLevel);
    EXPECT_EQ(SaveSystem::LoadGame(kLevelAIndex).achievements.numberOfDeaths, 2) << "saved as the routine starts";
    Frames(1);
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(gc->firstLoad);
    EXPECT_TRUE(engine::Log::Contains("Returned to the Main Menu."));
}

TEST_F(GameControllerTest, ReturnToMenuWaitsForTheLevelsEndRoutine) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelA, &error)) << error;
    // Puts a level controller with a slow end routine in the scene, so the return has something to
    // wait for.
    engine::World::Get().CreateGameObject("Level")->AddComponent<SlowEndLevel>();
    GameController* gc = Make();
    gc->firstLoad = false;
    gc->StartRoutine(gc->ReturnMenuCoroutine());
    EXPECT_TRUE(engine::Log::Contains("Starting to return to Main Menu."));
    Frames(15);  // a quarter of a second: the end routine still runs
    EXPECT_EQ(ActivePath(), kLevelA);
    EXPECT_FALSE(gc->firstLoad);
    // 45 frames in all, 0.75 s, are enough for the end routine to finish and the menu to load.
    Frames(30);
    EXPECT_EQ(SlowEndLevel::endsFinished, 1);
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_TRUE(gc->firstLoad);
    EXPECT_TRUE(gc->leavingLevel);
    EXPECT_EQ(LevelController::Instance(), nullptr) << "the menu has no level controller";
}

// Two presses of the pause menu's "menu" before the first return is done:
// the second is ignored, the level ends once and the menu opens once, and
// the runner (in the level's scene) dying with the scene leaves the
// controller ready for the next return.
TEST_F(GameControllerTest, ASecondReturnToMenuWhileOneRunsIsIgnored) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelA, &error)) << error;
    // Both routines run on an object of the level scene, so loading the menu destroys their runner
    // while the first return is under way.
    auto* runner = engine::World::Get().CreateGameObject("Level")->AddComponent<SlowEndLevel>();
    GameController* gc = Make();
    int menuLoads = 0;
    // Added after the level was loaded, so it counts the menu loads that follow; a second return
    // that got through would raise it to two.
    engine::SceneManager::sceneLoaded->AddListener([&](const engine::SceneInfo& s) { menuLoads += s.path == kMenu; });
    const engine::RoutineHandle first = runner->StartRoutine(gc->ReturnMenuCoroutine());
    // 5 frames are about 0.08 s, inside the level's end routine, so the first return is still
    // waiting when the second starts.
    Frames(5);
    const engine::RoutineHandle second = runner->StartRoutine(gc->ReturnMenuCoroutine());
    EXPECT_TRUE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning()) << "ends at once";
    EXPECT_TRUE(engine::Log::Contains("Already returning to the Main Menu."));
    EXPECT_EQ(ActivePath(), kLevelA) << "the first return still waits for the level's end";
    Frames(60);
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(SlowEndLevel::endsFinished, 1);
    EXPECT_EQ(engine::Log::Count("Starting to return to Main Menu."), 1);
    // The flag must be cleared even though the runner died with its scene; left set, it would turn
    // later returns away.
    EXPECT_FALSE(gc->returningToMenu());
}

}  // namespace
