/*
 * Carries out the menu's and level's button actions by passing them on to the scene manager, the
 * game and level controllers, the save and settings stores, or a hook. Picking a level takes two
 * steps: LoadLevel stores the choice and starts the menu's animation, and loadSelectedLevel later
 * reads the choice back and loads it. Both ways into a level from the menu finish by setting
 * hand-over flags on the game controller. Targets are checked before a load is requested, so a
 * refused one leaves the current scene running.
 */
#include "game/ui/MenuController.h"

#include <filesystem>

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/SaveSystem.h"
#include "game/level/LevelController.h"
#include "game/ui/MenuAnimatorController.h"

using Tolvane::Utils::SceneReference;

ZARNEL_REGISTER(MenuController, "MenuController") {
    b.Method("loadSceneById", &MenuController::loadSceneById)
        .Method("loadSceneByName", &MenuController::loadSceneByName)
        .Method("reloadCurrentScene", &MenuController::reloadCurrentScene)
        .Method("ReturnToMainMenu", &MenuController::ReturnToMainMenu)
        .Method("ReloadCurrentLevel", &MenuController::ReloadCurrentLevel)
        .Method("loadCurrentLevel", &MenuController::loadCurrentLevel)
        .Method("loadSelectedLevel", &MenuController::loadSelectedLevel)
        .Method("PauseLevel", &MenuController::PauseLevel)
        .Method("ResumeLevel", &MenuController::ResumeLevel)
        .Method("ClearPreferences", &MenuController::ClearPreferences)
        .Method("DeleteGameData", &MenuController::DeleteGameData)
        .Method("ReviewGame", &MenuController::ReviewGame)
        .Method("OpenAchievements", &MenuController::OpenAchievements);
}

// ---- scene lookups ----

int MenuController::FindScene(const std::string& sceneName, std::string* why) {
    // An exact match wins outright, so a full build list path still works when two scenes share a
    // file name.
    if (const int exact = engine::SceneManager::BuildIndexOf(sceneName); exact >= 0) return exact;
    int found = -1;
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        // Compares the file name without folder and extension: "a/Intro.x" answers to "Intro", but
        // not to "intro" or "a/Intro".
        if (std::filesystem::path(engine::SceneManager::PathOf(i)).stem() != sceneName) continue;
        // The scan runs on after a first match to catch a second one. With a/Intro.x and b/Intro.x
        // in the list, "Intro" gives -1 and a reason naming both, rather than whichever comes
        // first.
        if (found >= 0) {
            if (why)
                *why = "both " + engine::SceneManager::PathOf(found) + " and " + engine::SceneManager::PathOf(i) +
                       " are named \"" + sceneName + "\"";
            return -1;
        }
        found = i;
    }
    // `why` is written only on failure and may be null, so callers must go by the index.
    if (found < 0 && why) *why = "no scene of the build list is named \"" + sceneName + "\"";
    return found;
}

void MenuController::EnteringLevelFromMenu() {
    GameController* gc = GameController::Instance();
    // Without a game controller there is nothing to hold the flags; this is logged, and a load
    // already requested still goes ahead.
    if (!gc) {
        engine::Log::Error("Error: Game Controller is Null!");
        return;
    }
    gc->firstLoad = true;
    gc->leavingLevel = false;
}

// ---- loads ----

void MenuController::loadSceneById(int sceneID) {
    // Valid indices run from 0 to the count less one: with 5 scenes, 4 loads and 5 is refused.
    if (sceneID < 0 || sceneID >= engine::SceneManager::SceneCount()) {
        engine::Log::Error("Error: No scene with build index " + std::to_string(sceneID) + " in the build list (" +
                           std::to_string(engine::SceneManager::SceneCount()) + " scenes), nothing loaded.");
        return;
    }
    engine::SceneManager::LoadScene(sceneID);
}

void MenuController::loadSceneByName(std::string sceneName) {
    std::string why;
    // The name is resolved to an index first, so an ambiguous or unknown name never reaches the
    // scene manager.
    const int index = FindScene(sceneName, &why);
    if (index < 0) {
        engine::Log::Error("Error: Cannot load scene \"" + sceneName + "\": " + why + ", nothing loaded.");
        return;
    }
    engine::SceneManager::LoadScene(index);
}

void MenuController::reloadCurrentScene() {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void MenuController::ReturnToMainMenu() {
    // A second press while the first return runs would load the menu at
    // once, under the level's end routine still running for it.
    if (returning_.IsRunning()) {
        engine::Log::Info("Already returning to the Main Menu.");
        return;
    }
    GameController* gc = GameController::Instance();
    if (!gc) {
        engine::Log::Error("Error: Game Controller is Null!");
        return;
    }
    // The handle is kept because the check at the top asks it whether a return is still running.
    returning_ = StartRoutine(gc->ReturnMenuCoroutine());
}

void MenuController::ReloadCurrentLevel() {
    // The routine is started on this component, although its body belongs to the level controller.
    if (LevelController* level = LevelController::Instance()) StartRoutine(level->ReloadLevel());
}

void MenuController::loadCurrentLevel() {
    GameController* gc = GameController::Instance();
    if (!gc) {
        engine::Log::Error("Error: Game Controller is Null!");
        return;
    }
    // The stored index comes from the saved game state, so it is tested before use and may be
    // replaced by the first level.
    int index = GameController::gameState().currentLevel;
    if (!gc->IsLevel(index)) {
        engine::Log::Warning("Warning: Current level " + std::to_string(index) +
                             " is not a level of the game, opening the first level.");
        index = gc->firstLevel.BuildIndex();
    }
    // Catches a first level that is itself missing from the build list, which the fallback above
    // would otherwise pass on as a negative index.
    if (index < 0) {
        engine::Log::Error("Error: First Level is not a scene of the build list!");
        return;
    }
    engine::SceneManager::LoadScene(index);
    // Setting the flags after the load call is in time, since the scene changes only at the end of
    // the frame.
    EnteringLevelFromMenu();
}

void MenuController::loadSelectedLevel() {
    const SceneReference& selected = levelSelected();
    // Three cases: nothing picked goes to the fixed fallback scene, a pick outside the build list
    // is refused before any flag is set, and a valid pick is loaded by its path.
    if (selected.IsEmpty()) {
        engine::SceneManager::LoadScene(kNothingSelectedScene);
    } else if (selected.BuildIndex() < 0) {
        engine::Log::Error("Error: Cannot open level \"" + selected.Path() +
                           "\": it is not a scene of the build list, nothing loaded.");
        return;
    } else {
        engine::SceneManager::LoadScene(selected.Path());
    }
    EnteringLevelFromMenu();
}

void MenuController::LoadLevel(const SceneReference& sceneToLoad) {
    // Stored before the trigger fires, so the choice is in place whenever the animation asks for
    // it. Without a menu animator in the world, the choice is stored and nothing else happens.
    levelSelected() = sceneToLoad;
    if (auto* menu = engine::World::Get().FindObjectOfType<Tolvane::UI::MenuAnimatorController>())
        menu->openSelectedLevel();
}

// ---- the level ----

void MenuController::PauseLevel() {
    if (LevelController* level = LevelController::Instance())
        level->PauseLevel();
    else
        engine::Log::Error("Error: Level Controller is Null!");
    engine::Log::Info("Level Paused.");
}

void MenuController::ResumeLevel() {
    if (LevelController* level = LevelController::Instance())
        level->ResumeLevel();
    else
        engine::Log::Error("Error: Level Controller is Null!");
    engine::Log::Info("Level Resumed.");
}

// ---- stored data ----

void MenuController::ClearPreferences() {
    engine::Log::Warning("Warning: Player prefs have been deleted!");
    // Wipes every stored setting; the save file is separate and is handled by DeleteGameData.
    engine::SettingsStore::Get().DeleteAll();
}

void MenuController::DeleteGameData() {
    // The state in memory stays: the next save point writes it again.
    Tolvane::Utils::SaveSystem::DeleteGameData();
    engine::Log::Warning("Warning: Deleted Game data!");
}

// ---- services ----

void MenuController::ReviewGame() {
    // The hook is looked up on each call, so nothing here holds on to a service between calls.
    if (GameReviewHook* review = GameHooks::Find<GameReviewHook>())
        review->ShowReview();
    else
        engine::Log::Error("Error: Review Controller is Null!");
}

void MenuController::OpenAchievements() {
    if (GameServicesHook* services = GameHooks::Find<GameServicesHook>())
        services->ShowAchievementsUI();
    else
        engine::Log::Error("Error: Social Services Manager is Null!");
}
