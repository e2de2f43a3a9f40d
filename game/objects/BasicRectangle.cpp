/*
 * Registers the plain rectangle by name with Rectangle as its base.
 */
#include "game/objects/BasicRectangle.h"

ZARNEL_REGISTER(BasicRectangle, "BasicRectangle") { b.Base<Rectangle>(); }
