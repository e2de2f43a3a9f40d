/*
 * Runs the shared rectangle setup, then sets the tag that makes contacts deadly to the ball.
 */
#include "game/objects/WallRectangle.h"

#include <string>

#include "engine/core/GameObject.h"

ZARNEL_REGISTER(WallRectangle, "WallRectangle") { b.Base<Rectangle>(); }

void WallRectangle::Awake() {
    SetupAwake();
    gameObject().tag = std::string(wallTag);
}
