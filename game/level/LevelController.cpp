#include "game/level/LevelController.h"

#include "game/core/GameController.h"

// The concrete controller registers under its own name and takes these
// fields over with Base<LevelController>().
ZARNEL_REGISTER(LevelController, "LevelController") {
    b.Field("pack", &LevelController::pack)
        .Field("levelNumber", &LevelController::levelNumber)
        .Field("sceneToLoad", &LevelController::sceneToLoad)
        .Field("colorUpdateTime", &LevelController::colorUpdateTime);
}

void LevelController::PauseLevel() {
    levelPaused = true;
    GameController::StopTimeScales();
}

void LevelController::ResumeLevel() {
    levelPaused = false;
    GameController::ResetTimeScales();
}
