// The game's fields of the `zarnel` exit line: the current level (the build
// index "continue" opens), the path of the save file, and what this run did:
// levels won, deaths of the ball and flings made since the game state was
// loaded (the save file's lifetime counters less what they were at the
// start), so a scripted run can check where it left the player, read the
// file it wrote and see what its input did. The level and the run's counts
// are null when no game controller ran.
#include "engine/app/ExitReport.h"
#include "engine/core/World.h"
#include "game/core/GameController.h"
#include "game/core/SaveSystem.h"

namespace {

// Never GameController::Instance(): asking must not make one.
bool ControllerRan() { return engine::World::Get().FindObjectOfType<GameController>(true) != nullptr; }

nlohmann::json IfControllerRan(std::int32_t value) { return ControllerRan() ? nlohmann::json(value) : nullptr; }

const bool kRegistered = [] {
    engine::ExitReport::SetField("currentLevel",
                                 [] { return IfControllerRan(GameController::gameState().currentLevel); });
    engine::ExitReport::SetField("saveFile",
                                 [] { return nlohmann::json(Tolvane::Utils::SaveSystem::SavePath().string()); });
    engine::ExitReport::SetField("won", [] { return IfControllerRan(GameController::RunLevelsWon()); });
    engine::ExitReport::SetField("deaths", [] { return IfControllerRan(GameController::RunDeaths()); });
    engine::ExitReport::SetField("flings", [] { return IfControllerRan(GameController::RunImpulses()); });
    return true;
}();

}  // namespace
