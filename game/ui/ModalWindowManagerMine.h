#pragma once
// ModalWindowManagerMine: a dialog window (icon, title, description, a row
// of buttons) that fades in and out through its animator's states "Fade-in"
// and "Fade-out".
//
// Before its first frame the window takes the animator of its object, wires
// buttons[i]'s click to onClick[i] for i below numberOfButtons and, unless
// useCustomValues, copies icon (or iconShape), titleText and descriptionText into its
// controls (UpdateUI). Open and close requests that do not change `isOn`
// are ignored. With sharpAnimations the animator jumps to the state;
// otherwise it cross-fades over a tenth of the state's length (normalised
// 0.1). Without an animator the window still keeps `isOn` and skips the
// animation (the missing animator is logged once, at set-up).
//
// numberOfButtons must not exceed `buttons` or `onClick` (UpdateButtons
// keeps the three in step); a scene where it does gets the pairs that exist
// wired and one error naming the window. Every message names the window's
// object. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Tolvane::UI {

class ModalWindowManagerMine final : public engine::Component {
    ZARNEL_COMPONENT(ModalWindowManagerMine)
public:
    // The normalised cross-fade of a window animation (a tenth of the state).
    static constexpr float kTransitionTime = 0.1f;
    static constexpr const char* kFadeIn = "Fade-in";
    static constexpr const char* kFadeOut = "Fade-out";

    int numberOfButtons = 2;
    engine::Ref<engine::Image> windowIcon;
    engine::Ref<engine::Label> windowTitle;
    engine::Ref<engine::Label> windowDescription;
    std::vector<engine::Ref<engine::Button>> buttons;
    std::shared_ptr<engine::Sprite> icon;
    // A vector icon for windowIcon instead of `icon` (None: the sprite).
    engine::IconShape iconShape = engine::IconShape::None;
    std::string titleText = "Title";
    std::string descriptionText = "Description here";
    std::vector<engine::SceneEvent> onClick;  // entry i belongs to buttons[i]
    bool sharpAnimations = false;
    bool useCustomValues = false;
    bool disableErrors = false;  // authored only; nothing reads it
    engine::Ref<engine::Animator> mwAnimator;
    bool isOn = false;

    void Start() override;

    void OpenWindow();
    void CloseWindow();
    // Closes a shown window, opens a hidden one.
    void AnimateWindow();
    void UpdateUI();
    // Empty `buttons` and `onClick` of numberOfButtons entries each.
    void UpdateButtons();

private:
    void PlayState(const char* state);
    std::string Context() const;
};

}  // namespace Tolvane::UI
