#pragma once
// CanvasGroup: alpha and pointer switches for a whole UI subtree.
//
// Nested groups combine: alpha multiplies, interactable and blocksRaycasts
// are ANDed down the hierarchy, unless a group sets ignoreParentGroups (then
// it starts afresh from its own values). blocksRaycasts false lets pointer
// hits fall through every graphic below; interactable false leaves them
// hittable (they still block the touch) but makes every Selectable below
// non-interactable (Disabled state, no events). An alpha of 0 hides the
// subtree but does not stop hits: switch blocksRaycasts off for that.
#include "engine/content/Fields.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class CanvasGroup final : public UiBehaviour {
    ZARNEL_COMPONENT(CanvasGroup)
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined state at `object`, from every group on it and above.
    struct Combined {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Combined At(const GameObject& object);
    // Folds this group into the state inherited from above.
    Combined Apply(const Combined& inherited) const;
};

}  // namespace engine
