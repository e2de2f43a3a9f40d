/*
 * Sets up a level list button: its picture, its click and whether it can be pressed. Start calls
 * the static SetUpLevelClick, which finds the Button, picks the sprite and adds the listener, and
 * goes on to the lock only if that returned true. IsCleared answers for both the sprite and the
 * lock.
 */
#include "game/ui/LevelButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/GameController.h"
#include "game/ui/MenuController.h"

using Tolvane::Utils::SceneReference;

ZARNEL_REGISTER(LevelButton, "LevelButton") {
    b.Field("pack", &LevelButton::pack)
        .Field("sceneToLoad", &LevelButton::sceneToLoad)
        .Field("sceneToCheck", &LevelButton::sceneToCheck)
        .Field("onImage", &LevelButton::onImage)
        .Field("offImage", &LevelButton::offImage)
        .Field("button", &LevelButton::button);
}

bool LevelButton::IsCleared(PackName pack, const SceneReference& scene) {
    const GameController* gc = GameController::Instance();
    // Without a game controller nothing counts as cleared, so a button with a sceneToCheck is
    // locked.
    return gc && gc->CheckLevelCompletion(pack, scene);
}

bool LevelButton::SetUpLevelClick(engine::Component& self, PackName pack, const SceneReference& sceneToLoad,
                                  const std::shared_ptr<engine::Sprite>& onImage,
                                  const std::shared_ptr<engine::Sprite>& offImage,
                                  engine::Ref<engine::Button>& button) {
    if (sceneToLoad.IsEmpty()) return false;
    button = engine::Ref<engine::Button>(self.GetComponent<engine::Button>());
    engine::Button* b = button.Get();
    if (!b) {
        engine::Log::Error("Error: Level button '" + self.gameObject().name + "' has no Button, it cannot open " +
                           sceneToLoad.Path() + ".");
        return false;
    }
    // A button without an image only misses its sprite; the click is still added.
    if (engine::Image* image = b->image()) image->SetSprite(IsCleared(pack, sceneToLoad) ? onImage : offImage);
    // The level is copied into the listener: the button's own field may change.
    b->onClick.AddListener([level = sceneToLoad] { MenuController::LoadLevel(level); }, self.Id());
    return true;
}

void LevelButton::Start() {
    // True means the Button was found, which makes the dereference below valid.
    if (!SetUpLevelClick(*this, pack, sceneToLoad, onImage, offImage, button)) return;
    engine::Button& b = *button;
    // When sceneToCheck is cleared neither branch runs, so a button the scene made
    // non-interactable stays so.
    if (sceneToCheck.IsEmpty())
        b.SetInteractable(true);
    else if (!IsCleared(pack, sceneToCheck))
        b.SetInteractable(false);
}
