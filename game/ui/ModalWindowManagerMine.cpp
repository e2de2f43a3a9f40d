/*
 * Drives a dialog window from a single flag, isOn, and two animator states. Start resolves the
 * animator and attaches one listener per usable button, then fills the controls through UpdateUI.
 * After that OpenWindow and CloseWindow do the work: each compares its request with isOn, hands a
 * state name to PlayState and flips the flag. Start never looks at isOn, so a scene that authors
 * it as true gets no opening animation.
 */
#include "game/ui/ModalWindowManagerMine.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ZARNEL_REGISTER(Tolvane::UI::ModalWindowManagerMine, "ModalWindowManagerMine") {
    using Tolvane::UI::ModalWindowManagerMine;
    b.Field("numberOfButtons", &ModalWindowManagerMine::numberOfButtons)
        .Field("windowIcon", &ModalWindowManagerMine::windowIcon)
        .Field("windowTitle", &ModalWindowManagerMine::windowTitle)
        .Field("windowDescription", &ModalWindowManagerMine::windowDescription)
        .Field("buttons", &ModalWindowManagerMine::buttons)
        .Field("icon", &ModalWindowManagerMine::icon)
        .Field("iconShape", &ModalWindowManagerMine::iconShape)
        .Field("titleText", &ModalWindowManagerMine::titleText)
        .Field("descriptionText", &ModalWindowManagerMine::descriptionText)
        .Field("onClick", &ModalWindowManagerMine::onClick)
        .Field("sharpAnimations", &ModalWindowManagerMine::sharpAnimations)
        .Field("useCustomValues", &ModalWindowManagerMine::useCustomValues)
        .Field("disableErrors", &ModalWindowManagerMine::disableErrors)
        .Field("mwAnimator", &ModalWindowManagerMine::mwAnimator)
        .Field("isOn", &ModalWindowManagerMine::isOn)
        .Method("OpenWindow", &ModalWindowManagerMine::OpenWindow)
        .Method("CloseWindow", &ModalWindowManagerMine::CloseWindow)
        .Method("AnimateWindow", &ModalWindowManagerMine::AnimateWindow)
        .Method("UpdateUI", &ModalWindowManagerMine::UpdateUI);
}

namespace Tolvane::UI {

// Ends each log line with the object's name, so messages from several windows in one scene can be
// told apart.
std::string ModalWindowManagerMine::Context() const { return " (window '" + gameObject().name + "')"; }

void ModalWindowManagerMine::Start() {
    // Only an unset reference is filled from this object; one that was set but resolves to nothing
    // is left alone and ends in the error below.
    if (mwAnimator.IsUnset()) mwAnimator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!mwAnimator)
        engine::Log::Error("Modal Window - Cannot initalize the window due to missing 'Animator' variable." +
                           Context());

    // The count is raised to 0 before the cast, because a negative int turned into size_t would
    // become a huge number.
    const std::size_t wanted = static_cast<std::size_t>(std::max(numberOfButtons, 0));
    // The shortest of the three decides: 3 buttons asked for, 2 in buttons and 3 in onClick gives
    // wired = 2 and one error. Extra entries beyond numberOfButtons are left unwired without a
    // message.
    const std::size_t wired = std::min({wanted, buttons.size(), onClick.size()});
    if (wired < wanted)
        engine::Log::Error("Modal Window - " + std::to_string(numberOfButtons) + " buttons asked for, but only " +
                           std::to_string(buttons.size()) + " buttons and " + std::to_string(onClick.size()) +
                           " click events exist: " + std::to_string(wired) + " wired." + Context());
    for (std::size_t i = 0; i < wired; ++i) {
        engine::Button* button = buttons[i].Get();
        // A missing button is skipped rather than ending the loop, so later buttons keep their own
        // index and still reach the matching onClick entry. That entry is looked up at the click,
        // not copied here, so onClick must keep at least wired entries afterwards.
        if (!button) {
            engine::Log::Error("Modal Window - Button " + std::to_string(i) +
                               " is missing, its click event stays unwired." + Context());
            continue;
        }
        // The window owns the listener: a button that outlives it drops the call.
        button->onClick.AddListener([this, i] { onClick[i].Invoke(); }, Id());
    }

    if (!useCustomValues) UpdateUI();
}

// Returns quietly without an animator, which lets the callers update isOn either way.
void ModalWindowManagerMine::PlayState(const char* state) {
    engine::Animator* anim = mwAnimator.Get();
    if (!anim) return;
    if (sharpAnimations)
        anim->Play(state);
    else
        anim->CrossFade(state, kTransitionTime);
}

// The flag changes as soon as the fade is requested, not when it ends, so a CloseWindow right
// after this starts the fade-out at once.
void ModalWindowManagerMine::OpenWindow() {
    if (isOn) return;
    PlayState(kFadeIn);
    isOn = true;
}

void ModalWindowManagerMine::CloseWindow() {
    if (!isOn) return;
    PlayState(kFadeOut);
    isOn = false;
}

void ModalWindowManagerMine::AnimateWindow() {
    if (isOn)
        CloseWindow();
    else
        OpenWindow();
}

void ModalWindowManagerMine::UpdateUI() {
    engine::Image* image = windowIcon.Get();
    engine::Label* title = windowTitle.Get();
    engine::Label* description = windowDescription.Get();
    // All three controls are needed: if one is missing, none is changed, so the window never shows
    // a mix of old and new content.
    if (!image || !title || !description) {
        engine::Log::Warning("Modal Window - Cannot update the content due to missing variables." + Context());
        return;
    }
    // A shape takes precedence, and the sprite in icon is then not used at all.
    if (iconShape != engine::IconShape::None)
        image->SetIcon(iconShape);
    else
        image->SetSprite(icon);
    title->SetText(titleText);
    description->SetText(descriptionText);
}

// Discards the present contents: assign overwrites each reference, and onClick is cleared first
// because resize alone would keep the old events. Listeners are added only in Start, so the new
// entries have to be filled before it runs.
void ModalWindowManagerMine::UpdateButtons() {
    const std::size_t n = static_cast<std::size_t>(std::max(numberOfButtons, 0));
    buttons.assign(n, engine::Ref<engine::Button>());
    onClick.clear();
    onClick.resize(n);
}

}  // namespace Tolvane::UI
