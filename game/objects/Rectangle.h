#pragma once
// Rectangle: a level rectangle. Its set-up puts it on the shapes' physics
// layer and paints it with the level colour.
#include <string_view>

#include "game/objects/Shape.h"

class Rectangle : public Shape {
    ZARNEL_COMPONENT(Rectangle)
public:
    static constexpr std::string_view enemyTag = "Enemy";

    void SetupAwake() override;
};
