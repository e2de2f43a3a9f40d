#pragma once
// SpriteMask: a sprite shape that draws no colour but marks the pixels it
// covers, so renderers with maskInteraction VisibleInsideMask show only
// there and VisibleOutsideMask only elsewhere. Every active mask of the view
// applies to every renderer (masks draw before everything else). Pixels
// where the shape's coverage is at or below `alphaCutoff` are not marked.
#include <glm/vec2.hpp>
#include <memory>

#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteMask final : public RendererComponent {
    ZARNEL_COMPONENT(SpriteMask)
public:
    std::shared_ptr<Sprite> sprite;  // null masks a square
    float alphaCutoff = 0.5f;
    glm::vec2 size{1.f, 1.f};  // local units

    bool IsMask() const override { return true; }
    void Draw(RenderContext& ctx) const override;
};

}  // namespace engine
