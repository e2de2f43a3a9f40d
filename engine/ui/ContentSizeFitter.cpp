#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(ContentSizeFitter, "ContentSizeFitter") {
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::Fit(RectTransform& rect, const UiRect& parentRect) const {
    for (int axis = 0; axis < 2; ++axis) {
        const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        const LayoutSizes s = LayoutElement::Of(rect, axis);
        const float size = mode == FitMode::MinSize ? s.min : s.preferred;
        // The anchors' own span counts towards the size, so the rect comes out at `size`.
        const float span = (rect.anchorMax[axis] - rect.anchorMin[axis]) * parentRect.size[axis];
        rect.sizeDelta[axis] = size - span;
    }
}

}  // namespace engine
