#pragma once
// Circle: a level circle (goals and the ball derive from it). Its set-up
// only puts it on the shapes' physics layer; circles keep their own colours.
#include "game/objects/Shape.h"

class Circle : public Shape {
    ZARNEL_COMPONENT(Circle)
public:
    void SetupAwake() override;
};
