#pragma once
// SetupStart: the start-up scene. Before its first frame it reads whether
// the consent question has been answered ("ZConsentPP"); if so the consent
// screen is hidden and the main menu loads behind the loading animation at
// once, otherwise the screen waits for the player's continue (OpenMainMenu).
// With debugMode the answer is wiped first, so the screen shows at every
// launch.
//
// Loading: the main menu (the game controller's mainMenu) is read in the
// background with its activation held; once the load reports its held state
// (progress exactly 0.9) the loading animation closes ("closeLoop"), and
// 1 s of game time later the menu replaces this scene. There is no timeout:
// a slow load keeps the loop going. A load that fails (the menu missing or
// broken) ends the run with the content error and exit status 1 rather
// than looping for ever.
//
// OpenMainMenu acts once: a second click would start a second load.
// Main thread only.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Toggle.h"

class SetupStart final : public engine::Component {
    ZARNEL_COMPONENT(SetupStart)
public:
    // Seconds of game time between closing the loading animation and the menu.
    static constexpr float kCloseSeconds = 1.f;
    // The progress at which a held background load waits for activation.
    static constexpr float kHeldProgress = 0.9f;

    bool debugMode = false;
    engine::Ref<engine::Animator> anim;         // loading animation: "Loop", trigger "closeLoop"
    engine::Ref<engine::Animator> consentAnim;  // consent screen: "BasicFade"
    engine::Ref<engine::GameObject> consentScreen;
    engine::Ref<engine::Toggle> toCheck;  // the personalised choice

    void Start() override;

    void OpenMainMenu();
    void SetConsentDecided();

    engine::Routine OpenMainMenuConsent();
    engine::Routine OpenMainMenuNormal();

    // The menu's load, once one has started (tests watch it).
    const std::shared_ptr<engine::AsyncOperation>& menuLoad() const { return load_; }

private:
    engine::Routine LoadMainMenu(bool consent);

    std::shared_ptr<engine::AsyncOperation> load_;
    bool opening_ = false;
};
