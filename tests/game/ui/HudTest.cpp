// The HUD's pieces on their own, built in code over a stub level: the moves
// counter's icon switching, the pause button's edge-only animation and the
// skip button's two-click confirmation on a simulated real clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/ui/MovesCounterManager.h"
#include "game/ui/PauseBManager.h"
#include "game/ui/SkipLevelController.h"
#include "tests/game/support/StubLevel.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace hud_test {
namespace {

// Counts the switches an icon goes through.
class SwitchCounter final : public engine::Component {
    ZARNEL_COMPONENT(SwitchCounter)
public:
    // Enabling and disabling both count, so an icon turned off and on again shows 2 even though it
    // ends as it began.
    int switches = 0;
    void OnEnable() override { ++switches; }
    void OnDisable() override { ++switches; }
};
ZARNEL_REGISTER(SwitchCounter, "HudTestSwitchCounter") {}

// A level that counts the skips it is asked to run.
class SkipCountingLevel final : public LevelController {
    ZARNEL_COMPONENT(SkipCountingLevel)
public:
    // Class-wide, so it outlives the level and its world; a case sets it to 0 before it clicks.
    static inline int skips = 0;
    engine::Routine ReloadLevel() override { co_return; }
    engine::Routine EndLevel() override { co_return; }
    void PlayerDied() override {}
    engine::Routine PlayerWon() override { co_return; }
    engine::Routine PlayerSkipped() override {
        // No wait comes before the count, because the test reads it right after the click without
        // running a frame.
        ++skips;
        co_return;
    }

protected:
    bool checkWin() override { return false; }
    engine::Routine SetupStart() override { co_return; }
};
ZARNEL_REGISTER(SkipCountingLevel, "HudTestSkipCountingLevel") { b.Base<LevelController>(); }

// The tests build their objects in code and wire the references by hand before any frame runs; no
// scene is loaded.
class HudTest : public enginetest::QuietEngineTest {
protected:
    // A frame of 1/64 s is a power of two, so frame times add up without rounding: 40 frames are
    // exactly 0.625 s and 320 exactly 5 s.
    HudTest() : QuietEngineTest(1.0 / 64.0) {}
    void SetUp() override {
        engine::TweenSystem::Install();
        engine::AnimatorSystem::Install();
        engine::Time::SetFixedDeltaTime(0.f);
    }

    static engine::World& W() { return engine::World::Get(); }

    static GameController* MakeGame(bool firstLoad, bool leavingLevel) {
        engine::World& world = W();
        world.BeginBatch();
        auto* gc = world.CreateGameObject("Game")->AddComponent<GameController>();
        world.EndBatch();
        // The flags are set after the batch has closed, so whatever the controller did to them
        // while it was being created is overwritten by the row's values.
        gc->firstLoad = firstLoad;
        gc->leavingLevel = leavingLevel;
        return gc;
    }
    static engine::GameObject* MakeCanvas() {
        engine::GameObject* canvas = W().CreateGameObject("Hud");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        return canvas;
    }
    static engine::GameObject* MakeUi(const std::string& name, engine::GameObject& parent) {
        engine::GameObject* go = W().CreateGameObject(name, &parent.transform());
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // The moves counter and the pause button both run on this shipped graph, which is why both
    // tests look for openPause and closePause; renaming a trigger there breaks both.
    static std::shared_ptr<engine::AnimatorController> HudAnimation() {
        engine::LoadContext ctx;
        return engine::AssetCache::Load<engine::AnimatorController>("content/anim/HudPause.json", ctx);
    }

    // A member, so the folder lasts through the test body and TearDown, and goes before the base
    // fixture is destroyed.
    enginetest::TempDataFolder data_{"zarnel-hud"};
};

// ---- moves counter ----

struct MovesRow {
    const char* what;
    std::vector<bool> before;  // icon states before the call
    // -1 stands for an unlimited budget and hides the whole row, as 0 does; a number above the
    // icon count lights them all.
    int numberActive;
    // Must be as long as `before`: the icons are made from `before` but checked by the positions
    // in `after`.
    std::vector<bool> after;
    int switches;  // icons whose state changed
};

TEST_F(HudTest, SetNumberActiveMovesSwitchesOnlyTheIconsThatDiffer) {
    // In "2 of 3" the row goes from on, off, on to on, on, off, so icons 1 and 2 switch and the
    // total is 2. Clearing the row first and then lighting two icons would end in the same state
    // with a total of 4, which is what the count is there to catch.
    const std::vector<MovesRow> rows = {
        {"unlimited budget", {true, true, false}, -1, {false, false, false}, 2},
        {"none left", {true, false, true}, 0, {false, false, false}, 2},
        {"2 of 3", {true, false, true}, 2, {true, true, false}, 2},
        {"all 3", {true, true, true}, 3, {true, true, true}, 0},
        {"more than the row", {false, true, false}, 5, {true, true, true}, 2},
    };
    for (const MovesRow& row : rows) {
        SCOPED_TRACE(row.what);
        enginetest::StartCaseAfresh();
        engine::GameObject* canvas = MakeCanvas();
        engine::GameObject* counterObject = MakeUi("Moves", *canvas);
        counterObject->AddComponent<engine::CanvasGroup>();
        auto* counter = counterObject->AddComponent<MovesCounterManager>();
        std::vector<SwitchCounter*> probes;
        for (std::size_t i = 0; i < row.before.size(); ++i) {
            engine::GameObject* icon = MakeUi("Icon" + std::to_string(i), *counterObject);
            probes.push_back(icon->AddComponent<SwitchCounter>());
            icon->SetActive(row.before[i]);
            counter->images.emplace_back(icon);
        }
        // Building the icons and setting their first states can already have counted, so the
        // counters start from 0 just before the call under test.
        for (SwitchCounter* p : probes) p->switches = 0;
        // No frame runs in this test, so the icons have to switch inside the call itself.
        counter->SetNumberActiveMoves(row.numberActive);
        int switches = 0;
        for (std::size_t i = 0; i < row.after.size(); ++i) {
            EXPECT_EQ(counter->images[i]->activeSelf(), row.after[i]) << "icon " << i;
            switches += probes[i]->switches;
        }
        EXPECT_EQ(switches, row.switches);
    }
}

TEST_F(HudTest, TheCounterHidesUntilTheLevelHasLoadedAndIsNeverAPointerTarget) {
    // The level is there before the counter, so the counter can find it and listen to the events
    // raised by hand below.
    auto* level = W().CreateGameObject("Level")->AddComponent<StubLevel>();
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* counterObject = MakeUi("Moves", *canvas);
    auto* group = counterObject->AddComponent<engine::CanvasGroup>();
    auto* anim = counterObject->AddComponent<engine::Animator>();
    anim->controller = HudAnimation();
    auto* counter = counterObject->AddComponent<MovesCounterManager>();
    counter->group = group;
    RunFrames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(group->blocksRaycasts);
    level->InvokeFinishedLoad();
    // Read before the next frame, since a running animator uses up its triggers.
    EXPECT_TRUE(anim->IsTriggerSet("openPause"));
    RunFrames(40);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_FALSE(group->blocksRaycasts) << "the animation brings it in, not under the finger";
    level->InvokeStartedEnd();
    EXPECT_TRUE(anim->IsTriggerSet("closePause"));
    EXPECT_EQ(MovesCounterManager::Instance(), counter);
}

TEST_F(HudTest, TheCounterAndPauseButtonLogAMissingAnimator) {
    engine::GameObject* canvas = MakeCanvas();
    // No Animator is added to either object, and StartAnim is called directly, so the missing
    // component has to end in one logged error each and not in a crash. The messages are matched
    // by their text.
    MakeUi("Moves", *canvas)->AddComponent<MovesCounterManager>()->StartAnim();
    MakeUi("Pause", *canvas)->AddComponent<PauseBManager>()->StartAnim();
    EXPECT_EQ(engine::Log::Count("Error: No animator script attached to MovesCounterManager."), 1u);
    EXPECT_EQ(engine::Log::Count("Error: No animator script attached to PauseBManager."), 1u);
}

// ---- pause button ----

struct PauseRow {
    // On: the button starts hidden and is animated in when the level has loaded. Off: it is
    // already showing and no opening is fired.
    bool firstLoad;
    // On: the end of the level animates the button out. Off: it stays visible for the next level.
    bool leavingLevel;
};

// The alpha is read after the first frame, after the load and after the end. First load without
// leaving gives 0, 1, 1; first load and leaving gives 0, 1, 0; neither gives 1, 1, 1; leaving
// alone gives 1, 1, 0.
TEST_F(HudTest, ThePauseButtonAnimatesOnlyAtTheEdgesOfAVisit) {
    for (const PauseRow row :
         {PauseRow{true, false}, PauseRow{true, true}, PauseRow{false, false}, PauseRow{false, true}}) {
        SCOPED_TRACE(std::string("firstLoad ") + (row.firstLoad ? "on" : "off") + ", leavingLevel " +
                     (row.leavingLevel ? "on" : "off"));
        enginetest::StartCaseAfresh();
        // The game controller comes before the button, whose first frame already depends on
        // firstLoad.
        MakeGame(row.firstLoad, row.leavingLevel);
        auto* level = W().CreateGameObject("Level")->AddComponent<StubLevel>();
        engine::GameObject* canvas = MakeCanvas();
        engine::GameObject* pauseObject = MakeUi("Pause", *canvas);
        auto* group = pauseObject->AddComponent<engine::CanvasGroup>();
        auto* anim = pauseObject->AddComponent<engine::Animator>();
        anim->controller = HudAnimation();
        pauseObject->AddComponent<PauseBManager>()->group = group;
        RunFrames(1);
        EXPECT_FLOAT_EQ(group->alpha, row.firstLoad ? 0.f : 1.f) << "the previous level's button stays";
        // Input stays off until the load has finished, even in the rows where the button is
        // visible from the start.
        EXPECT_FALSE(group->interactable);
        EXPECT_FALSE(group->blocksRaycasts);

        level->InvokeFinishedLoad();
        EXPECT_EQ(anim->IsTriggerSet("openPause"), row.firstLoad);
        // Clicks are accepted as soon as the load is reported, before the opening animation has
        // run a single frame.
        EXPECT_TRUE(group->interactable);
        EXPECT_TRUE(group->blocksRaycasts);
        RunFrames(40);
        EXPECT_FLOAT_EQ(group->alpha, 1.f);

        level->InvokeStartedEnd();
        EXPECT_EQ(anim->IsTriggerSet("closePause"), row.leavingLevel);
        RunFrames(40);
        EXPECT_FLOAT_EQ(group->alpha, row.leavingLevel ? 0.f : 1.f);
    }
}

// ---- skip button ----

struct SkipRow {
    const char* what;
    double secondClick;  // seconds of real time after the first
    // 0 is a paused game; those rows expect the same results as the running ones because the
    // window is measured in real time.
    float timeScale;
    bool skips;
    const char* textAfter;  // the label right after the second click
};

TEST_F(HudTest, SkipClicksAgainstTheConfirmationWindow) {
    // The second click lands on the first frame at or past its time: 0.1 s takes 7 frames (0.109
    // s), 4.7 s takes 301 (4.703 s) and 5.0 s takes 320. The last two bracket the end of the
    // window. At 0.1 s the label still shows the idle text, yet the click already counts as the
    // confirmation.
    const std::vector<SkipRow> rows = {
        {"during the first fade", 0.1, 1.f, true, SkipLevelController::kIdleText},
        {"while confirming", 4.7, 1.f, true, SkipLevelController::kConfirmText},
        {"after the window", 5.0, 1.f, false, SkipLevelController::kIdleText},
        {"paused, while confirming", 4.7, 0.f, true, SkipLevelController::kConfirmText},
        {"paused, after the window", 5.0, 0.f, false, SkipLevelController::kIdleText},
    };
    for (const SkipRow& row : rows) {
        SCOPED_TRACE(row.what);
        enginetest::StartCaseAfresh();
        SkipCountingLevel::skips = 0;
        W().CreateGameObject("Level")->AddComponent<SkipCountingLevel>();
        engine::GameObject* canvas = MakeCanvas();
        engine::GameObject* skipObject = MakeUi("Skip", *canvas);
        auto* button = skipObject->AddComponent<engine::Button>();
        auto* label = MakeUi("Text", *skipObject)->AddComponent<engine::Label>();
        label->text = SkipLevelController::kIdleText;
        auto* skip = skipObject->AddComponent<SkipLevelController>();
        skip->button = button;
        skip->mainText = label;
        // Counts the controller's own onClick, which must fire with the skip and not with the
        // click that only asks for confirmation.
        int fired = 0;
        skip->onClick.AddListener([&fired] { ++fired; });
        engine::Time::SetTimeScale(row.timeScale);
        RunFrames(1);

        button->Press();
        EXPECT_TRUE(skip->confirmed);
        // Unscaled time keeps moving at time scale 0, so the loop below also ends in the paused
        // rows. Its 1e-9 keeps a rounding error from costing one more frame.
        const double start = engine::Time::unscaledTime();
        while (engine::Time::unscaledTime() - start < row.secondClick - 1e-9) RunFrames(1);
        button->Press();
        EXPECT_EQ(SkipCountingLevel::skips, row.skips ? 1 : 0);
        EXPECT_EQ(fired, row.skips ? 1 : 0);
        EXPECT_EQ(label->text, row.textAfter);
        if (row.skips) {
            // The label must be fully opaque at once, even when the click interrupts a fade.
            EXPECT_FLOAT_EQ(label->alpha(), 1.f);
            // Two more frames would let a fade that was still running change the label before the
            // third click.
            RunFrames(2);
            button->Press();
            EXPECT_EQ(SkipCountingLevel::skips, 1) << "a spent button does nothing";
            EXPECT_EQ(label->text, row.textAfter) << "the label keeps what it showed";
        } else {
            EXPECT_TRUE(skip->confirmed) << "a late click starts a new confirmation";
            // 20 frames are 0.3125 s, long enough for the new confirmation to put its text on the
            // label, which 0.109 s in the first row is not.
            RunFrames(20);
            EXPECT_EQ(label->text, SkipLevelController::kConfirmText);
        }
        // The time scale is engine-wide. Failed EXPECT checks do not leave the loop, so this is
        // still reached and a paused row does not slow the tests that follow.
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(HudTest, SkipWithoutALevelControllerLogsOneError) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* skipObject = MakeUi("Skip", *canvas);
    auto* button = skipObject->AddComponent<engine::Button>();
    auto* skip = skipObject->AddComponent<SkipLevelController>();
    skip->button = button;
    // Called directly, with no level in the world and no label wired. The button is expected to be
    // disabled even though nothing was skipped.
    skip->SkipLevel();
    EXPECT_EQ(engine::Log::Count("Error: Level Controller is Null!"), 1u);
    EXPECT_FALSE(button->enabled());
}

}  // namespace
}  // namespace hud_test
