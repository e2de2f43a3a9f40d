#pragma once
// Shape: the base of the level's shapes that paint themselves with the level
// colour (the background's effect colour dimmed by the level's brightness),
// or with their own colour and brightness when told to.
//
// Subclasses run SetupAwake when they are created (Rectangle: physics layer 8
// and the colour; Circle: the layer only). The colour is painted once; later
// changes come from blinking rectangles and fade effects. Colours are linear
// RGBA 0..1. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

class Shape : public engine::Component {
    ZARNEL_COMPONENT(Shape)
public:
    // The physics layer of level rectangles, circles and goals.
    static constexpr int colLayer = 8;

    bool overrideColor = false;
    // Take the alpha from the chosen colour; when false the renderer's
    // material keeps the alpha it has (a fade's, for instance).
    bool overrideAlpha = true;
    engine::Color newColor = engine::Color::White();
    bool overrideBrightness = false;
    float newBrightness = 1.f;

    virtual void SetupAwake() = 0;
    // The colour this shape paints itself with.
    engine::Color GetColor() const;

protected:
    // Paints the object's renderer, if it has one, with GetColor().
    void UpdateColor();
};
