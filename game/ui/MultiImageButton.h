#pragma once
// MultiImageButton: a button whose every graphic follows its visual state,
// so an icon, its plate and its caption dim and light up together.
//
// On each change of state (Selectable.h) the colour block's colour of the
// new state (Selectable::StateColor: opaque white for a state outside the
// block's five) — without the colour multiplier — is cross-faded onto every
// active, enabled Graphic (images and labels) of the button's object and its
// children, alpha included, over colors.fadeDuration seconds of real time
// (a paused menu still fades), or set at once when the change is instant.
// The standard transition, which tints only the target graphic, never runs.
//
// The tint is the graphics' runtime tint (Graphic.h), not their authored
// colour, so a scene's colours stay as authored under every state.
// Main thread only.
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"

namespace Tolvane::Components {

class MultiImageButton final : public engine::Button {
    ZARNEL_COMPONENT(MultiImageButton)
protected:
    void DoStateTransition(engine::SelectionState state, bool instant) override;
};

}  // namespace Tolvane::Components
