/*
 * Combines the alpha and pointer switches of nested groups in two directions: Apply folds one
 * group into a state already known from above, while At starts from an object and walks up to the
 * top. Multiplication and AND give the same result from either end, so the two agree for enabled
 * groups.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(CanvasGroup, "CanvasGroup") {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::Combined CanvasGroup::Apply(const Combined& inherited) const {
    if (ignoreParentGroups) return {alpha, interactable, blocksRaycasts};
    return {inherited.alpha * alpha, inherited.interactable && interactable,
            inherited.blocksRaycasts && blocksRaycasts};
}

CanvasGroup::Combined CanvasGroup::At(const GameObject& object) {
    // From the object up: each group folds in below the ones above it, and
    // one that ignores its parents ends the walk.
    Combined below;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            // A disabled group is skipped entirely, including its ignoreParentGroups.
            if (!g || !g->isActiveAndEnabled()) continue;
            below = {below.alpha * g->alpha, below.interactable && g->interactable,
                     below.blocksRaycasts && g->blocksRaycasts};
            // Tested after folding, so the group's own values still count: 0.5 under a parent of
            // 0.8 gives 0.5 here, and 0.4 without the flag.
            if (g->ignoreParentGroups) return below;
        }
    }
    return below;
}

}  // namespace engine
