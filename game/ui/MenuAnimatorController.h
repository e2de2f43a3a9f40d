#pragma once
// MenuAnimatorController: drives the main menu's one animator. It keeps
// which screens are open (the main screen, the pack list, a pack's level
// list, the credits) and fires an open or close trigger only when it
// changes something, so the animator's graph never sees a request that
// makes no sense for what is shown.
//
// The pack list and the level list are exclusive: the level list opens only
// from the pack list, replacing it, and closing it goes back there. The
// credits are independent of both. CloseMenu closes the packs, the levels,
// then the credits (each if its own condition holds), then the menu; as
// closing the levels reopens the packs, closing the whole menu from the
// level list fires "closeLevels" and "closeMenu" and leaves `packsOn` set.
//
// Before its first frame it takes the animator of its object and opens the
// menu: "openMenuSpecial" on the run's first opening (the game controller's
// hasPlayedFirstAnim), "openMenu" on every later one. Each frame, a finger
// resting on the screen plays the menu at animSpeedUpSpeed (while
// canSpeedUp, which the animation events switch); lifting it — or the
// system cancelling it — plays it at normal speed again.
//
// The trigger names below are every trigger the menu's animator defines.
// Main thread only.
#include <array>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Tolvane::UI {

class MenuAnimatorController final : public engine::Component {
    ZARNEL_COMPONENT(MenuAnimatorController)
public:
    static constexpr std::array<std::string_view, 11> kTriggers = {
        "openMenuSpecial", "openMenu",    "closeMenu",    "openPacks",         "closePacks",      "openLevels",
        "closeLevels",     "openCredits", "closeCredits", "openSelectedLevel", "openCurrentLevel"};

    engine::Ref<engine::Animator> anim;
    float animSpeedUpSpeed = 2.f;
    bool canSpeedUp = true;
    bool packsOn = false;
    bool levelsOn = false;
    bool creditsOn = false;
    bool menuOn = false;

    void Start() override;
    void Update() override;

    void OpenMenu();
    void CloseMenu();
    void OpenPacks();
    void ClosePacks();
    void OpenLevels();
    void CloseLevels();
    void OpenCredits();
    void CloseCredits();
    void openSelectedLevel();
    void openCurrentLevel();
    void EnableSpeedUp() { canSpeedUp = true; }
    void DisableSpeedUp() { canSpeedUp = false; }

private:
    void Fire(std::string_view trigger);
};

}  // namespace Tolvane::UI
