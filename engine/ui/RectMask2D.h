#pragma once
// RectMask2D: clips everything below it (its own graphic included) to its
// rect, and stops pointer hits outside it. The clip is the rect's
// screen-space bounds, a scissor rectangle of the draw list, so it is exact
// for unrotated UI; nested masks clip to their overlap.
#include "engine/content/Fields.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectMask2D final : public UiBehaviour {
    ZARNEL_COMPONENT(RectMask2D)
};

}  // namespace engine
