/*
 * Hands the click, images and button to LevelButton's shared set-up, then works out one lock flag
 * that drives both the button and the hint.
 */
#include "game/ui/LevelMultiButton.h"

#include "game/ui/LevelButton.h"

ZARNEL_REGISTER(LevelMultiButton, "LevelMultiButton") {
    // The content check looks these four pack and scene names up as strings, so a rename has to be
    // made there too.
    b.Field("packToLoad", &LevelMultiButton::packToLoad)
        .Field("sceneToLoad", &LevelMultiButton::sceneToLoad)
        .Field("packToCheck", &LevelMultiButton::packToCheck)
        .Field("sceneToCheck", &LevelMultiButton::sceneToCheck)
        .Field("onImage", &LevelMultiButton::onImage)
        .Field("offImage", &LevelMultiButton::offImage)
        .Field("unlockTutorial", &LevelMultiButton::unlockTutorial)
        .Field("button", &LevelMultiButton::button);
}

void LevelMultiButton::Start() {
    // A false result returns before `button` is dereferenced.
    if (!LevelButton::SetUpLevelClick(*this, packToLoad, sceneToLoad, onImage, offImage, button)) return;
    // An empty `sceneToCheck` means nothing to unlock, so the button is open.
    const bool locked = !sceneToCheck.IsEmpty() && !LevelButton::IsCleared(packToCheck, sceneToCheck);
    button->SetInteractable(!locked);
    if (engine::GameObject* hint = unlockTutorial.Get()) hint->SetActive(locked);
}
