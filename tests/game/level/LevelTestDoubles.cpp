/*
 * Records each call in counters and in one ordered list, so tests can check both how often and in
 * what sequence the level used the ball.
 */
#include "tests/game/level/LevelTestDoubles.h"

#include "game/level/LevelController.h"

ZARNEL_REGISTER(LevelTestBall, "LevelTestBall") {}
ZARNEL_REGISTER(LevelTestWinScreen, "LevelTestWinScreen") { b.Method("Show", &LevelTestWinScreen::Show); }
ZARNEL_REGISTER(LevelTestServices, "LevelTestServices") {}

// Blocks before telling the level, so isDead is already true when PlayerDied runs.
void LevelTestBall::Die() {
    ++numDeaths;
    BlockMovement(true);
    if (LevelController* level = LevelController::Instance()) level->PlayerDied();
}

// With unblockMovement false, isDead keeps its value.
engine::Routine LevelTestBall::Revive(bool unblockMovement) {
    ++revives;
    calls.push_back("revive");
    co_await engine::NextFrame();
    if (unblockMovement) UnblockMovement(false);
}

void LevelTestBall::BlockMovement(bool stopMovement) {
    isDead = true;
    calls.push_back(stopMovement ? "block(stop)" : "block");
}

void LevelTestBall::UnblockMovement(bool stopMovement) {
    isDead = false;
    calls.push_back(stopMovement ? "unblock(stop)" : "unblock");
}

void LevelTestBall::DisableTrail() {
    ++trailsDisabled;
    calls.push_back("trail off");
}
