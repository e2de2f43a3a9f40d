/*
 * Answers whether an element takes part in a layout and how much room it asks for. Of() takes its
 * base sizes from an enabled layout group, or else an enabled label, then lays explicit overrides
 * over them. A group may ask Of() about its own children, so sizes can resolve recursively from
 * the leaves up.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(LayoutElement, "LayoutElement") {
    b.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

bool LayoutElement::TakesPart(RectTransform& rect) {
    const GameObject& go = rect.gameObject();
    if (!go.activeSelf() || !go.IsAlive()) return false;
    const LayoutElement* e = rect.node().element;
    // A disabled LayoutElement cannot take its object out of the group.
    return !(e && e->isActiveAndEnabled() && e->ignoreLayout);
}

LayoutSizes LayoutElement::Of(RectTransform& rect, int axis) {
    const UiNode& n = rect.node();
    LayoutSizes s;
    if (n.layout && n.layout->isActiveAndEnabled()) {
        s = n.layout->CalculateSizes(rect, axis);
    } else if (auto* label = dynamic_cast<Label*>(n.graphic); label && label->isActiveAndEnabled()) {
        s.preferred = axis == 0 ? label->PreferredWidth() : label->PreferredHeight(rect.rect().size.x);
    }
    if (const LayoutElement* e = n.element; e && e->isActiveAndEnabled()) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // An override of 0 counts and can replace a larger measured size.
        if (min >= 0.f) s.min = min;
        if (preferred >= 0.f) s.preferred = preferred;
        if (flexible >= 0.f) s.flexible = flexible;
    }
    // Min wins over a smaller preferred (min 50, preferred 30 gives 50), so code that interpolates
    // from min to preferred gets an ordered range.
    if (s.preferred < s.min) s.preferred = s.min;
    return s;
}

}  // namespace engine
