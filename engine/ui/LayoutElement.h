#pragma once
// LayoutElement: overrides the sizes a layout group or a ContentSizeFitter
// reads for this element (reference pixels; a negative value leaves that
// size to the element itself), or takes it out of its group (ignoreLayout).
//
// The sizes of an element without overrides: a layout group's come from its
// children; a Label's preferred size is its text (unwrapped width; height at
// its current width); anything else is 0 (min, preferred and flexible).
#include "engine/content/Fields.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

struct LayoutSizes {
    float min = 0.f, preferred = 0.f, flexible = 0.f;
};

class LayoutElement final : public UiBehaviour {
    ZARNEL_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float minWidth = -1.f, minHeight = -1.f;
    float preferredWidth = -1.f, preferredHeight = -1.f;
    float flexibleWidth = -1.f, flexibleHeight = -1.f;

    // The layout sizes of `rect` along `axis` (0 = x, 1 = y).
    static LayoutSizes Of(RectTransform& rect, int axis);
    // Whether a layout group places this element (active, not ignoring layout).
    static bool TakesPart(RectTransform& rect);
};

}  // namespace engine
