/*
 * Measures and places a run of children, as a row or a column depending on MainAxis().
 * CalculateSizes folds ChildSizes over the participating children, summing along the main axis and
 * taking the largest across it. Arrange compares those totals with the group's current rect,
 * derives one stretch or shrink factor for the whole run, and hands each child a slot through
 * Place, which writes the child's layout fields. The group's own rect must therefore be settled
 * before Arrange runs.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup") {
    b.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = LayoutElement::Of(child, axis);
    } else {
        // An uncontrolled child reports what its fields give in its parent's rect now, as both min
        // and preferred, so its slot is not shrunk when room is short.
        const Transform* up = child.transform().parent();
        const RectTransform* group = up ? up->gameObject().GetComponent<RectTransform>() : nullptr;
        s.min = s.preferred = group ? child.SizeIn(group->rect())[axis] : child.rect().size[axis];
    }
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes(RectTransform& self, int axis) {
    const std::vector<RectTransform*>& kids = Children(self);
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // Padding is the starting value, so a group without children still measures as its padding.
    LayoutSizes total{pad, pad, 0.f};
    const bool along = axis == MainAxis();
    for (RectTransform* child : kids) {
        const LayoutSizes s = ChildSizes(*child, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // Three children at spacing 10 add 20. The check also keeps size() - 1 from wrapping round on
    // an empty list.
    if (along && kids.size() > 1) {
        const float gaps = spacing * static_cast<float>(kids.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    // Children() is reused by CalculateSizes: take the sizes first, then the list.
    const LayoutSizes along = CalculateSizes(self, MainAxis());
    const std::vector<RectTransform*>& kids = Children(self);
    if (kids.empty()) return;
    const int main = MainAxis(), cross = 1 - main;
    const glm::vec2 size = self.rect().size;
    const glm::vec2 startPad{padding.left, padding.top};
    const glm::vec2 pad{padding.horizontal(), padding.vertical()};
    const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;

    // Along the main axis: preferred sizes, stretched by flexible size or
    // shrunk towards the min sizes; without flexibility a surplus moves the
    // whole run by the alignment.
    float pos = startPad[main];
    float flexMultiplier = 0.f, lerpToPreferred = 1.f;
    // The preferred total already holds padding and gaps, so it is compared with the full rect:
    // 300 wide, preferred 200 and flexible 2 give 50 per unit of flexibility.
    const float surplus = size[main] - along.preferred;
    if (surplus > 0.f) {
        if (along.flexible <= 0.f)
            pos = startPad[main] + surplus * AlignmentOnAxis(main);
        else
            flexMultiplier = surplus / along.flexible;
    } else if (along.preferred > along.min) {
        // With min 100, preferred 200 and 150 available the factor is 0.5. Below the min total it
        // stops at 0, so the slots keep their min sizes and the run extends past the rect. Equal
        // totals do not reach this division.
        lerpToPreferred = std::clamp((size[main] - along.min) / (along.preferred - along.min), 0.f, 1.f);
    }
    const float inner = size[cross] - pad[cross];
    for (RectTransform* child : kids) {
        const LayoutSizes m = ChildSizes(*child, main);
        const LayoutSizes c = ChildSizes(*child, cross);
        const float slot = m.min + (m.preferred - m.min) * lerpToPreferred + m.flexible * flexMultiplier;
        const glm::vec2 current = child->SizeIn(self.rect());
        const float childMain = controlMain ? slot : current[main];
        // An uncontrolled child of 80 in a slot of 120, centred, moves in by 20.
        const float offsetMain = controlMain ? 0.f : (slot - childMain) * AlignmentOnAxis(main);

        const float required = std::clamp(inner, c.min, c.flexible > 0.f ? size[cross] : c.preferred);
        const float startCross = startPad[cross] + (size[cross] - (required + pad[cross])) * AlignmentOnAxis(cross);
        const float childCross = controlCross ? required : current[cross];
        const float offsetCross = controlCross ? 0.f : (required - childCross) * AlignmentOnAxis(cross);

        glm::vec2 at, sz;
        at[main] = pos + offsetMain;
        at[cross] = startCross + offsetCross;
        sz[main] = childMain;
        sz[cross] = childCross;
        // Place wants its flags in x, y order, so main and cross are mapped back here.
        Place(self, *child, at, sz, main == 0 ? controlMain : controlCross, main == 1 ? controlMain : controlCross);
        // Advancing by the slot and not by the child's size keeps the share of an uncontrolled
        // child reserved.
        pos += slot + spacing;
    }
}

}  // namespace engine
