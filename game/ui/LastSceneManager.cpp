/*
 * Takes the player from the end scene back to the main menu: ReturnToMenu starts one routine,
 * which triggers the animation, waits and loads the menu scene.
 */
#include "game/ui/LastSceneManager.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"

ZARNEL_REGISTER(LastSceneManager, "LastSceneManager") {
    b.Field("anim", &LastSceneManager::anim).Method("ReturnToMenu", &LastSceneManager::ReturnToMenu);
}

void LastSceneManager::ReturnToMenu() {
    if (returning_) return;
    returning_ = true;
    StartRoutine(ReturnRoutine());
}

engine::Routine LastSceneManager::ReturnRoutine() {
    // A missing animator costs only the animation; the return goes on.
    if (anim)
        anim->SetTrigger("returnMenu");
    else
        engine::Log::Error("Error: LastSceneManager has no animator.");
    co_await engine::WaitForSecondsRealtime(kReturnSeconds);
    const GameController* gc = GameController::Instance();
    if (gc->mainMenu.BuildIndex() < 0) {
        engine::Log::Error("Error: Main Menu \"" + gc->mainMenu.Path() + "\" is not a scene of the build list!");
        // Lowered only on this failure, so the control can be used again; after a successful load
        // request it stays set.
        returning_ = false;
        co_return;
    }
    engine::SceneManager::LoadScene(gc->mainMenu.Path());
    // The menu must not open frozen by a pause or slow motion left behind.
    GameController::ResetTimeScales();
}
