// The HUD through the shipped game, headless: a level picked in the menu, won,
// the next level, the pause menu and the way back to the menu — what the
// pause button does at each edge, and what a double press or a double tap
// leaves behind (one menu, one next level; the suite runs under ASan).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/core/GameController.h"
#include "game/level/Goal.h"
#include "game/level/LevelController.h"
#include "game/ui/MenuController.h"
#include "game/ui/ModalWindowManagerMine.h"
#include "game/ui/PauseBManager.h"
#include "game/ui/WinBanner.h"

namespace hud_flow {
namespace {

const std::string kMenu = "content/scenes/MainMenu.json";
const std::string kLevel1 = "content/scenes/Pulsating01.json";
const std::string kLevel2 = "content/scenes/Pulsating02.json";

class HudFlow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        runner_ = std::make_unique<engine::HeadlessRunner>();
        engine::SceneManager::sceneLoaded->AddListener([this](const engine::SceneInfo& s) {
            if (s.path == kMenu) ++menuLoads_;
            if (s.path == kLevel2) ++level2Loads_;
        });
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
        engine::Log::ClearBuffer();
    }

    static std::string Active() { return engine::SceneManager::GetActiveScene().path; }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runner_->Step();
        }
        return done();
    }
    bool StepUntilPlaying() {
        return StepUntil([] {
            const LevelController* level = LevelController::Instance();
            return level && level->player && !level->loadingLevel;
        });
    }
    void Tap(glm::vec2 at) {
        runner_->InjectTouch(0, engine::TouchPhase::Began, at);
        runner_->Step();
        runner_->InjectTouch(0, engine::TouchPhase::Ended, at);
        runner_->Step();
    }
    static glm::vec2 CentreOf(const char* objectName) {
        const engine::GameObject* go = engine::World::Get().Find(objectName);
        const engine::RectTransform* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect().center() : glm::vec2(-1.f, -1.f);
    }
    static PauseBManager* PauseButton() { return engine::World::Get().FindObjectOfType<PauseBManager>(); }
    static engine::CanvasGroup* PauseGroup() { return PauseButton()->group.Get(); }
    static engine::Animator* PauseAnim() { return PauseButton()->anim.Get(); }
    static Tolvane::UI::ModalWindowManagerMine* PauseMenu() {
        return engine::World::Get().FindObjectOfType<Tolvane::UI::ModalWindowManagerMine>();
    }
    // The level picked in the menu's list, as its button does it; the menu's
    // closing animation then loads it.
    void OpenFromMenu(const std::string& level) {
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(kMenu, &error)) << error;
        runner_->Step(30);
        Tolvane::Utils::SceneReference picked;
        picked.scenePath = level;
        MenuController::LoadLevel(picked);
        ASSERT_TRUE(StepUntil([&] { return Active() == level; })) << "the menu opens the picked level";
        // The game's log is off outside debug mode; the checks below read it.
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
    }
    // Sets the ball on the level's goal: the win flow follows.
    static void BallIntoGoal() {
        engine::GameObject* ball = LevelController::Instance()->player.Get();
        const engine::GameObject* goal = engine::World::Get().FindGameObjectsWithTag(Goal::goalTag).front();
        auto* body = ball->GetComponent<engine::Rigidbody2D>();
        const glm::vec3 at = goal->transform().position();
        body->SetPosition({at.x, at.y});
        body->SetVelocity({0.f, 0.f});
    }

    std::unique_ptr<engine::HeadlessRunner> runner_;
    int menuLoads_ = 0;
    int level2Loads_ = 0;
};

TEST_F(HudFlow, LevelWinNextLevelPauseMenu) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(GameController::Instance()->firstLoad);
    runner_->Step();
    EXPECT_FLOAT_EQ(PauseGroup()->alpha, 0.f) << "entered from the menu, the button comes in";
    ASSERT_TRUE(StepUntilPlaying());
    runner_->Step();
    EXPECT_TRUE(PauseAnim()->IsInState("Opening"));

    // Win: the banner shows, the level had its win action, and while the
    // level ends for the next one the button neither closes nor fades.
    BallIntoGoal();
    ASSERT_TRUE(StepUntil([] { return engine::World::Get().FindObjectOfType<WinBanner>()->shown(); }, 30));
    EXPECT_FALSE(engine::Log::Contains("No events added to level controller"));
    EXPECT_FALSE(engine::UI::IsPointerOverUI(CentreOf("WinBanner")));
    bool closed = false;
    ASSERT_TRUE(StepUntil([&] {
        if (Active() == kLevel1 && PauseAnim()) closed = closed || PauseAnim()->IsInState("Closing");
        return Active() == kLevel2;
    }));
    EXPECT_FALSE(closed) << "no \"closePause\" on the way to the next level";
    EXPECT_FALSE(GameController::Instance()->firstLoad);
    runner_->Step();
    EXPECT_FLOAT_EQ(PauseGroup()->alpha, 1.f) << "the button stays on screen";
    EXPECT_FALSE(engine::World::Get().FindObjectOfType<WinBanner>()->shown()) << "the banner went with its level";
    ASSERT_TRUE(StepUntilPlaying());
    runner_->Step(5);
    EXPECT_FALSE(PauseAnim()->IsInState("Opening"));
    EXPECT_FLOAT_EQ(PauseGroup()->alpha, 1.f);

    // Pause: the game stops and the open menu covers the screen and takes
    // every touch, so no fling starts under it.
    Tap(CentreOf("Pause"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
    ASSERT_TRUE(PauseMenu()->isOn);
    runner_->Step(30);
    for (const glm::vec2& p : {glm::vec2(100, 100), glm::vec2(540, 600), glm::vec2(1000, 1400), glm::vec2(540, 1850)})
        EXPECT_TRUE(engine::UI::IsPointerOverUI(p)) << p.x << ", " << p.y;

    // Menu: the level resumes first, then ends for the menu.
    Tap(CentreOf("Menu"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(PauseMenu()->isOn);
    EXPECT_TRUE(GameController::Instance()->leavingLevel);
    ASSERT_TRUE(StepUntil([] { return PauseAnim()->IsInState("Closing"); }, 5)) << "\"closePause\" on the way out";
    ASSERT_TRUE(StepUntil([] { return Active() == kMenu; }));
    EXPECT_TRUE(GameController::Instance()->firstLoad);
    EXPECT_EQ(menuLoads_, 2);  // the start and the return
}

TEST_F(HudFlow, ADoublePressOnMenuReturnsOnce) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(StepUntilPlaying());
    Tap(CentreOf("Pause"));
    runner_->Step(30);
    auto* menuButton = engine::World::Get().Find("Menu")->GetComponent<engine::Button>();
    menuButton->Press();
    runner_->Step(3);
    menuButton->Press();  // the closing window no longer takes it
    // A press that lands all the same, as a second finger's might.
    engine::World::Get().FindObjectOfType<MenuController>()->ReturnToMainMenu();
    ASSERT_TRUE(StepUntil([] { return Active() == kMenu; }));
    runner_->Step(60);
    EXPECT_EQ(menuLoads_, 2);
    EXPECT_EQ(engine::Log::Count("Starting to return to Main Menu."), 1u);
    EXPECT_EQ(engine::Log::Count("Returned to the Main Menu."), 1u);
    EXPECT_FALSE(GameController::Instance()->returningToMenu());
}

// Paused between the win and the level's end, "menu" goes to the menu: the
// win's own end, finding the level busy with the return's, does not load
// the next level under it.
TEST_F(HudFlow, MenuChosenDuringTheWinOpensTheMenuNotTheNextLevel) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(StepUntilPlaying());
    BallIntoGoal();
    ASSERT_TRUE(StepUntil([] { return engine::World::Get().FindObjectOfType<WinBanner>()->shown(); }, 30));
    Tap(CentreOf("Pause"));
    ASSERT_TRUE(PauseMenu()->isOn);
    runner_->Step(20);
    Tap(CentreOf("Menu"));
    ASSERT_TRUE(StepUntil([] { return Active() != kLevel1; }));
    EXPECT_EQ(Active(), kMenu);
    runner_->Step(60);
    EXPECT_EQ(Active(), kMenu);
    EXPECT_EQ(level2Loads_, 0);
    EXPECT_TRUE(GameController::Instance()->firstLoad);
}

// RELOAD resumes the level before it reloads it: the reload waits on game
// time and would never end while paused.
TEST_F(HudFlow, ThePauseMenusReloadResumesFirst) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(StepUntilPlaying());
    LevelController* level = LevelController::Instance();
    int reloads = 0;
    level->finishedReload.AddListener([&reloads] { ++reloads; });
    Tap(CentreOf("Pause"));
    runner_->Step(30);
    Tap(CentreOf("Reload"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(level->loadingLevel);
    ASSERT_TRUE(StepUntil([&] { return reloads == 1; }));
    EXPECT_EQ(Active(), kLevel1);
}

// Two quick taps on pause: the first pauses, the second (on the open menu)
// is the ball's double tap and asks for a reload, which waits on game time.
// RESUME lets it run; the level reloads once and plays on.
TEST_F(HudFlow, ADoubleTapOnPauseReloadsOnceTheLevelResumes) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(StepUntilPlaying());
    LevelController* level = LevelController::Instance();
    int reloads = 0;
    level->finishedReload.AddListener([&reloads] { ++reloads; });
    const glm::vec2 pause = CentreOf("Pause");
    Tap(pause);
    runner_->Step(4);
    Tap(pause);
    EXPECT_TRUE(PauseMenu()->isOn);
    EXPECT_TRUE(level->loadingLevel) << "the ball asked for its reload";
    runner_->Step(60);
    EXPECT_EQ(reloads, 0) << "held by the pause";
    Tap(CentreOf("Resume"));
    ASSERT_TRUE(StepUntil([&] { return reloads == 1; }));
    ASSERT_TRUE(StepUntilPlaying());
    EXPECT_EQ(Active(), kLevel1);
    EXPECT_FALSE(PauseMenu()->isOn);
}

// Two quick taps on skip confirm and skip; the ball reads them as its
// double tap too and asks for a reload. The skip still loads the next level,
// once.
TEST_F(HudFlow, ADoubleTapOnSkipLoadsTheNextLevelOnce) {
    OpenFromMenu(kLevel1);
    ASSERT_TRUE(StepUntilPlaying());
    int reloads = 0;
    LevelController::Instance()->startedReload.AddListener([&reloads] { ++reloads; });
    const glm::vec2 skip = CentreOf("Skip");
    Tap(skip);
    runner_->Step(4);
    Tap(skip);
    EXPECT_EQ(reloads, 1) << "the ball's double tap ignores the UI";
    ASSERT_TRUE(StepUntil([] { return Active() == kLevel2; }));
    ASSERT_TRUE(StepUntilPlaying());
    runner_->Step(120);
    EXPECT_EQ(level2Loads_, 1);
    EXPECT_EQ(Active(), kLevel2);
}

}  // namespace
}  // namespace hud_flow
