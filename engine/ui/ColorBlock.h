#pragma once
// ColorBlock: the tints a Selectable gives its target graphic in each
// visual state, and how fast it cross-fades between them (seconds of real
// time, so menus keep fading while the game is paused).
#include "engine/content/Fields.h"
#include "engine/core/Color.h"

namespace engine {

struct ColorBlock {
    ZARNEL_RECORD(ColorBlock)
public:
    Color normalColor = Color::White();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.f;  // the tint is the state's colour × this (clamped at output)
    float fadeDuration = 0.1f;    // seconds
};

}  // namespace engine
