#include "game/level/LevelController.h"

#include "engine/core/Log.h"
#include "game/atmosphere/BackgroundInfo.h"
#include "game/core/GameController.h"
#include "game/level/LevelBasicSettings.h"

struct LevelControllerFields {
    static constexpr auto background = &LevelController::BackgroundInfo_;
};

// The concrete controller registers under its own name and takes these
// fields over with Base<LevelController>().
ZARNEL_REGISTER(LevelController, "LevelController") {
    b.Field("pack", &LevelController::pack)
        .Field("levelNumber", &LevelController::levelNumber)
        .Field("sceneToLoad", &LevelController::sceneToLoad)
        .Field("levelSettings", &LevelController::levelSettings)
        .Field("colorUpdateTime", &LevelController::colorUpdateTime)
        .Field("BackgroundInfo", LevelControllerFields::background);
}

engine::Color LevelController::GetColor() const {
    if (!BackgroundInfo_ || !levelSettings) {
        engine::Log::Error("Error: Level controller has no background info or level settings.");
        return engine::Color::White();
    }
    const engine::Color& c = BackgroundInfo_->effectColor;
    const float br = levelSettings->colorBrightness;
    return {c.r * br, c.g * br, c.b * br, 1.f};
}

void LevelController::PauseLevel() {
    levelPaused = true;
    GameController::StopTimeScales();
}

void LevelController::ResumeLevel() {
    levelPaused = false;
    GameController::ResetTimeScales();
}
