/*
 * Formats the running level's pack and number into two labels, once, at Start.
 */
#include "game/ui/LevelPackNamer.h"

#include "engine/core/Log.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(LevelPackNamer, "LevelPackNamer") {
    b.Field("packText", &LevelPackNamer::packText).Field("levelText", &LevelPackNamer::levelText);
}

std::string LevelPackNamer::PackTitle(PackName pack) {
    return "\u2022 " + std::string(PackNameToString(pack)) + " \u2022";
}

std::string LevelPackNamer::LevelTitle(int levelNumber) { return "LEVEL " + std::to_string(levelNumber); }

void LevelPackNamer::Start() {
    const LevelController* level = LevelController::Instance();
    // Both titles come from the controller, so without one the labels keep their authored text.
    if (!level) {
        engine::Log::Error("Error: Level Controller is Null!");
        return;
    }
    // Each label is tested on its own, so a scene may carry just one of the two.
    if (engine::Label* pack = packText.Get()) pack->SetText(PackTitle(level->pack));
    if (engine::Label* number = levelText.Get()) number->SetText(LevelTitle(level->levelNumber));
}
