#pragma once
// SafeArea: fits its RectTransform to the screen's safe area (UI::SafeArea(),
// drawable pixels; the whole screen on desktop, settable for tests), so the
// HUD under it keeps clear of notches and rounded corners. Put it on a
// direct child of the canvas: it sets that child's anchors to the safe area's
// share of the screen, with no offset.
#include "engine/content/Fields.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class SafeArea final : public UiBehaviour {
    ZARNEL_COMPONENT(SafeArea)
public:
    // Layout's step, before the rect is laid out.
    void Fit(RectTransform& rect) const;
};

}  // namespace engine
