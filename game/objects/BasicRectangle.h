#pragma once
// BasicRectangle: a plain rectangle the ball bounces off, or an "Enemy"
// shape when its object is tagged so. Sets itself up when created.
#include "game/objects/Rectangle.h"

class BasicRectangle final : public Rectangle {
    ZARNEL_COMPONENT(BasicRectangle)
public:
    void Awake() override { SetupAwake(); }
};
