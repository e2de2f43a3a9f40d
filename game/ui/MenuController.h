#pragma once
// MenuController: the flat set of actions the buttons and animation events
// of the menu and level scenes call — scene loads, the level's reload,
// pause and resume, the return to the menu, wiping the settings or the save
// file, the review prompt and the achievements list. Its only state is the
// level picked in the level list (`levelSelected`, the run's own: it
// survives scene loads and is never cleared).
//
// Scene loads take effect at the end of the frame (SceneManager). A load
// that names no scene of the build list (an index out of range, a name no
// scene has or that two scenes share) is an error and loads nothing.
// Opening the current level never opens the start-up scene (build index 0),
// the menu or the end scene: a stored current level that is not a level
// opens the game controller's first level instead.
//
// Calls that reach other components go through GameHooks (the review
// prompt, the game services) and LevelController::Instance(); a missing one
// is logged once per call. Main thread only.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "game/core/SceneReference.h"

class MenuController final : public engine::Component {
    ZARNEL_COMPONENT(MenuController)
public:
    // Where loadSelectedLevel goes when nothing is selected: the menu.
    static constexpr int kNothingSelectedScene = 1;

    // The level last picked in the level list.
    static Tolvane::Utils::SceneReference& levelSelected() { return *levelSelected_; }

    void loadSceneById(int sceneID);
    void loadSceneByName(std::string sceneName);
    void reloadCurrentScene();
    void ReturnToMainMenu();
    void ReloadCurrentLevel();
    void loadCurrentLevel();
    void loadSelectedLevel();
    // Stores the level and, when the menu's animator driver is loaded, plays
    // the menu's closing (which then loads it).
    static void LoadLevel(const Tolvane::Utils::SceneReference& sceneToLoad);
    void PauseLevel();
    void ResumeLevel();
    void ClearPreferences();
    void DeleteGameData();
    void ReviewGame();
    void OpenAchievements();

    // The build index loadSceneByName would open for `sceneName` (a path of
    // the build list, or a scene's file name without folder and extension);
    // -1 with `why` when none or more than one scene answers to it.
    static int FindScene(const std::string& sceneName, std::string* why = nullptr);

private:
    // Sets the hand-over flags the level's HUD reads.
    static void EnteringLevelFromMenu();

    inline static engine::SessionValue<Tolvane::Utils::SceneReference> levelSelected_;
    engine::RoutineHandle returning_;
};
