#include "game/ui/MultiImageButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

ZARNEL_REGISTER(Tolvane::Components::MultiImageButton, "MultiImageButton") { b.Base<engine::Button>(); }

namespace Tolvane::Components {

void MultiImageButton::DoStateTransition(engine::SelectionState state, bool instant) {
    const engine::Color tint = StateColor(state);
    const float seconds = instant ? 0.f : colors.fadeDuration;
    // A state change is an event, not frame work: the list is built per change.
    for (engine::Graphic* g : gameObject().GetComponentsInChildren<engine::Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        g->CrossFadeColor(tint, seconds, /*ignoreTimeScale=*/true, /*useAlpha=*/true);
    }
}

}  // namespace Tolvane::Components
