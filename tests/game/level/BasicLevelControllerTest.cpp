// The level flows, played headless in the tests' own level scenes: start,
// win to the next scene with the save written, death and revival, reload,
// skip, the end and its waits, the refusals of a busy level, goals, and a
// paused level's waits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/SaveSystem.h"
#include "game/effects/EffectManager.h"
#include "game/level/BasicGoal.h"
#include "tests/game/level/LevelTestSession.h"

namespace fs = std::filesystem;
using Tolvane::Utils::SaveData;
using Tolvane::Utils::SaveSystem;

namespace level_test {
namespace {

// Slack that ExpectWaited grants a wait: the end of a wait is noticed at a frame boundary, so it
// may come up to one frame late.
constexpr double kFrame = 1.0 / 60.0;

// When the level's events were raised, seconds of game time (negative: not yet).
struct EventTimes {
    double finishedLoad = -1, startedReload = -1, finishedReload = -1, startedEnd = -1, finishedEnd = -1,
           playerWon = -1;
    int playerDied = 0, ends = 0, reloads = 0, wins = 0, skips = 0;
    int winsBeforeSkip = -1;  // wins raised when the last skip was

    void Listen(BasicLevelController& level) {
        level.finishedLoad.AddListener([this] { finishedLoad = Now(); });
        level.startedReload.AddListener([this] {
            startedReload = Now();
            ++reloads;
        });
        level.finishedReload.AddListener([this] { finishedReload = Now(); });
        level.startedEnd.AddListener([this] {
            startedEnd = Now();
            ++ends;
        });
        level.finishedEnd.AddListener([this] { finishedEnd = Now(); });
        level.playerDied.AddListener([this] { ++playerDied; });
        level.playerWon.AddListener([this] {
            playerWon = Now();
            ++wins;
        });
        level.playerSkipped.AddListener([this] {
            ++skips;
            winsBeforeSkip = wins;
        });
    }
    static double Now() { return engine::Time::time(); }
};

// A wait of `seconds` ends in the first frame at or after it.
void ExpectWaited(double from, double to, double seconds, const char* what) {
    // The 1e-6 absorbs rounding in the subtraction. For a wait of 0.5 s the accepted span runs
    // from 0.499999 s to about 0.516668 s. An event that was not raised still holds -1 and fails
    // here as a negative span.
    EXPECT_GE(to - from, seconds - 1e-6) << what;
    EXPECT_LE(to - from, seconds + kFrame + 1e-6) << what;
}

// A service object that outlives the level, so a case can read it after the next scene loaded.
LevelTestServices* AddServices() {
    engine::GameObject* go = engine::World::Get().CreateGameObject("Services");
    // Without this the object would go with the level's scene, and the reads of the returned
    // pointer after the next scene has opened would touch a destroyed component.
    engine::World::Get().DontDestroyOnLoad(*go);
    return go->AddComponent<LevelTestServices>();
}

// An effect manager whose longest start and end effects last the given seconds.
EffectManager* AddEffects(float startSeconds, float endSeconds) {
    auto* fx = engine::World::Get().CreateGameObject("Fx")->AddComponent<EffectManager>();
    // One local serves both lists: push_back copies it, so changing effectTime for the end effect
    // leaves the start effect already stored as it was.
    EffectPropertiesBase slide;
    slide.effect = Effect::SLIDE;
    // Zero seconds means no entry at all, so the list stays empty instead of holding an effect of
    // no length.
    if (startSeconds > 0.f) {
        slide.effectTime = startSeconds;
        fx->startEffects.push_back(slide);
    }
    if (endSeconds > 0.f) {
        slide.effectTime = endSeconds;
        fx->endEffects.push_back(slide);
    }
    // Runs after both lists are filled, since the longest durations come from their entries. Tests
    // call AddEffects before the first step, so that the start routine finds the durations ready.
    fx->SetupMaxDurations();
    return fx;
}

SaveData ReadSave() {
    EXPECT_TRUE(fs::exists(SaveSystem::SavePath())) << SaveSystem::SavePath();
    return SaveSystem::LoadGame(0);  // the file is there: the first level is never used
}

// Tells whether the save marks the scene as cleared in the PULSATING pack, the one pack looked at.
// An absent pack, an absent scene and a stored false all give false; count is asked before at,
// which would throw for an unknown scene.
bool Cleared(const SaveData& save, const std::string& scene) {
    auto pack = save.levelsCleared.find(PackName::PULSATING);
    return pack != save.levelsCleared.end() && pack->second.count(scene) && pack->second.at(scene);
}

// Adds nothing to the session fixture; it gives these tests a suite name of their own.
class BasicLevelControllerTest : public LevelSessionTest {};

TEST_F(BasicLevelControllerTest, AWinPlaysItsRoadAndOpensTheNextSceneWithTheSaveWritten) {
    Open(kLevel);
    LevelTestServices* services = AddServices();
    EventTimes times;
    times.Listen(*Level());
    const engine::GameObject* ring = nullptr;  // inactive: World::Find would not see it
    for (const auto& go : engine::World::Get().Objects())
        if (go && go->IsAlive() && go->name == "WinRing") ring = go.get();
    ASSERT_NE(ring, nullptr);

    ASSERT_TRUE(StepUntilPlaying());
    LevelTestBall* ball = Ball();
    EXPECT_EQ(ball->calls, (std::vector<std::string>{"block(stop)", "unblock"}));
    EXPECT_EQ(GameController::gameState().currentLevel, engine::SceneManager::BuildIndexOf(kLevel));
    ASSERT_EQ(services->backgrounds.size(), 1u) << "the level's background, once, before the first frame";
    EXPECT_EQ(services->backgrounds[0].effectColor, engine::Color(1.f, 128.f / 255.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(services->colorTimes[0], 1.f);

    // A win in aim slow motion runs its waits at normal speed.
    GameController::SetTime(0.75f);
    GameController::SetFixedTime(0.015f);
    MoveBallTo("goal");
    ASSERT_TRUE(StepUntil([&] { return times.wins > 0; }));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(AudioManager::instance->GetSource("win")->isPlaying());
    EXPECT_EQ(LevelTestWinScreen::shown, 1);
    EXPECT_EQ(engine::ObjectPool::Get().CopyCount(*ring), 1) << "the goal's pooled ring";
    EXPECT_EQ(services->firstTryReports, 1);
    EXPECT_EQ(services->packChecks, 1);
    EXPECT_EQ(times.skips, 0) << "a win is no skip";
    EXPECT_TRUE(GameController::Instance()->CheckLevelCompletion(PackName::PULSATING, {kLevel}));

    ASSERT_TRUE(StepUntil([] { return ActivePath() == kNext; }, 200));
    ExpectWaited(times.playerWon, times.startedEnd, 0.5, "win to end");
    ExpectWaited(times.startedEnd, times.finishedEnd, 1.0, "end without effects");
    EXPECT_EQ(services->reviewIndices, (std::vector<std::int32_t>{engine::SceneManager::BuildIndexOf(kNext)}));

    const SaveData save = ReadSave();
    EXPECT_TRUE(Cleared(save, kLevel));
    EXPECT_EQ(save.currentLevel, engine::SceneManager::BuildIndexOf(kNext));
    EXPECT_EQ(save.achievements.numberOfFirstTryClears, 1);
}

// A first-try clear is a win with no death of the ball since the scene was
// loaded; a reload is no death.
TEST_F(BasicLevelControllerTest, FirstTryClearsCountDeathsButNotReloads) {
    struct Case {
        const char* name;
        bool die, reload;
        int firstTryClears;
    };
    // All four combinations of death and reload. The last one matters most: a reload after a death
    // must not wipe the death and turn the win back into a first try.
    const Case cases[] = {
        {"clean", false, false, 1},
        {"after a death", true, false, 0},
        {"after a reload", false, true, 1},
        {"after a death and a reload", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLevel);
        LevelTestServices* services = AddServices();
        EventTimes times;
        times.Listen(*Level());
        ASSERT_TRUE(StepUntilPlaying());
        if (c.die) {
            Ball()->Die();
            EXPECT_EQ(times.playerDied, 1);
            EXPECT_EQ(Ball()->revives, 1) << "the revival starts inside the death";
            // The revival begun inside Die needs a little time to finish; checking isDead straight
            // after the call would be too early.
            Step(2);
            EXPECT_FALSE(Ball()->isDead);
        }
        if (c.reload) {
            Ball()->StartRoutine(Level()->ReloadLevel());
            // Waits for the reload to be over before the ball is moved, since the level counts as
            // busy until then.
            ASSERT_TRUE(StepUntil([&] { return times.finishedReload >= 0; }));
        }
        MoveBallTo("goal");
        ASSERT_TRUE(StepUntil([] { return ActivePath() == kNext; }));
        // The expected counts are per case and not running totals: the third case expects 1
        // although the first has already earned one. This relies on Open starting from a fresh
        // save.
        EXPECT_EQ(ReadSave().achievements.numberOfFirstTryClears, c.firstTryClears);
        EXPECT_EQ(services->firstTryReports, 1) << "reported whatever the count";
    }
}

TEST_F(BasicLevelControllerTest, AReloadReplaysTheReloadEffectsAndRevivesTheBall) {
    Open(kLevel);
    EventTimes times;
    times.Listen(*Level());
    // Zero for both durations leaves the effect lists empty; the manager is there just to carry
    // the effectOnReload switch.
    auto* fx = AddEffects(0.f, 0.f);
    fx->effectOnReload = true;
    int middle = 0;
    Level()->middleReload.AddListener([&] { ++middle; });
    ASSERT_TRUE(StepUntilPlaying());
    // Drops the block and unblock recorded during the start, so that the list compared below holds
    // the reload's calls alone.
    Ball()->calls.clear();

    Ball()->StartRoutine(Level()->ReloadLevel());
    // Checked with no step in between: the routine runs up to its first wait inside StartRoutine,
    // and the level must be marked busy by then. Otherwise a second request in the same frame
    // would get through.
    EXPECT_TRUE(Level()->loadingLevel);
    ASSERT_TRUE(StepUntil([&] { return times.finishedReload >= 0; }));
    EXPECT_FALSE(Level()->loadingLevel);
    EXPECT_EQ(middle, 1);
    // Order and repetition both count. The ball is blocked before it is revived, and the two
    // unblocks at the end are part of the expected sequence.
    EXPECT_EQ(Ball()->calls, (std::vector<std::string>{"trail off", "block(stop)", "revive", "unblock", "unblock"}));
    EXPECT_TRUE(engine::Log::Contains("Level Controller Reloaded Level."));
    // The reload revives the ball without counting a death, which is what keeps a first-try clear
    // possible after it.
    EXPECT_EQ(Ball()->numDeaths, 0);
}

TEST_F(BasicLevelControllerTest, ABusyLevelRefusesAReloadAndAnEndWithTheirMessages) {
    const char* reloadRefused = "Did not reload level as the level was already loading something.";
    const char* endRefused = "Did not end level as the level was already loading something.";
    struct Case {
        const char* name;
        float startEffect;  // seconds the start routine holds the level
        bool duringReload, duringEnd;
    };
    // Three ways to be busy: a 1 s start effect holds the start routine, while the other two cases
    // let the start finish and then begin a reload or an end of their own.
    const Case cases[] = {
        {"during the start effects", 1.f, false, false},
        {"during a reload", 0.f, true, false},
        {"during an end", 0.f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLevel);
        EventTimes times;
        times.Listen(*Level());
        if (c.startEffect > 0.f) AddEffects(c.startEffect, 0.f);
        // Gets the start routine under way. With a start effect of 1 s the level is then still
        // loading, which is the state the first case needs.
        Step(2);
        if (c.startEffect <= 0.f) {
            ASSERT_TRUE(StepUntilPlaying());
        }
        BasicLevelController* level = Level();
        if (c.duringReload) Ball()->StartRoutine(level->ReloadLevel());
        if (c.duringEnd) level->StartRoutine(level->EndLevel());
        // Guards the setup: if the level were idle here, the requests below would be accepted and
        // the case would prove nothing about refusals.
        ASSERT_TRUE(level->loadingLevel);
        // Cleared after the permitted reload or end has begun, so the counts of 1 below belong to
        // the two refused requests.
        engine::Log::ClearBuffer();

        // Neither request is followed by a step, so each refusal must be logged before the
        // routine's first wait.
        Ball()->StartRoutine(level->ReloadLevel());
        level->StartRoutine(level->EndLevel());
        EXPECT_EQ(engine::Log::Count(reloadRefused), 1u);
        EXPECT_EQ(engine::Log::Count(endRefused), 1u);
        // The one permitted reload accounts for the 1. A refused request must not raise
        // startedReload, nor a refused end startedEnd.
        EXPECT_EQ(times.reloads, c.duringReload ? 1 : 0);
        EXPECT_EQ(times.ends, c.duringEnd ? 1 : 0);
    }
}

// Without effects a level starts and reloads after one frame and ends after
// exactly 1 s; the return to the menu adds its 0.5 s before that minimum.
TEST_F(BasicLevelControllerTest, EndWaitsForTheLongestEndEffectAndAtLeastOneSecond) {
    struct Case {
        const char* name;
        float endEffect;
        bool toMenu;
        double wait;
    };
    // The wait is the longest end effect, plus 0.5 s on the way to the menu, but at least 1 s. So
    // 0 + 0.5 is raised to 1.0, 0.75 + 0.5 gives 1.25, and 2 + 0.5 gives 2.5.
    const Case cases[] = {
        {"no effects", 0.f, false, 1.0},
        {"no effects, to the menu", 0.f, true, 1.0},
        {"short effects, to the menu", 0.75f, true, 1.25},
        {"long effects", 2.f, false, 2.0},
        {"long effects, to the menu", 2.f, true, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLevel);
        EventTimes times;
        times.Listen(*Level());
        if (c.endEffect > 0.f) AddEffects(0.f, c.endEffect);
        // Taken before the first step, so the span to finishedLoad covers the whole start routine.
        const double opened = Now();
        ASSERT_TRUE(StepUntilPlaying());
        ExpectWaited(opened, times.finishedLoad, kFrame, "start without start effects");

        GameController* gc = GameController::Instance();
        if (c.toMenu) {
            // The controller's routine is expected to end the level on its way to the menu, so
            // startedEnd and finishedEnd are filled in here too and one check serves both
            // branches.
            gc->StartRoutine(gc->ReturnMenuCoroutine());
            ASSERT_TRUE(StepUntil([] { return ActivePath() == kMenu; }));
        } else {
            Level()->StartRoutine(Level()->EndLevel());
            ASSERT_TRUE(StepUntil([&] { return times.finishedEnd >= 0; }));
        }
        ExpectWaited(times.startedEnd, times.finishedEnd, c.wait, "end");
        // The duration is read through the class and not through an instance, so a value left
        // behind would lengthen the end of a following level that has no effects.
        EXPECT_EQ(EffectManager::maxEndEffectDuration(), 0.f) << "durations reset for the next scene";
    }
}

TEST_F(BasicLevelControllerTest, OnlyTheLastGoalReachedWinsAndAGoalFiresOnce) {
    Open(kTwoGoals);
    EventTimes times;
    times.Listen(*Level());
    ASSERT_TRUE(StepUntilPlaying());
    auto* left = engine::World::Get().Find("goalLeft")->GetComponent<BasicGoal>();
    auto* right = engine::World::Get().Find("goalRight")->GetComponent<BasicGoal>();

    MoveBallTo("goalLeft");
    ASSERT_TRUE(StepUntil([&] { return left->winCondition; }));
    // A few more frames give a wrongly accepted win time to show before the counts are read.
    Step(5);
    // This line is logged once per win test, so its count tells how often a goal has asked whether
    // the level is won.
    EXPECT_EQ(engine::Log::Count("Found 2 Goal objects."), 1u);
    EXPECT_EQ(engine::Log::Count("Did not load next level as win condition was not completed."), 1u);
    EXPECT_EQ(times.wins, 0);

    // Out and back in: the goal has fired for this scene.
    Ball()->transform().SetPosition({0.f, -3.f, 0.f});
    Step(5);
    MoveBallTo("goalLeft");
    Step(10);
    EXPECT_EQ(engine::Log::Count("Found 2 Goal objects."), 1u);
    EXPECT_EQ(engine::Log::Count("Collided with Player, win condition fullfilled"), 1u);

    MoveBallTo("goalRight");
    ASSERT_TRUE(StepUntil([&] { return right->winCondition; }));
    // No step lies between the goal's condition turning true and this check, so the win is raised
    // in the same frame as the last goal is reached.
    EXPECT_EQ(times.wins, 1);
    ASSERT_TRUE(StepUntil([] { return ActivePath() == kNext; }));
    EXPECT_TRUE(Cleared(ReadSave(), kTwoGoals));
}

TEST_F(BasicLevelControllerTest, NothingButTheBallFiresAGoal) {
    Open(kLevel);
    ASSERT_TRUE(StepUntilPlaying());
    // Changing just the tag keeps the same ball, shape and movement, so the tag alone decides the
    // outcome.
    Ball()->gameObject().tag = "Untagged";
    MoveBallTo("goal");
    Step(5);
    auto* goal = engine::World::Get().Find("goal")->GetComponent<BasicGoal>();
    EXPECT_FALSE(goal->winCondition);
    EXPECT_FALSE(goal->playedEndAnimation);
    // Shows that the contact did take place. Without it the two flags above would also be false if
    // the ball had missed the goal.
    EXPECT_TRUE(engine::Log::Contains("Collided with something with no known tags, object tag: Untagged"));
}

// A paused level (time scale 0) never ends a wait of its flows; resumed, it goes on.
TEST_F(BasicLevelControllerTest, NoWaitEndsWhileTheLevelIsPaused) {
    // The flow waits in two places, half a second before the end and then within the end itself,
    // and the pause has to hold in both.
    for (const bool inWinWait : {true, false}) {
        SCOPED_TRACE(inWinWait ? "the win's half second" : "the end");
        Open(kLevel);
        EventTimes times;
        times.Listen(*Level());
        ASSERT_TRUE(StepUntilPlaying());
        if (inWinWait) {
            MoveBallTo("goal");
            ASSERT_TRUE(StepUntil([&] { return times.wins > 0; }));
        } else {
            Level()->StartRoutine(Level()->EndLevel());
        }
        Level()->PauseLevel();
        // 600 frames of 1/60 s are 10 s, far more than the 1.5 s both waits need together, so a
        // wait that ignored the pause would have run out.
        Step(600);
        EXPECT_EQ(ActivePath(), kLevel);
        EXPECT_LT(times.finishedEnd, 0);
        // When the end was started directly, startedEnd was raised before the pause, so this check
        // fits the win's wait alone.
        if (inWinWait) {
            EXPECT_LT(times.startedEnd, 0);
        }

        Level()->ResumeLevel();
        ASSERT_TRUE(StepUntil([&] { return times.finishedEnd >= 0; }, 200));
    }
}

TEST_F(BasicLevelControllerTest, ALevelWithoutAPlayerObjectStaysBusyForGood) {
    Open(kNoPlayer);
    EventTimes times;
    times.Listen(*Level());
    // A fixed number of steps, because waiting for the level to be playing could not succeed here:
    // its start does not finish without a player.
    Step(120);
    BasicLevelController* level = Level();
    EXPECT_TRUE(engine::Log::Contains("Error: Could not find a Player in the current Level!"));
    EXPECT_TRUE(level->loadingLevel);
    EXPECT_LT(times.finishedLoad, 0);
    // AddServices is not called in this test, so there is no background manager and the level
    // warns and carries on.
    EXPECT_TRUE(engine::Log::Contains("Warning: No Background Manager found."));

    // The routines run on the level itself, since this scene has no ball to start them from.
    level->StartRoutine(level->ReloadLevel());
    level->StartRoutine(level->EndLevel());
    Step(120);
    EXPECT_TRUE(engine::Log::Contains("Did not reload level as the level was already loading something."));
    EXPECT_TRUE(engine::Log::Contains("Did not end level as the level was already loading something."));
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(times.reloads + times.ends, 0);
    // Called directly, as no ball exists to die. The level has to answer with a message and not
    // reach for the player.
    level->PlayerDied();
    EXPECT_TRUE(engine::Log::Contains(
        "Could not revive player as player does not exist or does not implement Player Interface."));
}

// A skip clears the level and moves on like a win, without the win's test,
// sound, first-try count and review prompt.
TEST_F(BasicLevelControllerTest, ASkipClearsTheLevelWithoutTheWinsExtras) {
    Open(kLevel);
    LevelTestServices* services = AddServices();
    EventTimes times;
    times.Listen(*Level());
    ASSERT_TRUE(StepUntilPlaying());
    GameController::SetTime(0.75f);
    // The skip button runs it; any component of the level will do.
    services->StartRoutine(Level()->PlayerSkipped());
    EXPECT_EQ(times.wins, 1) << "playerWon is raised for a skip too";
    EXPECT_EQ(times.skips, 1);
    EXPECT_EQ(times.winsBeforeSkip, 0) << "playerSkipped comes first, so a listener of both tells a skip from a win";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(AudioManager::instance->GetSource("win")->isPlaying());
    EXPECT_EQ(LevelTestWinScreen::shown, 1);
    ASSERT_TRUE(StepUntil([] { return ActivePath() == kNext; }));
    ExpectWaited(times.playerWon, times.startedEnd, 0.5, "skip to end");

    const SaveData save = ReadSave();
    EXPECT_TRUE(Cleared(save, kLevel));
    EXPECT_EQ(save.achievements.numberOfFirstTryClears, 0);
    EXPECT_EQ(services->firstTryReports, 0);
    EXPECT_EQ(services->packChecks, 1);
    EXPECT_TRUE(services->reviewIndices.empty());
    EXPECT_FALSE(engine::Log::Contains("Found 1 Goal objects.")) << "a skip makes no win test";
}

// A level leaves once. A skip confirmed while the ball is still rolling and
// the ball then reaching the goal, or the skip tapped during the win's wait,
// count nothing twice: one end, one next scene, and the first-try clear only
// for a real win that came first; nor does a reload tapped meanwhile run.
TEST_F(BasicLevelControllerTest, ALevelLeavesOnceWhenASkipAndAWinMeet) {
    struct Case {
        const char* name;
        bool skipFirst;
        int wins, skips, firstTryClears;
    };
    const Case cases[] = {
        {"the goal reached after the skip", true, 1, 1, 0},
        {"the skip tapped after the win", false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLevel);
        LevelTestServices* services = AddServices();
        EventTimes times;
        times.Listen(*Level());
        ASSERT_TRUE(StepUntilPlaying());
        if (c.skipFirst) services->StartRoutine(Level()->PlayerSkipped());
        MoveBallTo("goal");
        Step(3);
        if (!c.skipFirst) services->StartRoutine(Level()->PlayerSkipped());
        // A double tap during the wait: the ball the leave puts away stays put.
        services->StartRoutine(Level()->ReloadLevel());
        ASSERT_TRUE(StepUntil([] { return ActivePath() == kNext; }));
        Step(120);
        EXPECT_EQ(times.wins, c.wins);
        EXPECT_EQ(times.skips, c.skips);
        EXPECT_EQ(times.ends, 1);
        EXPECT_EQ(times.reloads, 0);
        EXPECT_EQ(ReadSave().achievements.numberOfFirstTryClears, c.firstTryClears);
        EXPECT_EQ(services->firstTryReports, c.firstTryClears);
        EXPECT_EQ(services->packChecks, 1);
    }
}

// A level whose next scene is missing would put its ball away and stay on a
// dead screen; it goes to the main menu instead, the level cleared and saved.
TEST_F(BasicLevelControllerTest, AWinWithoutANextSceneGoesToTheMenu) {
    Open(kNoNext);
    ASSERT_TRUE(StepUntilPlaying());
    MoveBallTo("goal");
    ASSERT_TRUE(StepUntil([] { return ActivePath() == kMenu; }));
    EXPECT_TRUE(engine::Log::Contains("Error: No events added to level controller when ending the level."));
    // Matches the fixed tail of the message; the scene's own name is left out of the search.
    EXPECT_TRUE(engine::Log::Contains("is not a scene of the build list, going to the Main Menu."));
    const SaveData save = ReadSave();
    EXPECT_TRUE(Cleared(save, kNoNext));
    EXPECT_EQ(save.currentLevel, engine::SceneManager::BuildIndexOf(kLevel)) << "the menu stores the first level";
}

TEST_F(BasicLevelControllerTest, TheBackgroundFollowsTheLevelOnlyWithItsSwitchOn) {
    for (const bool saveAndLoad : {true, false}) {
        SCOPED_TRACE(saveAndLoad ? "switch on" : "switch off");
        Open(kLevel);
        LevelTestServices* services = AddServices();
        // Set between Open and the first step, because the level hands over its background while
        // it starts and a later change would come too late.
        GameController::Instance()->saveAndLoad = saveAndLoad;
        Step(2);
        EXPECT_EQ(services->backgrounds.size(), saveAndLoad ? 1u : 0u);
        // AddServices provides the manager in both cases, so the warning must stay away even when
        // the switch keeps the background from being sent.
        EXPECT_FALSE(engine::Log::Contains("No Background Manager found."));
    }
}

}  // namespace
}  // namespace level_test
