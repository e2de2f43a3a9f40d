#pragma once
// LevelMultiButton: the button of a pack's first level, whose unlocking
// level lies in another pack (`packToCheck`). Set up as a LevelButton, with
// `packToLoad` the pack of `sceneToLoad`; while `sceneToCheck` is not
// cleared in `packToCheck` the button is not interactable and
// `unlockTutorial` (the hint saying what opens the pack; it may sit
// anywhere in the menu, such as on the pack's card) is shown, otherwise the
// hint is hidden and the button interactable. An empty `sceneToLoad` (a
// pack whose levels do not exist yet) leaves the scene's configuration as
// it is. Main thread only.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/core/GameTypes.h"
#include "game/core/SceneReference.h"

class LevelMultiButton final : public engine::Component {
    ZARNEL_COMPONENT(LevelMultiButton)
public:
    PackName packToLoad = PackName::NONE;
    Tolvane::Utils::SceneReference sceneToLoad;
    PackName packToCheck = PackName::NONE;
    Tolvane::Utils::SceneReference sceneToCheck;
    std::shared_ptr<engine::Sprite> onImage;
    std::shared_ptr<engine::Sprite> offImage;
    engine::Ref<engine::GameObject> unlockTutorial;
    engine::Ref<engine::Button> button;

    void Start() override;
};
