#pragma once
// WallRectangle: a deadly wall. When created it sets itself up as a rectangle
// (layer 8, level colour on its renderer, if any) and tags its object "Wall".
#include <string_view>

#include "game/objects/Rectangle.h"

class WallRectangle final : public Rectangle {
    ZARNEL_COMPONENT(WallRectangle)
public:
    static constexpr std::string_view wallTag = "Wall";

    void Awake() override;
};
