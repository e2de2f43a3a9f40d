#pragma once
// ColorRectangle: a colour changer. A stretchable border around an inside
// painted with a palette colour, which the ball takes when it touches the
// object tagged "Color" (the collider's object or a child of this one).
//
// Units: borderThickness is the border sprite's scale factor; the border's
// drawn size is the square's local scale divided by it, so the border's
// edges keep their width whatever the rectangle's size.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameTypes.h"

class ColorRectangle : public engine::Component {
    ZARNEL_COMPONENT(ColorRectangle)
public:
    engine::Ref<engine::SpriteRenderer> borderRend;
    engine::Ref<engine::SpriteRenderer> insideRend;
    engine::Ref<engine::Transform> squareObject;
    float borderThickness = 0.5f;
    PlayerColor insideColor = PlayerColor::WHITE;

    void Start() override;
    // Lays the border out over the square completely (an authoring aid; the
    // game never calls it while playing).
    void UpdateRenderer();

private:
    void SetBorderSize();
};
