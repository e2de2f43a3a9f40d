#pragma once
// Shared set-up of the ball's tests: the game's component session
// (tests/game/support/GameSessionTest.h) with a small level controller that
// revives the ball the way a level does.
//
// Touches go in through engine::Input like the window's, and reach the game
// in the next frame that runs.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Touch.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/player/CustomAim.h"
#include "game/player/MovesDisplay.h"
#include "game/player/PlayerAchievements.h"
#include "game/player/PlayerCircle.h"
#include "game/player/PlayerCollisions.h"
#include "game/player/PlayerColorController.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/support/GameSessionTest.h"

namespace ball_test {

// A level controller with the death flow of a level: raise playerDied, then
// revive the ball on this controller. Reloads are only counted.
class BallTestLevel final : public LevelController {
    ZARNEL_COMPONENT(BallTestLevel)
public:
    int reloads = 0;
    engine::Routine ReloadLevel() override {
        ++reloads;
        co_return;
    }
    engine::Routine EndLevel() override { co_return; }
    void PlayerDied() override;
    engine::Routine PlayerWon() override { co_return; }
    engine::Routine PlayerSkipped() override { co_return; }
    using LevelController::InvokeMiddleReload;

protected:
    bool checkWin() override { return false; }
    engine::Routine SetupStart() override { co_return; }
};

// The HUD's counter and the achievement rules, as the ball sees them.
class BallTestHud final : public engine::Component, public MovesDisplay, public PlayerAchievements {
    ZARNEL_COMPONENT(BallTestHud)
public:
    std::vector<int> shown;            // every count the counter was given
    std::vector<std::string> reports;  // every achievement rule called, in order
    void SetNumberActiveMoves(std::int32_t n) override { shown.push_back(n); }
    void UnlockAchievementBeyond() override { reports.push_back("Beyond"); }
    void UnlockAchievementBouncingAround() override { reports.push_back("BouncingAround"); }
    void UnlockAchievementGettingDizzy() override { reports.push_back("GettingDizzy"); }
    void UnlockAchievementFirstOfMany() override { reports.push_back("FirstOfMany"); }
    void UnlockAchievementGettingTheHangOfIt() override { reports.push_back("GettingTheHangOfIt"); }
    void UnlockAchievementshifter() override { reports.push_back("shifter"); }
    void UnlockAchievementMasterCamouflage() override { reports.push_back("MasterCamouflage"); }
};

using Ball = gametest::ShippedBall;

class BallTest : public gametest::GameSessionTest {
protected:
    static constexpr float kPixelsPerUnit = 192.f;

    void SetUp() override;
    // Screen pixels of a world point, and back.
    static glm::vec2 Screen(glm::vec2 world);
    static glm::vec2 World(glm::vec2 screen);
    static void Touch(engine::TouchPhase phase, glm::vec2 world, int finger = 0);
    // Press at `from`, drag in `steps` frames to `to`, release there (world
    // points); one frame per event.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 3, int finger = 0);
    // The shipped movement settings the prefab points at (this session's
    // copy: a change before SpawnBall shapes the next ball).
    static PlayerMovSettings& Settings();
    // A static box (a plain level rectangle unless tagged) on the shapes' layer.
    engine::GameObject* Box(const std::string& name, glm::vec2 centre, glm::vec2 size,
                            const std::string& tag = "Untagged", bool trigger = false);

    BallTestLevel* level_ = nullptr;
};

}  // namespace ball_test
