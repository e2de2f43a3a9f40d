/*
 * Paints the inside of a colour changer and sizes its border from the square's scale. Start does
 * this once for play, while UpdateRenderer also sets the border's scale and rotation.
 */
#include "game/objects/ColorRectangle.h"

#include "engine/core/Log.h"
#include "game/objects/PlayerColorUtils.h"

ZARNEL_REGISTER(ColorRectangle, "ColorRectangle") {
    b.Field("borderRend", &ColorRectangle::borderRend)
        .Field("insideRend", &ColorRectangle::insideRend)
        .Field("squareObject", &ColorRectangle::squareObject)
        .Field("borderThickness", &ColorRectangle::borderThickness)
        .Field("insideColor", &ColorRectangle::insideColor);
}

void ColorRectangle::Start() {
    if (!borderRend) {
        engine::Log::Error("Error: Rectangle needs a sprite renderer attached.");
        return;
    }
    SetBorderSize();
    if (insideRend) insideRend->color = PlayerColorUtils::GetColor(insideColor);
}

// Callers must have checked borderRend, which is used here untested. A square of scale (4, 2) with
// thickness 0.5 gives a size of (8, 4), which the border's own 0.5 scale draws as 4 by 2.
void ColorRectangle::SetBorderSize() {
    if (!squareObject || borderThickness == 0.f) return;
    const glm::vec3 s = squareObject->localScale();
    borderRend->size = {s.x / borderThickness, s.y / borderThickness};
}

void ColorRectangle::UpdateRenderer() {
    if (!borderRend || !squareObject) return;
    engine::Transform& border = borderRend->transform();
    border.SetLocalScale({borderThickness, borderThickness, 0.f});
    SetBorderSize();
    border.SetLocalRotation(squareObject->localRotation());
}
