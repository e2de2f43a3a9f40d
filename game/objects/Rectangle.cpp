/*
 * Registers the rectangle with Shape's fields and does its set-up.
 */
#include "game/objects/Rectangle.h"

#include "engine/core/GameObject.h"

ZARNEL_REGISTER(Rectangle, "Rectangle") { b.Base<Shape>(); }

void Rectangle::SetupAwake() {
    gameObject().layer = colLayer;
    UpdateColor();
}
