#pragma once
// GhostRectangle: a colour-gated area. Its trigger collider lets a ball of
// `color` through (the ball's contact rules decide; the ghost itself does
// nothing when the ball passes). Its object is tagged "Ghost" in content.
//
// When created it paints its material with the palette colour and hands the
// pattern shader its parameters: "_scale" (the object's world scale, world
// units), "_rotation" (stripe angle, degrees) and "_Offset" (pattern shift,
// world units), so the stripes keep their spacing whatever the area's size.
// Main thread only.
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RendererComponent.h"
#include "game/core/GameTypes.h"

class GhostRectangle final : public engine::Component {
    ZARNEL_COMPONENT(GhostRectangle)
public:
    engine::Ref<engine::RendererComponent> rend;
    PlayerColor color = PlayerColor::WHITE;  // the colour a ball needs to cross
    float rotation = 45.f;                   // degrees
    glm::vec2 offset{0.f, 0.f};              // world units

    void Awake() override;
};
