// The game's fields of the `zarnel` exit line: the current level (the build
// index "continue" opens; null when no game controller ran) and the path of
// the save file, so a scripted run can check where it left the player and
// read the file it wrote.
#include "engine/core/World.h"
#include "engine/platform/ExitReport.h"
#include "game/core/GameController.h"
#include "game/core/SaveSystem.h"

namespace {

const bool kRegistered = [] {
    engine::ExitReport::SetField("currentLevel", []() -> nlohmann::json {
        // Never GameController::Instance(): asking must not make one.
        if (!engine::World::Get().FindObjectOfType<GameController>(true)) return nullptr;
        return GameController::gameState().currentLevel;
    });
    engine::ExitReport::SetField("saveFile",
                                 [] { return nlohmann::json(Tolvane::Utils::SaveSystem::SavePath().string()); });
    return true;
}();

}  // namespace
