#pragma once
// LevelButton: a button of a pack's level list. Before its first frame it
// shows whether its level is cleared (onImage, else offImage, on the
// button's image), opens the level through MenuController::LoadLevel when
// clicked, and stays locked until `sceneToCheck` is cleared in `pack`:
//   sceneToLoad empty      — inert: the scene's configuration stays, no click;
//   sceneToCheck empty     — always interactable;
//   sceneToCheck cleared   — interactable as the scene set it;
//   sceneToCheck not cleared — not interactable.
// A cleared level shows onImage whether or not it is unlocked. The state is
// read once: a change of progress shows the next time the menu is loaded.
//
// `pack` must be the pack of the level `sceneToLoad` opens; the content
// check says so when it is not (LevelButtonCheck.cpp).
// Main thread only.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/GameTypes.h"
#include "game/core/SceneReference.h"

class LevelButton final : public engine::Component {
    ZARNEL_COMPONENT(LevelButton)
public:
    PackName pack = PackName::NONE;
    Tolvane::Utils::SceneReference sceneToLoad;
    Tolvane::Utils::SceneReference sceneToCheck;
    std::shared_ptr<engine::Sprite> onImage;
    std::shared_ptr<engine::Sprite> offImage;
    engine::Ref<engine::Button> button;

    void Start() override;

    // The set-up both kinds of level button share: takes the button of
    // `self`'s object into `button`, shows `onImage` or `offImage` by whether
    // `sceneToLoad` is cleared in `pack`, and makes a click open the level.
    // False (nothing done) when `sceneToLoad` is empty.
    static bool SetUpLevelClick(engine::Component& self, PackName pack,
                                const Tolvane::Utils::SceneReference& sceneToLoad,
                                const std::shared_ptr<engine::Sprite>& onImage,
                                const std::shared_ptr<engine::Sprite>& offImage, engine::Ref<engine::Button>& button);
    // Whether the game state has `scene` cleared in `pack`.
    static bool IsCleared(PackName pack, const Tolvane::Utils::SceneReference& scene);
};
