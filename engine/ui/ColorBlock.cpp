/*
 * Binds a colour block's tints, multiplier and fade time to field names; there is no other logic
 * here, and the defaults are the member initialisers.
 */
#include "engine/ui/ColorBlock.h"

namespace engine {

ZARNEL_REGISTER(ColorBlock, "ColorBlock") {
    b.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

}  // namespace engine
