/*
 * Turns menu requests into animator triggers, guarded by four flags that record which screens are
 * open. Each open or close call tests its flag, fires through one helper, then updates the flag.
 * Apart from that, Update sets the animator's playback speed from the first touch. The flags
 * follow the requests made, not the animator's real state.
 */
#include "game/ui/MenuAnimatorController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/core/GameController.h"

ZARNEL_REGISTER(Tolvane::UI::MenuAnimatorController, "MenuAnimatorController") {
    using Tolvane::UI::MenuAnimatorController;
    b.Field("anim", &MenuAnimatorController::anim)
        .Field("animSpeedUpSpeed", &MenuAnimatorController::animSpeedUpSpeed)
        .Field("canSpeedUp", &MenuAnimatorController::canSpeedUp)
        .Field("packsOn", &MenuAnimatorController::packsOn)
        .Field("levelsOn", &MenuAnimatorController::levelsOn)
        .Field("creditsOn", &MenuAnimatorController::creditsOn)
        .Field("menuOn", &MenuAnimatorController::menuOn)
        .Method("OpenMenu", &MenuAnimatorController::OpenMenu)
        .Method("CloseMenu", &MenuAnimatorController::CloseMenu)
        .Method("OpenPacks", &MenuAnimatorController::OpenPacks)
        .Method("ClosePacks", &MenuAnimatorController::ClosePacks)
        .Method("OpenLevels", &MenuAnimatorController::OpenLevels)
        .Method("CloseLevels", &MenuAnimatorController::CloseLevels)
        .Method("OpenCredits", &MenuAnimatorController::OpenCredits)
        .Method("CloseCredits", &MenuAnimatorController::CloseCredits)
        .Method("openSelectedLevel", &MenuAnimatorController::openSelectedLevel)
        .Method("openCurrentLevel", &MenuAnimatorController::openCurrentLevel)
        .Method("EnableSpeedUp", &MenuAnimatorController::EnableSpeedUp)
        .Method("DisableSpeedUp", &MenuAnimatorController::DisableSpeedUp);
}

namespace Tolvane::UI {

void MenuAnimatorController::Start() {
    // Only a field that was never set falls back to the object's own animator.
    if (anim.IsUnset()) anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!anim) engine::Log::Error("Error: No Animator attached to the Menu Animator Controller.");
    // With `menuOn` already set in the scene this fires nothing.
    OpenMenu();
}

void MenuAnimatorController::Update() {
    // Without a touch the speed keeps its last value, so it is the frame reporting the lift that
    // restores normal speed.
    if (engine::Input::touchCount() == 0) return;
    engine::Animator* a = anim.Get();
    if (!a) return;
    // Only the first touch counts; further fingers do not affect the speed.
    const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
    // A cancelled finger (focus lost) is lifted as surely as an ended one.
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled)
        a->speed = 1.f;
    else if (canSpeedUp)
        a->speed = animSpeedUpSpeed;
}

// Without an animator the trigger is dropped, yet the callers still update their flags.
void MenuAnimatorController::Fire(std::string_view trigger) {
    if (engine::Animator* a = anim.Get()) a->SetTrigger(std::string(trigger));
}

void MenuAnimatorController::OpenMenu() {
    if (menuOn) return;
    GameController* gc = GameController::Instance();
    // A missing game controller also selects the special opening.
    Fire(gc && gc->hasPlayedFirstAnim() ? "openMenu" : "openMenuSpecial");
    menuOn = true;
}

void MenuAnimatorController::CloseMenu() {
    // The order matters: from the level list, ClosePacks finds `packsOn` false and does nothing,
    // and only then does CloseLevels set it. Swapped, the packs would be closed as well and
    // "closePacks" would fire too.
    ClosePacks();
    CloseLevels();
    CloseCredits();
    if (!menuOn) return;
    Fire("closeMenu");
    menuOn = false;
}

void MenuAnimatorController::OpenPacks() {
    if (packsOn) return;
    Fire("openPacks");
    packsOn = true;
}

void MenuAnimatorController::ClosePacks() {
    if (!packsOn) return;
    Fire("closePacks");
    packsOn = false;
}

void MenuAnimatorController::OpenLevels() {
    // Needs the pack list open; the two flags then swap, so they are not both set by this call.
    if (!packsOn || levelsOn) return;
    Fire("openLevels");
    packsOn = false;
    levelsOn = true;
}

void MenuAnimatorController::CloseLevels() {
    if (packsOn || !levelsOn) return;
    Fire("closeLevels");
    packsOn = true;
    levelsOn = false;
}

void MenuAnimatorController::OpenCredits() {
    if (creditsOn) return;
    Fire("openCredits");
    creditsOn = true;
}

void MenuAnimatorController::CloseCredits() {
    if (!creditsOn) return;
    Fire("closeCredits");
    creditsOn = false;
}

// No flag guards this trigger or the next, so each call fires again.
void MenuAnimatorController::openSelectedLevel() { Fire("openSelectedLevel"); }

void MenuAnimatorController::openCurrentLevel() { Fire("openCurrentLevel"); }

}  // namespace Tolvane::UI
