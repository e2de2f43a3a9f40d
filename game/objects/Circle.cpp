/*
 * Overrides the shape set-up with one layer assignment, leaving colours untouched.
 */
#include "game/objects/Circle.h"

#include "engine/core/GameObject.h"

ZARNEL_REGISTER(Circle, "Circle") { b.Base<Shape>(); }

void Circle::SetupAwake() { gameObject().layer = colLayer; }
